#pragma once
// The move and delete buttons under the preview, from the click to the point
// where the window refreshes its list: which picture, the checks, the
// questions, the file operation, the messages and the row to select after.
// The window supplies the dialogs and does the refresh itself.
//
// Threading: GUI thread (the prompts are modal dialogs); the catalogue must
// not be in use elsewhere, as for RemovePictureFromResults.

#include "engine/catalogue/Catalogue.h"
#include "engine/fileactions/PictureFileActions.h"

#include <functional>
#include <optional>
#include <string>

namespace orvanel {

// The left side shows a pair's `PicIndex1`, the right side its `PicIndex2`.
enum class PairSide { Left, Right };
int PictureOnSide(const TPicturePair& pair, PairSide side);

// The dialogs an action may open. Texts use "\n\r" line breaks.
struct FileActionPrompts {
    std::function<void(const std::string& message)> showError;
    std::function<void(const std::string& message)> showInformation;
    std::function<bool(const std::string& question)> confirm;  // true for Yes
    // The folder picker with `caption`; no value when the user cancelled.
    std::function<std::optional<std::string>(const std::string& caption)> pickFolder;
};

// What the window does after an action.
struct FileActionOutcome {
    // The file operation was attempted: set the list's row count to the pairs
    // (PairListModel::resetToPairCount), select `selectRow` (-1: none), enter
    // idle mode and show the selected pair. When false, nothing changed and
    // nothing is refreshed.
    bool refresh = false;
    int selectRow = -1;
};

// `selectedRow` is the list's selected row (-1 for none). With no row, or no
// pairs, nothing happens. A file that is gone is reported and nothing changes.
// Otherwise delete asks first and removes the file for good; on success the
// picture's pairs leave the results, on failure the error code is shown and
// the catalogue is unchanged.
FileActionOutcome DeleteSelectedPicture(Catalogue& catalogue, int selectedRow, PairSide side,
                                        const FileActionPrompts& prompts);

// A move the user asked for, up to its file operation: MoveFileNoReplace from
// `source` to `target`, which needs nothing else and may run on any thread (a
// move across file systems copies the whole file).
struct ChosenMove {
    int picture = -1;
    std::string source;
    std::string target;  // in the chosen folder, under the file's own name
};

// The move button before the file operation: the same checks as delete, then
// the folder picker, and the checks again. No value when nothing is to be
// moved (the reason was shown where there is one).
std::optional<ChosenMove> PlanMoveOfSelectedPicture(const Catalogue& catalogue, int selectedRow, PairSide side,
                                                    const FileActionPrompts& prompts);
// The move button after the file operation ended with `moveError`: on success
// the picture's pairs leave the results and the move is reported; on failure
// the error code is shown and the catalogue is unchanged. `selectedRow` is
// the row selected when the move was planned.
FileActionOutcome FinishMove(Catalogue& catalogue, int selectedRow, const ChosenMove& move,
                             const std::optional<Error>& moveError, const FileActionPrompts& prompts);

// The full path that the open, browse and reveal actions of `side` act on, or
// no value when `selectedRow` holds no pair.
std::optional<std::string> SelectedPicturePath(const Catalogue& catalogue, int selectedRow, PairSide side);

}  // namespace orvanel
