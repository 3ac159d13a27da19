#pragma once
// The counts of a search in words, as the window and the command line show
// them while it runs and sum them up when it ends.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvanel {

struct SearchProgress {
    int reached = 0;  // pictures scanned, or as far as the analysis got
    int total = 0;
    int pairs = 0;
    std::uint32_t elapsedMs = 0;
};

// "Total pictures scanned: 3 / 4"
std::string FilesCountCaption(const SearchProgress& progress);
// "Similar pictures found: 1"
std::string DuplicatesFoundCaption(const SearchProgress& progress);
// "Elapsed time: 00:00:07"
std::string ElapsedCaption(const SearchProgress& progress);

// "Search finished." or "Search interrupted." padded with 36 spaces, an empty
// line, then the three captions; each line ends in `lineBreak`.
std::string SearchSummary(bool interrupted, const SearchProgress& progress, std::string_view lineBreak);

}  // namespace orvanel
