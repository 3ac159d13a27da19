#include "SearchWorker.h"

#include "SearchObserver.h"

#include <QMetaObject>

#include <exception>

namespace orvanel {

class SearchWorker::ForwardingObserver : public SearchObserver {
public:
    explicit ForwardingObserver(SearchWorker& worker) : worker_(worker) {}

    void FilesCountChanged(const std::string& caption) override
    {
        if (worker_.probe_)
            worker_.probe_(caption);
        worker_.Publish(worker_.pendingFilesCount_, caption);
    }

    void DuplicatesFoundChanged(const std::string& caption) override
    {
        worker_.Publish(worker_.pendingDuplicatesFound_, caption);
    }

private:
    SearchWorker& worker_;
};

SearchWorker::SearchWorker(Catalogue& catalogue, QObject* parent)
    : QObject(parent), catalogue_(catalogue), observer_(std::make_unique<ForwardingObserver>(*this))
{
}

SearchWorker::~SearchWorker()
{
    if (thread_.joinable()) {
        catalogue_.SearchStopped = true;
        thread_.join();
    }
}

void SearchWorker::SetProgressProbe(std::function<void(const std::string&)> probe)
{
    probe_ = std::move(probe);
}

void SearchWorker::Start(std::vector<std::string> rows)
{
    Q_ASSERT(!IsRunning());
    thread_ = std::thread([this, rows = std::move(rows)] {
        SearchResult result;
        try {
            result = RunSearch(catalogue_, rows, *observer_);
        } catch (const std::exception& error) {
            result.failure = error.what();
        } catch (...) {
            result.failure = "The search failed with an unknown error.";
        }
        // Queued behind every caption published above, so they arrive first.
        QMetaObject::invokeMethod(
            this, [this, result] { Complete(result); }, Qt::QueuedConnection);
    });
}

void SearchWorker::Publish(std::optional<std::string>& slot, const std::string& caption)
{
    {
        std::lock_guard lock(captionsMutex_);
        slot = caption;
    }
    if (!deliveryPending_.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { DeliverCaptions(); }, Qt::QueuedConnection);
}

void SearchWorker::DeliverCaptions()
{
    // Cleared before reading, so a caption stored meanwhile schedules its own delivery.
    deliveryPending_ = false;
    std::optional<std::string> filesCount;
    std::optional<std::string> duplicatesFound;
    {
        std::lock_guard lock(captionsMutex_);
        filesCount.swap(pendingFilesCount_);
        duplicatesFound.swap(pendingDuplicatesFound_);
    }
    if (filesCount)
        emit FilesCountChanged(QString::fromStdString(*filesCount));
    if (duplicatesFound)
        emit DuplicatesFoundChanged(QString::fromStdString(*duplicatesFound));
}

void SearchWorker::Complete(const SearchResult& result)
{
    thread_.join();
    emit Finished(result);
}

}  // namespace orvanel
