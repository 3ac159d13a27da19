#include "cli/TerminalProgress.h"

#include "engine/search/ElapsedTime.h"

#include <cstdio>

namespace orvanel {

void TerminalProgress::PicturesCounted(int reached, int total)
{
    reached_ = reached;
    total_ = total;
    Draw(false);
}

void TerminalProgress::PairsFound(int count)
{
    pairs_ = count;
    Draw(false);
}

std::string TerminalProgress::FilesCountCaption() const
{
    return "Total pictures scanned: " + std::to_string(reached_) + " / " + std::to_string(total_);
}

std::string TerminalProgress::DuplicatesFoundCaption() const
{
    return "Similar pictures found: " + std::to_string(pairs_);
}

std::string TerminalProgress::SummaryMessage(bool interrupted, std::uint32_t elapsedMs) const
{
    return std::string(interrupted ? "Search interrupted." : "Search finished.") + std::string(36, ' ') + "\n\n" +
        FilesCountCaption() + "\n" + DuplicatesFoundCaption() + "\nElapsed time: " + FormatElapsed(elapsedMs) + "\n";
}

void TerminalProgress::Draw(bool force)
{
    if (!drawBar_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDrawn_ < std::chrono::milliseconds(100))
        return;
    lastDrawn_ = now;
    constexpr int Width = 30;
    const int filled = total_ > 0 ? static_cast<int>(static_cast<double>(reached_) / total_ * Width) : 0;
    std::fprintf(stderr, "\r[%s%s] %s  %s\x1b[K", std::string(filled, '#').c_str(),
                 std::string(Width - filled, ' ').c_str(), FilesCountCaption().c_str(),
                 DuplicatesFoundCaption().c_str());
    std::fflush(stderr);
}

void TerminalProgress::Finish()
{
    if (drawBar_)
        std::fprintf(stderr, "\r\x1b[K");
}

}  // namespace orvanel
