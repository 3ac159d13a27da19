// Moving, deleting and revealing the file on one side of the selected pair.

#include "app/MainForm.h"

#include "dialogs/FolderDialog.h"
#include "engine/errors/Error.h"
#include "engine/fileactions/FileActions.h"
#include "results/PairListModel.h"
#include "results/widgets/DesktopHandoff.h"
#include "results/widgets/ResultListView.h"

#include <QScopeGuard>

#include <exception>
#include <optional>
#include <utility>

namespace orvanel {

FileActionPrompts TMainForm::FileActionDialogs()
{
    FileActionPrompts prompts;
    prompts.showError = [this](const std::string& text) {
        ShowMessage(MessageKind::Error, QString::fromStdString(text));
    };
    prompts.showInformation = [this](const std::string& text) {
        ShowMessage(MessageKind::Information, QString::fromStdString(text));
    };
    prompts.confirm = [this](const std::string& question) { return AskQuestion(QString::fromStdString(question)); };
    // The folder list's picker: after a move it opens at the folder chosen last.
    prompts.pickFolder = [this](const std::string& caption) -> std::optional<std::string> {
        AddFolderDialog->SetCaption(QString::fromStdString(caption));
        if (!AddFolderDialog->Execute())
            return std::nullopt;
        return AddFolderDialog->DirectoryPath();
    };
    return prompts;
}

void TMainForm::ApplyFileAction(const std::function<FileActionOutcome()>& action)
{
    const int selected = SelectedPairRow();
    // The list paints nothing while its pairs may be changing, until the
    // refresh below has matched its rows to them again.
    ListView1->setUpdatesEnabled(false);
    const auto paintAgain = qScopeGuard([this] { ListView1->setUpdatesEnabled(true); });

    FileActionOutcome outcome;
    QString failure;
    try {
        outcome = action();
    } catch (const std::exception& error) {
        // Whatever got done, the list is matched to the pairs as they are now.
        outcome = {true, SelectionAfterRemoval(selected, catalogue_.PairCount())};
        failure = QString::fromStdString(UserMessage(Error(ErrorKind::ActionFailed, error.what())));
    }
    if (!outcome.refresh)
        return;
    PairModel->resetToPairCount();
    ListView1->selectPairRow(outcome.selectRow);
    ListView1->setUpdatesEnabled(true);
    if (!failure.isEmpty())
        ShowMessage(MessageKind::Error, failure);
    EnterIdleMode();
    ListView1Click();
}

void TMainForm::MoveImageButtonClick(PairSide side)
{
    // One piece of file work at a time.
    if (IsBusy() || PictureToActOn(side) < 0)
        return;
    const int selected = SelectedPairRow();
    const std::optional<ChosenMove> move = PlanMoveOfSelectedPicture(catalogue_, selected, side, FileActionDialogs());
    if (!move)
        return;

    // A move across file systems copies the whole file: it runs off the
    // window's thread, and `side`'s caption says so meanwhile.
    const QString shownCaption = Side(side).Caption();
    Side(side).SetCaption(tr("Moving..."));
    busyWork_.Run(
        [probe = moveProbe_, source = move->source, target = move->target]() -> std::optional<Error> {
            if (probe)
                probe();
            try {
                return MoveFileNoReplace(source, target);
            } catch (const std::exception& error) {
                return Error(ErrorKind::ActionFailed, error.what());
            }
        },
        [this, side, selected, shownCaption, move = *move](const std::optional<Error>& error) {
            Side(side).SetCaption(shownCaption);
            ApplyFileAction([&] { return FinishMove(catalogue_, selected, move, error, FileActionDialogs()); });
        });
}

void TMainForm::DeleteImageButtonClick(PairSide side)
{
    if (IsBusy() || PictureToActOn(side) < 0)
        return;
    const int selected = SelectedPairRow();
    ApplyFileAction([&] { return DeleteSelectedPicture(catalogue_, selected, side, FileActionDialogs()); });
}

void TMainForm::BrowseImageButtonClick(PairSide side)
{
    // No existence check: the file manager shows the folder either way.
    const int picture = PictureToActOn(side);
    if (picture < 0)
        return;
    const std::string path = catalogue_.FullPath(picture);
    RevealInFileManager(path, this, [this, path] {
        ShowMessage(MessageKind::Information,
                    tr("The desktop has no file manager to show this file:\n\r") + QString::fromStdString(path));
    });
}

}  // namespace orvanel
