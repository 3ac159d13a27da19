/*
 * Runs a search in two passes over one catalogue: the listed folders are scanned into it, then its
 * pictures are analysed and compared. The second pass starts only when the first neither failed
 * nor was stopped. A standard exception from the scan becomes a failure in the result, beside
 * whatever was catalogued before it, and the observer is asked about a stop between the steps.
 */
#include "engine/search/SearchDriver.h"

#include "engine/paths/IsFolder.h"
#include "engine/scanning/FolderScanner.h"
#include "engine/search/AnalysisPass.h"

#include <exception>
#include <new>

namespace orvanel {

namespace {

void ScanRows(const SearchRequest& request, Catalogue& catalogue, SearchObserver& observer)
{
    const std::vector<std::string>& rows = request.Rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!IsFolderRowSkipped(rows, i) && IsFolder(rows[i]))
            ScanFolder(catalogue, rows[i], request.Types, request.Trash, observer);
        // Asked after each row, skipped ones included, so a stop raised inside a folder keeps the
        // remaining rows from being scanned.
        if (observer.IsCanceled())
            break;
    }
}

// Why the search failed, in words for the user: the library's name for
// exhausted memory would tell them nothing.
std::string FailureReason(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "There is not enough memory to go on with the search.";
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace

bool IsFolderRowSkipped(const std::vector<std::string>& rows, std::size_t index)
{
    const std::string& row = rows[index];
    // With rows "/a/", "/a/b/", "/a/", row 1 is skipped because "/a/" begins it and row 2 because
    // row 0 equals it, so row 0 alone is scanned. The ending slash keeps "/a/" from matching
    // "/ab/".
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (rows[j] != row && row.starts_with(rows[j]))
            return true;  // inside another listed folder
        if (rows[j] == row && j < index)
            return true;  // repeats an earlier row
    }
    return false;
}

SearchResult RunSearch(const SearchRequest& request, SearchObserver& observer)
{
    SearchResult result;
    if (request.Rows.empty()) {
        result.Outcome = SearchOutcome::NoFolders;
        return result;
    }
    if (!request.Types.AnyChosen()) {
        result.Outcome = SearchOutcome::NoFileTypes;
        return result;
    }

    Catalogue& found = result.Found;
    std::exception_ptr failure;
    try {
        ScanRows(request, found, observer);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // What was found until a failure is kept and shown.
    result.PicturesReached = found.PictureCount();
    if (!failure && !observer.IsCanceled()) {
        const AnalysisPassResult pass = AnalysePictures(found, observer, request.Cache);
        result.PicturesReached = pass.PicturesReached;
        failure = pass.Failure;
    }
    if (failure)
        result.Failure = Error(ErrorKind::SearchFailed, FailureReason(failure));
    // A failure without a stop still gives Finished, so Failure must be read too to know that the
    // search was complete.
    result.Outcome = observer.IsCanceled() ? SearchOutcome::Interrupted : SearchOutcome::Finished;
    return result;
}

}  // namespace orvanel
