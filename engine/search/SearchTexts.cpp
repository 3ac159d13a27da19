/*
 * Builds the captions and the closing message of a search from plain counts and millisecond times,
 * and reads the clock as a 32-bit tick count.
 */
#include "SearchTexts.h"

#include <chrono>

namespace orvanel {

namespace {

std::string TwoDigits(std::uint32_t value)
{
    // The zeros in front guarantee two characters to cut: 7 becomes "007" and then "07", while 123
    // becomes "00123" and then "23".
    const std::string text = "00" + std::to_string(value);
    return text.substr(text.size() - 2);
}

}  // namespace

std::string FormatElapsed(std::uint32_t milliseconds)
{
    // Part seconds are dropped: 3,725,999 ms is 3725 s, which gives 1 hour, 125 / 60 = 2 minutes
    // and 5 seconds, "01:02:05".
    const std::uint32_t seconds = milliseconds / 1000;
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" + TwoDigits(seconds % 60);
}

std::string ScanCountCaption(int catalogued)
{
    return "Total pictures scanned: 0 / " + std::to_string(catalogued);
}

std::string AnalysisCountCaption(int reached, int total)
{
    return "Total pictures scanned: " + std::to_string(reached) + " / " + std::to_string(total);
}

std::string DuplicatesFoundCaption(int pairs)
{
    return "Similar pictures found: " + std::to_string(pairs);
}

std::string ElapsedCaption(std::uint32_t milliseconds)
{
    return "Elapsed time: " + FormatElapsed(milliseconds);
}

std::string SearchSummaryMessage(bool interrupted, const std::string& filesCountCaption,
                                 const std::string& duplicatesFoundCaption, const std::string& timeCaption)
{
    const std::string lineBreak = MessageLineBreak;
    return std::string(interrupted ? "Search interrupted." : "Search finished.") + std::string(36, ' ') + lineBreak +
        lineBreak + filesCountCaption + lineBreak + duplicatesFoundCaption + lineBreak + timeCaption + lineBreak;
}

std::uint32_t TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps about every 49.7 days; unsigned
    // subtraction still gives shorter spans correctly.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace orvanel
