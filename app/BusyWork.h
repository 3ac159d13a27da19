#pragma once
// Long file work off the window's thread, one job at a time. The job runs on
// Qt's thread pool and its result comes back through the owner's event queue
// (a QFutureWatcher, which posts its signal even for a job that ended before
// it watched; `QFuture::then` would run the continuation at once in that
// case), so the window keeps painting and answering without an event loop of
// its own, and nothing re-enters it.
//
// While a job runs the runner is busy: the window listens to `BusyChanged`
// and locks every control that could start other work or change the results,
// and a close asked for meanwhile waits for `JobEnded`.
//
// Threading: construct, `Run` and destroy on the GUI thread; `work` runs on a
// pool thread and must only touch what it owns (capture copies), `finish` runs
// on the GUI thread.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace orvanel {

class BusyWork : public QObject {
    Q_OBJECT

public:
    explicit BusyWork(QObject* parent = nullptr) : QObject(parent) {}
    // A job still running is waited for: its file operation is never cut
    // short. Its `finish` is not called any more.
    ~BusyWork() override { job_.waitForFinished(); }

    bool IsBusy() const { return busy_; }

    // Runs `work()` off the GUI thread, then `finish(result)` on it from the
    // event queue (never before Run returns), once the runner is idle again (so that `finish` may start the next job).
    // `work` reports its failures in its result; it must not throw. Does nothing and returns false while a job runs.
    template <typename Work, typename Finish> bool Run(Work work, Finish finish)
    {
        using Result = std::invoke_result_t<Work&>;
        if (busy_)
            return false;
        SetBusy(true);
        QFuture<Result> job = QtConcurrent::run([work = std::move(work)]() mutable noexcept { return work(); });
        job_ = QFuture<void>(job);
        auto* watcher = new QFutureWatcher<Result>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, finish = std::move(finish)]() mutable {
            watcher->deleteLater();
            SetBusy(false);
            finish(watcher->result());
            emit JobEnded();
        });
        watcher->setFuture(job);
        return true;
    }

signals:
    // True as a job starts, false as it ends, before its `finish`.
    void BusyChanged(bool busy);
    // After the `finish` of a job.
    void JobEnded();

private:
    void SetBusy(bool busy)
    {
        busy_ = busy;
        emit BusyChanged(busy);
    }

    bool busy_ = false;
    QFuture<void> job_;
};

}  // namespace orvanel
