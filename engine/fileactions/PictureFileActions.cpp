#include "PictureFileActions.h"

#include "FileActions.h"
#include "FolderScanner.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

namespace orvanel {

namespace {

void CheckPictureIndex(const Catalogue& catalogue, int picIndex)
{
    if (picIndex < 0 || static_cast<std::size_t>(picIndex) >= catalogue.PicList.size())
        throw std::out_of_range("no picture " + std::to_string(picIndex) + " in the catalogue");
}

}  // namespace

void RemovePictureFromResults(Catalogue& catalogue, int picIndex)
{
    CheckPictureIndex(catalogue, picIndex);
    TPicturePairs& pairs = catalogue.PairList;
    std::erase_if(pairs, [picIndex](const TPicturePair& pair) {
        return pair.PicIndex1 == picIndex || pair.PicIndex2 == picIndex;
    });
    pairs.shrink_to_fit();
}

CataloguedFileState CheckCataloguedFile(const Catalogue& catalogue, int picIndex)
{
    CheckPictureIndex(catalogue, picIndex);
    struct stat info {};
    if (::stat(catalogue.FullPath(picIndex).c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return CataloguedFileState::Missing;
    return IdentityOf(info) == catalogue.PicList[picIndex].Identity ? CataloguedFileState::Unchanged
                                                                    : CataloguedFileState::Changed;
}

int SelectionAfterRemoval(int selectedRowBefore, int pairCount)
{
    if (pairCount <= 0)
        return -1;
    return std::min(selectedRowBefore, pairCount - 1);
}

int DeletePicture(Catalogue& catalogue, int picIndex)
{
    CheckPictureIndex(catalogue, picIndex);
    const int error = DeleteFilePermanently(catalogue.FullPath(picIndex));
    if (error == 0)
        RemovePictureFromResults(catalogue, picIndex);
    return error;
}

int MovePicture(Catalogue& catalogue, int picIndex, const std::string& targetFolder)
{
    CheckPictureIndex(catalogue, picIndex);
    const TPicInfo& picture = catalogue.PicList[picIndex];
    const int error = MoveFileNoReplace(catalogue.FullPath(picture), MoveTargetPath(targetFolder, picture.FileName));
    if (error == 0)
        RemovePictureFromResults(catalogue, picIndex);
    return error;
}

}  // namespace orvanel
