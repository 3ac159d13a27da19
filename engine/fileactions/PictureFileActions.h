#pragma once
// The catalogued pictures' files: whether each is still the one the search
// saw, deleting one, and taking a picture's pairs out of the results once its
// file has gone (deleted here, or moved by MoveFileNoReplace).
//
// Threading: these change the catalogue; call them only where nothing else
// reads or writes it (no search or sort running, the result list not fetching
// rows on another thread).

#include "engine/catalogue/Catalogue.h"
#include "engine/errors/Error.h"
#include "engine/fileactions/FileActions.h"

#include <optional>
#include <string>
#include <vector>

namespace orvanel {

// Drops every pair that holds picture `picIndex` on either side from
// `PairList`, keeping the order of the rest. `PicList` is neither shrunk nor
// renumbered. A picture no pair holds changes nothing.
void RemovePictureFromResults(Catalogue& catalogue, int picIndex);

// RemovePictureFromResults for each of `picIndices`, in one pass over the pairs.
void RemovePicturesFromResults(Catalogue& catalogue, const std::vector<int>& picIndices);

// The row to select once pairs were removed: the row selected before, or the
// last row when the list got shorter; -1 when no pair is left.
int SelectionAfterRemoval(int selectedRowBefore, int pairCount);

enum class CataloguedFileState { Unchanged, Missing, Changed };

// Whether the file at the picture's path is still the one the search saw:
// the same device, inode, size and modification time. A file that is no
// longer there, or is a folder now, is missing.
CataloguedFileState CheckCataloguedFile(const Catalogue& catalogue, int picIndex);

// Deletes the file of picture `picIndex` for good and, when that worked, takes
// the picture out of the results. On failure the catalogue is unchanged.
std::optional<Error> DeletePicture(Catalogue& catalogue, int picIndex);

}  // namespace orvanel
