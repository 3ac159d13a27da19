#pragma once
// The search driver: one whole search over a list of folder rows, from reset to
// trimmed results.
//
// Threading: `RunSearch` runs on one thread from start to end and is the only
// writer of the catalogue meanwhile. Another thread may request a stop at any
// time by setting `Catalogue::SearchStopped`; the search then ends at its next
// stop check, keeping what it found.

#include "AnalysisCache.h"
#include "Catalogue.h"
#include "SearchObserver.h"

#include <optional>
#include <string>
#include <vector>

namespace orvanel {

enum class SearchOutcome {
    NoFolders,    // nothing happened: "Please, add one or more directories to search."
    NoFileTypes,  // nothing happened: "From Settings menu, please, choose one or more file types to search."
    Finished,
    Interrupted,  // a stop was requested; what was found so far is kept
};

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::Finished;
    std::optional<std::string> failure;  // an error that ended the search early, for the user
    int picturesReached = 0;             // "Files scanned: "
    int pairsFound = 0;                  // "Duplicates found: "
};

// Whether row `index` of `rows` is left out because another row contains it or
// an identical row stands earlier. Rows are folder paths ending in "/".
bool IsFolderRowSkipped(const std::vector<std::string>& rows, std::size_t index);

// Runs one search over `rows` with the file types chosen in `catalogue`.
// The caller clears `SearchStopped` before and sets it after, as the start
// button does; the driver reads it. `cache`, when given, supplies the analyses
// it holds and keeps the new ones.
SearchResult RunSearch(Catalogue& catalogue, const std::vector<std::string>& rows, SearchObserver& observer,
                       AnalysisCache* cache = nullptr);

}  // namespace orvanel
