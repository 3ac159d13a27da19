#pragma once
// Analysis of a list of pictures ahead of the analysis pass, on every
// processor, with the results handed over in the order of the list.
//
// Threading: the object is made, read with `Take` and destroyed on the pass's
// thread. It holds its own copy of the paths, which its worker threads only
// read. They stay at most a window of pictures ahead of the last one taken;
// the destructor stops the load of the picture in hand (its decoders look for
// the stop between rows or scans) and joins them.

#include "engine/search/AnalysisCache.h"
#include "engine/picture/MemoryBudget.h"
#include "engine/signature/PictureAnalysis.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace orvanel {

class AnalysisWorkers {
public:
    // Analyses the pictures at `paths`, picture k being `paths[k]`. `cache`,
    // when given, supplies the analyses it holds and keeps the new ones.
    AnalysisWorkers(std::vector<std::string> paths, int workerCount, AnalysisCache* cache = nullptr);
    ~AnalysisWorkers();
    AnalysisWorkers(const AnalysisWorkers&) = delete;
    AnalysisWorkers& operator=(const AnalysisWorkers&) = delete;

    // The analysis of picture `index`, waiting for it if need be; each index
    // once, in ascending order. Rethrows what the analysis threw.
    std::optional<PictureAnalysis> Take(int index);
    // Whether `Take(index)` would return at once, without throwing; `index`
    // is the next picture to take. Never waits.
    bool IsReady(int index);
    // As `IsReady`, but waits up to `limit` for the analysis to be ready.
    bool WaitReady(int index, std::chrono::microseconds limit);
    // Waits up to `limit` for picture `index` to be done, analysed or not;
    // whether it is.
    bool WaitDone(int index, std::chrono::microseconds limit);

private:
    struct Slot {
        bool ready = false;
        std::optional<PictureAnalysis> analysis;
        std::exception_ptr failure;
    };

    void Work(std::stop_token stop);

    const std::vector<std::string> paths_;
    AnalysisCache* cache_;
    MemoryBudget loadMemory_;
    std::mutex mutex_;
    std::condition_variable_any resultReady_;
    std::condition_variable_any roomFree_;
    std::vector<Slot> window_;  // picture k in slot k % window_.size()
    int nextToClaim_ = 0;
    int taken_ = 0;  // pictures handed over so far
    std::vector<std::jthread> workers_;
};

}  // namespace orvanel
