#include "engine/search/AnalysisWorkers.h"

#include <utility>

namespace orvanel {

namespace {

// Pictures a worker may run ahead of the pass, per worker: enough to ride out
// the spread of decoding times between large and small files.
constexpr int WindowPerWorker = 16;

// Memory the workers' picture loads hold at once. Together with the largest
// single picture the size bound admits, it keeps a search well under 1 GB.
constexpr std::size_t LoadMemory = std::size_t(512) << 20;

}  // namespace

AnalysisWorkers::AnalysisWorkers(std::vector<std::string> paths, int workerCount, AnalysisCache* cache)
    : paths_(std::move(paths)), cache_(cache), loadMemory_(LoadMemory),
      window_(static_cast<std::size_t>(WindowPerWorker * workerCount))
{
    for (int w = 0; w < workerCount; ++w)
        workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

AnalysisWorkers::~AnalysisWorkers()
{
    for (std::jthread& worker : workers_)
        worker.request_stop();  // wakes the waits below, which watch the token
    workers_.clear();           // joins
}

std::optional<PictureAnalysis> AnalysisWorkers::Take(int index)
{
    std::unique_lock lock(mutex_);
    Slot& slot = window_[index % window_.size()];
    resultReady_.wait(lock, [&slot] { return slot.ready; });
    Slot taken = std::move(slot);
    slot = Slot{};
    taken_ = index + 1;
    lock.unlock();
    roomFree_.notify_all();
    if (taken.failure)
        std::rethrow_exception(taken.failure);
    return std::move(taken.analysis);
}

bool AnalysisWorkers::IsReady(int index)
{
    return WaitReady(index, std::chrono::microseconds::zero());
}

bool AnalysisWorkers::WaitReady(int index, std::chrono::microseconds limit)
{
    std::unique_lock lock(mutex_);
    const Slot& slot = window_[index % window_.size()];
    resultReady_.wait_for(lock, limit, [&slot] { return slot.ready; });
    return slot.ready && !slot.failure;
}

bool AnalysisWorkers::WaitDone(int index, std::chrono::microseconds limit)
{
    std::unique_lock lock(mutex_);
    const Slot& slot = window_[index % window_.size()];
    return resultReady_.wait_for(lock, limit, [&slot] { return slot.ready; });
}

void AnalysisWorkers::Work(std::stop_token stop)
{
    const int total = static_cast<int>(paths_.size());
    const int windowSize = static_cast<int>(window_.size());
    for (;;) {
        int index;
        {
            std::unique_lock lock(mutex_);
            const auto claimable = [this, total, windowSize] {
                return nextToClaim_ >= total || nextToClaim_ < taken_ + windowSize;
            };
            // The wait also ends on a stop request, and then reports whether
            // there is room: that must not send the worker on.
            if (!roomFree_.wait(lock, stop, claimable) || stop.stop_requested() || nextToClaim_ >= total)
                return;
            index = nextToClaim_++;
        }
        Slot result;
        try {
            result.analysis = AnalyseThroughCache(paths_[static_cast<std::size_t>(index)], cache_, &loadMemory_, stop);
        } catch (...) {
            result.failure = std::current_exception();
        }
        result.ready = true;
        {
            std::lock_guard lock(mutex_);
            window_[index % window_.size()] = std::move(result);
        }
        resultReady_.notify_one();
    }
}

}  // namespace orvanel
