/*
 * Decodes the two sides of a pair in parallel and delivers them together. Each pool task shares
 * ownership of its Job, so a cancelled one stays valid until its tasks end.
 */
#include "results/PreviewLoader.h"

#include <atomic>
#include <utility>

namespace orvanel {

struct PreviewLoader::Job {
    PairPreviewRequest request;
    PairPreviewContent content;
    std::atomic<bool> stale{false};
    std::atomic<int> sidesLeft{2};
};

PreviewLoader::PreviewLoader(QObject* parent) : QObject(parent)
{
    // One thread per side of the pair.
    pool_.setMaxThreadCount(2);
}

PreviewLoader::~PreviewLoader()
{
    Cancel();
    // Running tasks use `this` and the probe, so they must end before the members go.
    pool_.waitForDone();
}

void PreviewLoader::Load(PairPreviewRequest request)
{
    Cancel();
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->content.percent = job->request.percent;
    current_ = job;
    emit Started();
    for (int side = 0; side < 2; ++side) {
        pool_.start([this, job, side] {
            // Each side writes only its own slot; the last one to finish hands
            // the pair over.
            if (!job->stale) {
                if (decodeProbe_)
                    decodeProbe_();
                job->content.sides[side] = LoadPreviewSide(job->request.sides[side], job->request.decimalSeparator);
            }
            // Skipped sides count down too; fetch_sub returns the old value, so 1 marks the last
            // side.
            if (job->sidesLeft.fetch_sub(1) == 1)
                QMetaObject::invokeMethod(
                    this, [this, job] { Finish(job); }, Qt::QueuedConnection);
        });
    }
}

void PreviewLoader::Cancel()
{
    if (current_)
        current_->stale = true;
    current_.reset();
}

void PreviewLoader::Finish(const std::shared_ptr<Job>& job)
{
    // A cancel or newer load may have come while this call was queued.
    if (job != current_ || job->stale)
        return;
    current_.reset();
    emit Loaded(job->content);
}

}  // namespace orvanel
