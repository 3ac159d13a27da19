#pragma once
// Runs one search on a thread of its own, so that the window keeps painting,
// ticking and answering the Stop button while pictures are scanned and analysed.
//
// Threading: construct, `Start` and destroy on the GUI thread; every signal is
// emitted on the GUI thread. From `Start` until `Finished` the worker thread is
// the only user of the catalogue: the GUI thread may then only set
// `Catalogue::SearchStopped` (the stop request) and must not read the lists.
// Progress captions are coalesced: when the GUI falls behind, it receives the
// latest caption, never a stale one, and the last caption of a search always
// arrives before `Finished`.

#include "Catalogue.h"
#include "SearchDriver.h"

#include <QObject>
#include <QString>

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
    explicit SearchWorker(Catalogue& catalogue, QObject* parent = nullptr);
    // Normally the window waits for `Finished` before it goes away. Should the
    // worker still run here, it is asked to stop and joined as a last resort.
    ~SearchWorker() override;

    // Runs `RunSearch` over `rows` on the worker thread. Not while running.
    void Start(std::vector<std::string> rows);
    // From `Start` until `Finished` has been emitted.
    bool IsRunning() const { return thread_.joinable(); }

    // Called on the worker thread with every "Total pictures scanned" caption,
    // before it is forwarded; lets a test pick the moment of a stop request.
    void SetProgressProbe(std::function<void(const std::string& filesCountCaption)> probe);

signals:
    void FilesCountChanged(const QString& caption);
    void DuplicatesFoundChanged(const QString& caption);
    // The worker thread has ended; the catalogue belongs to the GUI thread again.
    void Finished(const orvanel::SearchResult& result);

private:
    class ForwardingObserver;

    void Publish(std::optional<std::string>& slot, const std::string& caption);  // worker thread
    void DeliverCaptions();                                                      // GUI thread
    void Complete(const SearchResult& result);                                   // GUI thread

    Catalogue& catalogue_;
    std::unique_ptr<ForwardingObserver> observer_;
    std::function<void(const std::string&)> probe_;
    std::thread thread_;

    std::mutex captionsMutex_;
    std::optional<std::string> pendingFilesCount_;
    std::optional<std::string> pendingDuplicatesFound_;
    std::atomic<bool> deliveryPending_{false};
};

}  // namespace orvanel
