#pragma once
// The texts a search shows, shared by the window and the command line.

#include <cstdint>
#include <string>

namespace orvanel {

// "hh:mm:ss"; hours keep their last two digits only.
std::string FormatElapsed(std::uint32_t milliseconds);

std::string ScanCountCaption(int catalogued);              // "Total pictures scanned: 0 / n"
std::string AnalysisCountCaption(int reached, int total);  // "Total pictures scanned: a / b"
std::string DuplicatesFoundCaption(int pairs);             // "Similar pictures found: n"
std::string ElapsedCaption(std::uint32_t milliseconds);    // "Elapsed time: hh:mm:ss"

// Line break of message texts: line feed, then carriage return.
inline constexpr const char* MessageLineBreak = "\n\r";

// The message shown when a search ends: outcome, an empty line, then the three
// progress captions, each line ended by `MessageLineBreak`.
std::string SearchSummaryMessage(bool interrupted, const std::string& filesCountCaption,
                                 const std::string& duplicatesFoundCaption, const std::string& timeCaption);

// Milliseconds of a monotonic clock, wrapping as a 32-bit tick count does.
std::uint32_t TickCount();

}  // namespace orvanel
