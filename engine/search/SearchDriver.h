#pragma once
// The search driver: one whole search, from a request to the pictures, folders
// and pairs it found.
//
// Threading: `RunSearch` runs on one thread from start to end and touches
// nothing but its own copy of the request, the result it builds and the
// request's cache (whose lookups the analysis workers make at once). Another
// thread stops it through the observer's `IsCanceled`; the search then ends at
// its next stop point, keeping what it found.

#include "engine/search/AnalysisCache.h"
#include "engine/catalogue/Catalogue.h"
#include "engine/errors/Error.h"
#include "engine/scanning/FileTypes.h"
#include "engine/catalogue/SearchObserver.h"
#include "engine/scanning/TrashFolders.h"

#include <optional>
#include <string>
#include <vector>

namespace orvanel {

struct SearchRequest {
    std::vector<std::string> Rows;  // folder rows, each ending in "/"
    FileTypes Types;
    TrashFolders Trash;
    AnalysisCache* Cache = nullptr;  // analyses kept from earlier searches, to take and to add to; none by default
};

enum class SearchOutcome {
    NoFolders,    // nothing happened: "Please, add one or more directories to search."
    NoFileTypes,  // nothing happened: "From Settings menu, please, choose one or more file types to search."
    Finished,
    Interrupted,  // a stop was requested; what was found so far is kept
};

struct SearchResult {
    Catalogue Found;
    SearchOutcome Outcome = SearchOutcome::Finished;
    std::optional<Error> Failure;  // what ended the search early
    int PicturesReached = 0;       // catalogued, or as far as the analysis got
};

// Whether row `index` of `rows` is left out because another row contains it or
// an identical row stands earlier. Rows are folder paths ending in "/".
bool IsFolderRowSkipped(const std::vector<std::string>& rows, std::size_t index);

SearchResult RunSearch(const SearchRequest& request, SearchObserver& observer);

}  // namespace orvanel
