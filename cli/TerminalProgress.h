#pragma once
// The command line's face of a running search: counts the progress for the
// closing summary, draws a progress bar on stderr when that is a terminal, and
// holds the stop request (Ctrl-C).

#include "engine/catalogue/SearchObserver.h"
#include "engine/search/SearchCaptions.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace orvanel {

class TerminalProgress : public SearchObserver {
public:
    explicit TerminalProgress(bool drawBar) : drawBar_(drawBar) {}

    void PicturesCounted(int reached, int total) override;
    void PairsFound(int count) override;
    bool IsCanceled() override { return stopRequested_; }
    bool StopRequested() override { return stopRequested_; }

    // Safe in a signal handler: one lock-free atomic store.
    void RequestStop() { stopRequested_ = true; }
    void Finish();  // clears the bar

    // "Search finished." or "Search interrupted.", an empty line, then the
    // last counts and the elapsed time, one per line.
    std::string SummaryMessage(bool interrupted, std::uint32_t elapsedMs) const;

private:
    void Draw(bool force);

    bool drawBar_;
    SearchProgress progress_;
    std::atomic<bool> stopRequested_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace orvanel
