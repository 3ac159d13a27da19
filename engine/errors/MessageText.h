#pragma once
// How the window's message texts are put together.

namespace orvanel {

// Line break of message texts: line feed, then carriage return.
inline constexpr const char* MessageLineBreak = "\n\r";

}  // namespace orvanel
