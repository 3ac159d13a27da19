/*
 * Turns one clean-up run into a callable for a pool thread. Each Run makes a new observer shared
 * by job and callable: the run reports files to it, Progress follows as queued calls, and Cancel
 * sets the flag that IsCanceled returns.
 */
#include "cleanup/CleanupJob.h"

#include <chrono>

namespace orvanel {

// Lives on the pool thread's side: counts go out queued, and no more often
// than the window can show them.
class CleanupJob::Observer : public CleanupObserver {
public:
    explicit Observer(CleanupJob* job) : job_(job) {}

    void FileDone(int filesDone, int filesTotal, std::int64_t bytesDone, std::int64_t bytesTotal) override
    {
        const auto now = std::chrono::steady_clock::now();
        // The last file passes whatever the time, so the final counts are shown: of 200 files, 199
        // may be dropped, 200 is not.
        if (filesDone < filesTotal && now - lastShown_ < std::chrono::milliseconds(30))
            return;
        lastShown_ = now;
        QMetaObject::invokeMethod(
            job_,
            [job = job_, filesDone, filesTotal, bytesDone, bytesTotal] {
                emit job->Progress(filesDone, filesTotal, bytesDone, bytesTotal);
            },
            Qt::QueuedConnection);
    }
    bool IsCanceled() override { return canceled.load(); }

    std::atomic<bool> canceled{false};

private:
    CleanupJob* job_;
    std::chrono::steady_clock::time_point lastShown_{};
};

CleanupJob::CleanupJob(QObject* parent) : QObject(parent) {}

CleanupJob::~CleanupJob() = default;

std::function<CleanupReport()> CleanupJob::Run(const Catalogue& catalogue, CleanupPlan plan,
                                               CleanupDestination destination)
{
    observer_ = std::make_shared<Observer>(this);
    // The callable owns the plan and destination but only refers to the catalogue. Its share of
    // the observer keeps the cancel flag alive if a later Run replaces observer_.
    return [&catalogue, plan = std::move(plan), destination = std::move(destination), observer = observer_] {
        TrashCan trash;
        return RunCleanup(catalogue, plan, destination, *observer, trash);
    };
}

void CleanupJob::Cancel()
{
    if (observer_)
        observer_->canceled = true;
}

}  // namespace orvanel
