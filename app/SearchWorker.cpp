/*
 * Moves a search to a worker thread and brings its counts and result back through queued calls.
 * Start resets the state and launches the thread, whose observer feeds Publish; DeliverCounts and
 * Complete then run on the GUI thread and emit the signals. A mutex guards the pending counts,
 * whereas `result_` and `cacheWarnings_` have no lock and rely on the join in Complete. `thread_`
 * stays joinable until that join, so the next Start has to wait for it.
 */
#include "app/SearchWorker.h"

#include "app/CacheLocation.h"
#include "engine/search/AnalysisCacheFile.h"

#include <QMetaObject>

#include <exception>
#include <utility>

namespace orvanel {

class SearchWorker::ForwardingObserver : public SearchObserver {
public:
    explicit ForwardingObserver(SearchWorker& worker) : worker_(worker) {}

    void PicturesCounted(int reached, int total) override
    {
        if (worker_.probe_)
            worker_.probe_(reached, total);
        worker_.Publish([reached, total](Counts& counts) { counts.pictures = {reached, total}; });
    }

    void PairsFound(int count) override
    {
        worker_.Publish([count](Counts& counts) { counts.pairs = count; });
    }

    bool IsCanceled() override { return worker_.stopRequested_; }
    bool StopRequested() override { return worker_.stopRequested_; }

private:
    SearchWorker& worker_;
};

SearchWorker::SearchWorker(QObject* parent) : QObject(parent), observer_(std::make_unique<ForwardingObserver>(*this)) {}

SearchWorker::~SearchWorker()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    if (thread_.joinable()) {
        RequestStop();
        thread_.join();
    }
}

void SearchWorker::SetProgressProbe(std::function<void(int, int)> probe)
{
    // The worker reads `probe_` without a lock, so set it before Start.
    probe_ = std::move(probe);
}

namespace {

// The search over `request` through the cache in `cacheFile`; what went wrong
// with the cache goes to `warnings`.
SearchResult SearchThroughCache(SearchRequest request, const std::string& cacheFile, SearchObserver& observer,
                                std::vector<std::string>& warnings)
{
    if (const std::string failure = MakeCacheFolder(cacheFile); !failure.empty()) {
        warnings.push_back("the cache '" + cacheFile + "' cannot be made (" + failure + "); searching without it");
        return RunSearch(request, observer);
    }
    AnalysisCacheFile cache(cacheFile);
    // The request is this function's own copy, so the pointer to the local cache does not reach
    // the caller's request.
    request.Cache = &cache;
    SearchResult result = RunSearch(request, observer);
    // An unfinished or failed search drops no entries, yet the Save below still runs.
    if (result.Outcome == SearchOutcome::Finished && !result.Failure)
        cache.DropGoneFilesUnder(request.Rows);
    cache.Save();
    warnings = cache.TakeWarnings();
    return result;
}

}  // namespace

void SearchWorker::Start(SearchRequest request, std::string cacheFile)
{
    Q_ASSERT(!IsRunning());
    // Must come before the thread starts: the flag is still true from construction or the last
    // Complete, and the observer would report a stop at once.
    stopRequested_ = false;
    result_.reset();
    cacheWarnings_.clear();
    thread_ = std::thread([this, request = std::move(request), cacheFile = std::move(cacheFile)] {
        SearchResult result;
        // An exception that leaves a thread's function terminates the program, so it is turned
        // into a Failure in the result.
        try {
            result = cacheFile.empty() ? RunSearch(request, *observer_)
                                       : SearchThroughCache(request, cacheFile, *observer_, cacheWarnings_);
        } catch (const std::exception& error) {
            result.Failure = Error(ErrorKind::SearchFailed, error.what());
        } catch (...) {
            result.Failure = Error(ErrorKind::SearchFailed, "The search failed with an unknown error.");
        }
        result_ = std::move(result);
        // Queued behind every count published above, so they arrive first.
        QMetaObject::invokeMethod(
            this, [this] { Complete(); }, Qt::QueuedConnection);
    });
}

SearchResult SearchWorker::TakeResult()
{
    Q_ASSERT(!IsRunning() && result_);
    SearchResult result = std::move(*result_);
    result_.reset();
    return result;
}

std::vector<std::string> SearchWorker::TakeCacheWarnings()
{
    Q_ASSERT(!IsRunning());
    return std::exchange(cacheWarnings_, {});
}

void SearchWorker::Publish(const std::function<void(Counts&)>& update)
{
    {
        std::lock_guard lock(countsMutex_);
        update(pending_);
    }
    // Only the call that flips the flag queues a delivery. If 10, 20 and 30 of 100 are published
    // before the GUI thread gets to run, one signal arrives, with 30.
    if (!deliveryPending_.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { DeliverCounts(); }, Qt::QueuedConnection);
}

void SearchWorker::DeliverCounts()
{
    // Cleared before reading, so counts stored meanwhile schedule their own delivery.
    deliveryPending_ = false;
    Counts counts;
    {
        std::lock_guard lock(countsMutex_);
        // The swap empties `pending_`, so a stored count is emitted once and a delivery that finds
        // nothing emits nothing. The slots run after the lock is released and do not block
        // Publish.
        std::swap(counts, pending_);
    }
    if (counts.pictures)
        emit PicturesCounted(counts.pictures->first, counts.pictures->second);
    if (counts.pairs)
        emit PairsFound(*counts.pairs);
}

void SearchWorker::Complete()
{
    // Joining first makes IsRunning false and the result readable in the slots of Finished. The
    // flag is also set before the signal; set afterwards, it would stop a search that a slot had
    // just started.
    thread_.join();
    stopRequested_ = true;
    emit Finished();
}

}  // namespace orvanel
