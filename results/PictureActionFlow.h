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

// The dialogs an action may open, and how a move's file operation runs. Texts
// use "\n\r" line breaks.
struct FileActionPrompts {
    std::function<void(const std::string& message)> showError;
    std::function<void(const std::string& message)> showInformation;
    std::function<bool(const std::string& question)> confirm;  // true for Yes
    // The folder picker with `caption`; no value when the user cancelled.
    std::function<std::optional<std::string>(const std::string& caption)> pickFolder;
    // MoveFileNoReplace on the calling thread when empty.
    FileMove moveFile;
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
// Otherwise: delete asks first and removes the file for good; move asks for a
// folder and moves the file there under its name, never replacing a file. On
// success the picture's pairs leave the results (a move also says so); on
// failure the error code is shown and the catalogue is unchanged.
FileActionOutcome DeleteSelectedPicture(Catalogue& catalogue, int selectedRow, PairSide side,
                                        const FileActionPrompts& prompts);
FileActionOutcome MoveSelectedPicture(Catalogue& catalogue, int selectedRow, PairSide side,
                                      const FileActionPrompts& prompts);

// The full path that the open, browse and reveal actions of `side` act on, or
// no value when `selectedRow` holds no pair.
std::optional<std::string> SelectedPicturePath(const Catalogue& catalogue, int selectedRow, PairSide side);

}  // namespace orvanel
