/*
 * Turns the counts and time of a search into display text; the summary joins the same three
 * captions, so both show identical wording.
 */
#include "engine/search/SearchCaptions.h"

#include "engine/search/ElapsedTime.h"

namespace orvanel {

std::string FilesCountCaption(const SearchProgress& progress)
{
    return "Total pictures scanned: " + std::to_string(progress.reached) + " / " + std::to_string(progress.total);
}

std::string DuplicatesFoundCaption(const SearchProgress& progress)
{
    return "Similar pictures found: " + std::to_string(progress.pairs);
}

std::string ElapsedCaption(const SearchProgress& progress)
{
    return "Elapsed time: " + FormatElapsed(progress.elapsedMs);
}

std::string SearchSummary(bool interrupted, const SearchProgress& progress, std::string_view lineBreak)
{
    // Copied because a std::string cannot be joined to a string_view with +.
    const std::string br(lineBreak);
    // The break after the last caption means the text ends with an empty line.
    return std::string(interrupted ? "Search interrupted." : "Search finished.") + std::string(36, ' ') + br + br +
        FilesCountCaption(progress) + br + DuplicatesFoundCaption(progress) + br + ElapsedCaption(progress) + br;
}

}  // namespace orvanel
