#pragma once
// Runs one search on a thread of its own, so that the window keeps painting,
// ticking and answering the Stop button while pictures are scanned and analysed.
//
// Threading: construct, `Start`, `TakeResult` and destroy on the GUI thread;
// every signal is emitted on the GUI thread. The worker thread works on its
// own copy of the request and on a result nobody else can reach; the result
// comes back to the GUI thread as a value once the thread has ended. Any
// thread may call `RequestStop`. Counts are coalesced: when the GUI falls
// behind, it receives the latest counts, never stale ones, and the last counts
// of a search always arrive before `Finished`.
//
// A search given a cache file opens it on the worker thread, takes and adds
// analyses through it, and writes it after the search; a cache that cannot
// be used is passed over, and what went wrong with it comes back as warnings.

#include "engine/search/SearchDriver.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvanel {

class SearchWorker : public QObject {
    Q_OBJECT

public:
    explicit SearchWorker(QObject* parent = nullptr);
    // Normally the window waits for `Finished` before it goes away. Should the
    // worker still run here, it is asked to stop and joined as a last resort.
    ~SearchWorker() override;

    // Runs `RunSearch` over `request` on the worker thread, through the
    // analysis cache in `cacheFile` unless that is empty. Not while running.
    void Start(SearchRequest request, std::string cacheFile = {});
    // From `Start` until `Finished` has been emitted.
    bool IsRunning() const { return thread_.joinable(); }
    // The result of the search that ended, once, from `Finished` on.
    SearchResult TakeResult();
    // What went wrong with the cache in that search, one sentence each, once.
    std::vector<std::string> TakeCacheWarnings();

    // Asks the running search to stop; it ends at its next stop point, and
    // `Finished` follows as after any search.
    void RequestStop() { stopRequested_ = true; }
    // Whether a search runs that no stop was asked for.
    bool IsSearching() const { return !stopRequested_; }

    // Called on the worker thread with every picture count before it is
    // forwarded; lets a test pick the moment of a stop request.
    void SetProgressProbe(std::function<void(int reached, int total)> probe);

signals:
    void PicturesCounted(int reached, int total);
    void PairsFound(int count);
    // The worker thread has ended; `TakeResult` hands over what it found.
    void Finished();

private:
    class ForwardingObserver;
    struct Counts {
        std::optional<std::pair<int, int>> pictures;
        std::optional<int> pairs;
    };

    void Publish(const std::function<void(Counts&)>& update);  // worker thread
    void DeliverCounts();                                      // GUI thread
    void Complete();                                           // GUI thread

    std::unique_ptr<ForwardingObserver> observer_;
    std::function<void(int, int)> probe_;
    std::thread thread_;
    std::optional<SearchResult> result_;      // written by the thread, read after joining it
    std::vector<std::string> cacheWarnings_;  // the same

    std::mutex countsMutex_;
    Counts pending_;
    std::atomic<bool> deliveryPending_{false};
    std::atomic<bool> stopRequested_{true};  // true while no search runs, too
};

}  // namespace orvanel
