#include "SearchDriver.h"

#include "AnalysisPass.h"
#include "FolderScanner.h"

#include <sys/stat.h>

#include <exception>

namespace orvanel {

namespace {

bool IsExistingFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void ScanRows(Catalogue& catalogue, const std::vector<std::string>& rows, SearchObserver& observer)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!IsFolderRowSkipped(rows, i) && IsExistingFolder(rows[i]))
            ScanFolder(catalogue, rows[i], observer);
        if (catalogue.SearchStopped)
            break;
    }
}

}  // namespace

bool IsFolderRowSkipped(const std::vector<std::string>& rows, std::size_t index)
{
    const std::string& row = rows[index];
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (rows[j] != row && row.starts_with(rows[j]))
            return true;  // inside another listed folder
        if (rows[j] == row && j < index)
            return true;  // repeats an earlier row
    }
    return false;
}

SearchResult RunSearch(Catalogue& catalogue, const std::vector<std::string>& rows, SearchObserver& observer,
                       AnalysisCache* cache)
{
    SearchResult result;
    if (rows.empty()) {
        result.outcome = SearchOutcome::NoFolders;
        return result;
    }
    if (!catalogue.AnyFileTypeChosen()) {
        result.outcome = SearchOutcome::NoFileTypes;
        return result;
    }

    catalogue.Reset();
    bool scanned = false;
    try {
        catalogue.AllocateScanLists();
        ScanRows(catalogue, rows, observer);
        catalogue.TrimScanLists();
        scanned = true;
        if (!catalogue.SearchStopped) {
            catalogue.AllocatePairList();
            try {
                AnalysePictures(catalogue, observer, cache);
            } catch (...) {
                catalogue.TrimPairList();
                throw;
            }
            catalogue.TrimPairList();
        }
    } catch (const std::exception& error) {
        // Keep the lists consistent with their counters so that what was
        // found can still be shown.
        if (!scanned)
            catalogue.TrimScanLists();
        result.failure = error.what();
    }
    result.outcome = catalogue.SearchStopped ? SearchOutcome::Interrupted : SearchOutcome::Finished;
    result.picturesReached = catalogue.LastPicIndex + 1;
    result.pairsFound = catalogue.LastPairIndex + 1;
    return result;
}

}  // namespace orvanel
