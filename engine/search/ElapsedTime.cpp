/*
 * Reads a millisecond clock and formats durations for display.
 */
#include "engine/search/ElapsedTime.h"

#include <chrono>

namespace orvanel {

namespace {

std::string TwoDigits(std::uint32_t value)
{
    // 7 becomes "007" and then "07"; 123 becomes "00123" and then "23".
    const std::string text = "00" + std::to_string(value);
    return text.substr(text.size() - 2);
}

}  // namespace

std::uint32_t TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string FormatElapsed(std::uint32_t milliseconds)
{
    // Part seconds are dropped: 3725999 ms is 3725 s, shown as "01:02:05".
    const std::uint32_t seconds = milliseconds / 1000;
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" + TwoDigits(seconds % 60);
}

}  // namespace orvanel
