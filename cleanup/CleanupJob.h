#pragma once
// A clean-up run off the window's thread: the files move on a pool thread
// while the window goes on painting; progress comes back through the
// window's event queue, at most every few milliseconds, and Cancel ends the
// run after the file being moved.
//
// Threading: create, start and cancel on the GUI thread. The catalogue given
// to Start must not change until Finished has been emitted.

#include "engine/catalogue/Catalogue.h"
#include "engine/cleanup/CleanupRun.h"

#include <QObject>

#include <atomic>
#include <memory>

namespace orvanel {

class CleanupJob : public QObject {
    Q_OBJECT

public:
    explicit CleanupJob(QObject* parent = nullptr);
    ~CleanupJob() override;

    void Start(const Catalogue& catalogue, CleanupPlan plan, CleanupDestination destination);
    void Cancel();

signals:
    void Progress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal);
    void Finished(const orvanel::CleanupReport& report);

private:
    class Observer;
    std::shared_ptr<Observer> observer_;
};

}  // namespace orvanel
