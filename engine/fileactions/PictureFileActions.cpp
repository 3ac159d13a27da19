/*
 * Keeps the result pairs in step with the pictures' files on disk. Deletion works on the file
 * first and edits the pairs only once that succeeds, so a failed delete leaves them as they were.
 * A separate check holds a file's current stat data against the identity kept in PicList. Indices
 * from callers are range-checked before they reach PicList or a path.
 */
#include "engine/fileactions/PictureFileActions.h"

#include "engine/fileactions/FileActions.h"
#include "engine/catalogue/FileIdentity.h"

#include <sys/stat.h>

#include <algorithm>

namespace orvanel {

namespace {

bool IsPictureIndex(const Catalogue& catalogue, int picIndex)
{
    return picIndex >= 0 && picIndex < catalogue.PictureCount();
}

}  // namespace

void RemovePictureFromResults(Catalogue& catalogue, int picIndex)
{
    TPicturePairs& pairs = catalogue.PairList;
    std::erase_if(pairs, [picIndex](const TPicturePair& pair) {
        return pair.PicIndex1 == picIndex || pair.PicIndex2 == picIndex;
    });
    pairs.shrink_to_fit();
}

void RemovePicturesFromResults(Catalogue& catalogue, const std::vector<int>& picIndices)
{
    // One flag per picture makes a pair cost two look-ups however many pictures go; a repeated
    // index sets the same flag again.
    std::vector<bool> removed(static_cast<std::size_t>(catalogue.PictureCount()));
    for (const int picIndex : picIndices) {
        if (IsPictureIndex(catalogue, picIndex))
            removed[picIndex] = true;
    }
    std::erase_if(catalogue.PairList,
                  [&removed](const TPicturePair& pair) { return removed[pair.PicIndex1] || removed[pair.PicIndex2]; });
    catalogue.PairList.shrink_to_fit();
}

CataloguedFileState CheckCataloguedFile(const Catalogue& catalogue, int picIndex)
{
    struct stat info {};
    if (!IsPictureIndex(catalogue, picIndex))
        return CataloguedFileState::Missing;
    // stat follows symbolic links, so a link is judged by its target. Any failure counts as
    // Missing, a denied directory included.
    if (::stat(catalogue.FullPath(picIndex).c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return CataloguedFileState::Missing;
    return IdentityOf(info) == catalogue.PicList[picIndex].Identity ? CataloguedFileState::Unchanged
                                                                    : CataloguedFileState::Changed;
}

int SelectionAfterRemoval(int selectedRowBefore, int pairCount)
{
    if (pairCount <= 0)
        return -1;
    // With row 7 selected and 5 pairs left, min(7, 4) selects row 4; a -1 stays -1.
    return std::min(selectedRowBefore, pairCount - 1);
}

std::optional<Error> DeletePicture(Catalogue& catalogue, int picIndex)
{
    if (!IsPictureIndex(catalogue, picIndex))
        return Error(ErrorKind::NotInResults);
    if (std::optional<Error> error = DeleteFilePermanently(catalogue.FullPath(picIndex)))
        return error;
    RemovePictureFromResults(catalogue, picIndex);
    return std::nullopt;
}

}  // namespace orvanel
