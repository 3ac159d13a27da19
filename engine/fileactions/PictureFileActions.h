#pragma once
// Moving and deleting a catalogued picture, and taking its pairs out of the
// results afterwards.
//
// Threading: these change the catalogue; call them only where nothing else
// reads or writes it (no search or sort running, the result list not fetching
// rows on another thread).

#include "engine/catalogue/Catalogue.h"
#include "engine/errors/Error.h"
#include "engine/fileactions/FileActions.h"

#include <functional>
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

// The file operation of a move, MoveFileNoReplace or a caller's way of running
// it (a window runs it off its thread, since a move across file systems copies
// the whole file). Fails as MoveFileNoReplace does.
using FileMove = std::function<std::optional<Error>(const std::string& source, const std::string& target)>;

// Moves the file of picture `picIndex` into `targetFolder` under its own name
// through `moveFile`, never replacing a file there, and when that worked takes
// the picture out of the results. On failure the file stays where it was and
// the catalogue is unchanged.
std::optional<Error> MovePicture(Catalogue& catalogue, int picIndex, const std::string& targetFolder,
                                 const FileMove& moveFile = MoveFileNoReplace);

}  // namespace orvanel
