#pragma once
// A clean-up run for the window's `BusyWork`, which runs it on a pool thread
// while the window goes on painting; progress comes back through the
// window's event queue, at most every few milliseconds, and Cancel ends the
// run after the file being moved.
//
// Threading: create, cancel and destroy on the GUI thread; the run goes to a
// pool thread. The catalogue given to Run, and this object, must stay until
// the run has ended.

#include "engine/catalogue/Catalogue.h"
#include "engine/cleanup/CleanupRun.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace orvanel {

class CleanupJob : public QObject {
    Q_OBJECT

public:
    explicit CleanupJob(QObject* parent = nullptr);
    ~CleanupJob() override;

    // The run, to be called once off the GUI thread.
    std::function<CleanupReport()> Run(const Catalogue& catalogue, CleanupPlan plan, CleanupDestination destination);
    void Cancel();

signals:
    void Progress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal);

private:
    class Observer;
    std::shared_ptr<Observer> observer_;
};

}  // namespace orvanel
