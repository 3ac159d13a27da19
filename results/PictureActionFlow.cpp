/*
 * Runs a delete or move on one picture of the selected pair and tells the window what to refresh.
 * Row and side lead to a picture index, and the file is checked against the catalogue before any
 * question and again after the answer. Delete runs in one call. A move is split in two: the plan
 * is made first, the caller moves the file, and FinishMove then updates the catalogue and reports.
 */
#include "results/PictureActionFlow.h"

#include "results/FileActionTexts.h"
#include "engine/fileactions/PictureFileActions.h"

namespace orvanel {

namespace {

// The picture that `side` of the selected row shows, or -1 without one.
int SelectedPicture(const Catalogue& catalogue, int selectedRow, PairSide side)
{
    // The row is held against both the pair count and the list's real size, because the indexing
    // below is unchecked.
    if (selectedRow < 0 || selectedRow >= catalogue.PairCount() ||
        static_cast<std::size_t>(selectedRow) >= catalogue.PairList.size())
        return -1;
    return PictureOnSide(catalogue.PairList[selectedRow], side);
}

// The selected picture of `side` when its file is still the one the search
// found; a file that has gone or been replaced is reported and gives -1. Asked
// again after each question to the user, which may take any time.
int PictureToActOn(const Catalogue& catalogue, int selectedRow, PairSide side, const FileActionPrompts& prompts)
{
    const int picture = SelectedPicture(catalogue, selectedRow, side);
    if (picture < 0)
        return -1;
    const std::string& fileName = catalogue.PicList[picture].FileName;
    switch (CheckCataloguedFile(catalogue, picture)) {
    case CataloguedFileState::Unchanged:
        return picture;
    case CataloguedFileState::Missing:
        prompts.showError(CannotFindFileMessage(fileName));
        return -1;
    case CataloguedFileState::Changed:
        prompts.showError(FileChangedMessage(fileName));
        return -1;
    }
    // Reached only if the state is none of the listed values; such a picture is not acted on.
    return -1;
}

FileActionOutcome Refreshed(const Catalogue& catalogue, int selectedRow)
{
    // The pair count is read after the operation, so the row to select is worked out for the list
    // as it now stands.
    return {true, SelectionAfterRemoval(selectedRow, catalogue.PairCount())};
}

}  // namespace

int PictureOnSide(const TPicturePair& pair, PairSide side)
{
    return side == PairSide::Left ? pair.PicIndex1 : pair.PicIndex2;
}

std::optional<std::string> SelectedPicturePath(const Catalogue& catalogue, int selectedRow, PairSide side)
{
    const int picture = SelectedPicture(catalogue, selectedRow, side);
    if (picture < 0)
        return std::nullopt;
    return catalogue.FullPath(picture);
}

FileActionOutcome DeleteSelectedPicture(Catalogue& catalogue, int selectedRow, PairSide side,
                                        const FileActionPrompts& prompts)
{
    const int picture = PictureToActOn(catalogue, selectedRow, side, prompts);
    if (picture < 0)
        return {};
    const std::string fileName = catalogue.PicList[picture].FileName;
    // The second check runs only after a Yes, and shows its own message if the file changed while
    // the question was open.
    if (!prompts.confirm(DeleteConfirmationMessage(fileName)) ||
        PictureToActOn(catalogue, selectedRow, side, prompts) < 0)
        return {};
    // A failed deletion also goes on to the refresh below; only the early returns above leave the
    // window alone.
    if (const std::optional<Error> error = DeletePicture(catalogue, picture))
        prompts.showError(UserMessage(*error));
    return Refreshed(catalogue, selectedRow);
}

std::optional<ChosenMove> PlanMoveOfSelectedPicture(const Catalogue& catalogue, int selectedRow, PairSide side,
                                                    const FileActionPrompts& prompts)
{
    const int picture = PictureToActOn(catalogue, selectedRow, side, prompts);
    if (picture < 0)
        return std::nullopt;
    const std::string& fileName = catalogue.PicList[picture].FileName;
    const std::optional<std::string> folder = prompts.pickFolder(MoveFolderDialogCaption(fileName));
    if (!folder || PictureToActOn(catalogue, selectedRow, side, prompts) < 0)
        return std::nullopt;
    // Both paths are held as strings in the result, so the file operation can run without touching
    // the catalogue.
    return ChosenMove{picture, catalogue.FullPath(picture), MoveTargetPath(*folder, fileName)};
}

FileActionOutcome FinishMove(Catalogue& catalogue, int selectedRow, const ChosenMove& move,
                             const std::optional<Error>& moveError, const FileActionPrompts& prompts)
{
    if (moveError) {
        prompts.showError(UserMessage(*moveError));
    } else {
        // The name is read by the same index after the removal, so this relies on PicList keeping
        // its numbering.
        RemovePictureFromResults(catalogue, move.picture);
        prompts.showInformation(MovedSuccessfullyMessage(catalogue.PicList[move.picture].FileName));
    }
    return Refreshed(catalogue, selectedRow);
}

}  // namespace orvanel
