/*
 * Keeps the latest counts a search reports and redraws one status line on stderr from them. Counts
 * are stored before each draw attempt, so the summary has them even when no bar is drawn.
 */
#include "cli/TerminalProgress.h"

#include <cstdio>

namespace orvanel {

void TerminalProgress::PicturesCounted(int reached, int total)
{
    progress_.reached = reached;
    progress_.total = total;
    Draw(false);
}

void TerminalProgress::PairsFound(int count)
{
    progress_.pairs = count;
    Draw(false);
}

std::string TerminalProgress::SummaryMessage(bool interrupted, std::uint32_t elapsedMs) const
{
    SearchProgress ended = progress_;
    ended.elapsedMs = elapsedMs;
    return SearchSummary(interrupted, ended, "\n");
}

void TerminalProgress::Draw(bool force)
{
    if (!drawBar_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // At most one redraw per 100 ms unless forced; skipped counts show at the next redraw.
    if (!force && now - lastDrawn_ < std::chrono::milliseconds(100))
        return;
    lastDrawn_ = now;
    constexpr int Width = 30;
    // 50 of 200 gives 0.25 * 30 = 7 after truncation; a total of 0 leaves the bar empty.
    const int filled =
        progress_.total > 0 ? static_cast<int>(static_cast<double>(progress_.reached) / progress_.total * Width) : 0;
    std::fprintf(stderr, "\r[%s%s] %s  %s\x1b[K", std::string(filled, '#').c_str(),
                 std::string(Width - filled, ' ').c_str(), FilesCountCaption(progress_).c_str(),
                 DuplicatesFoundCaption(progress_).c_str());
    std::fflush(stderr);
}

void TerminalProgress::Finish()
{
    if (drawBar_)
        std::fprintf(stderr, "\r\x1b[K");
}

}  // namespace orvanel
