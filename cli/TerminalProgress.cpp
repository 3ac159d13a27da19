#include "TerminalProgress.h"

#include <cstdio>

namespace orvanel {

namespace {

// "Total pictures scanned: a / b" as a fraction; 0 while scanning (a is 0).
double Fraction(const std::string& caption)
{
    long reached = 0, total = 0;
    if (std::sscanf(caption.c_str(), "Total pictures scanned: %ld / %ld", &reached, &total) == 2 && total > 0)
        return static_cast<double>(reached) / total;
    return 0;
}

}  // namespace

void TerminalProgress::FilesCountChanged(const std::string& caption)
{
    filesCount_ = caption;
    Draw(false);
}

void TerminalProgress::DuplicatesFoundChanged(const std::string& caption)
{
    duplicatesFound_ = caption;
    Draw(false);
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
    const int filled = static_cast<int>(Fraction(filesCount_) * Width);
    std::fprintf(stderr, "\r[%s%s] %s  %s\x1b[K", std::string(filled, '#').c_str(),
                 std::string(Width - filled, ' ').c_str(), filesCount_.c_str(), duplicatesFound_.c_str());
    std::fflush(stderr);
}

void TerminalProgress::Finish()
{
    if (drawBar_)
        std::fprintf(stderr, "\r\x1b[K");
}

}  // namespace orvanel
