#pragma once
// The clock of a search, as the window and the command line show it.

#include <cstdint>
#include <string>

namespace orvanel {

// Milliseconds of a monotonic clock, wrapping as a 32-bit tick count does.
std::uint32_t TickCount();

// "hh:mm:ss"; hours keep their last two digits only.
std::string FormatElapsed(std::uint32_t milliseconds);

}  // namespace orvanel
