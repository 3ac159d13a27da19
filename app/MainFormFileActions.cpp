// Moving, deleting and revealing the file on one side of the selected pair.

#include "app/MainForm.h"

#include "results/widgets/DesktopHandoff.h"
#include "dialogs/FolderDialog.h"
#include "results/PairListModel.h"
#include "engine/errors/Error.h"
#include "engine/fileactions/PictureFileActions.h"
#include "results/widgets/ResultListView.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QScopeGuard>

#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace orvanel {

FileActionPrompts TMainForm::FileActionDialogs(PairSide side)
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
    prompts.moveFile = [this, side](const std::string& source, const std::string& target) {
        return MoveFileOffTheWindowsThread(side, source, target);
    };
    return prompts;
}

std::optional<Error> TMainForm::MoveFileOffTheWindowsThread(PairSide side, const std::string& source,
                                                            const std::string& target)
{
    moving_ = true;
    std::vector<QWidget*> controls = ControlsLockedDuringSearch();
    controls.push_back(StartButton);
    for (const PreviewSide& preview : previewSides_)
        controls.push_back(preview.PictureControl());
    std::vector<std::pair<QWidget*, bool>> locked;
    for (QWidget* control : controls) {
        locked.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
    StartSearch1->setEnabled(false);
    const QString shownCaption = Side(side).Caption();
    Side(side).SetCaption(tr("Moving..."));
    QApplication::setOverrideCursor(Qt::BusyCursor);

    // The result comes back through the window's event queue, which the loop
    // below keeps serving: painting, timers, and the close request kept for later.
    QEventLoop waiting;
    std::optional<Error> result;
    std::exception_ptr failure;
    std::thread mover([&] {
        if (moveProbe_)
            moveProbe_();
        std::optional<Error> error;
        try {
            error = MoveFileNoReplace(source, target);
        } catch (...) {
            failure = std::current_exception();  // rethrown on the window's thread below
        }
        QMetaObject::invokeMethod(
            &waiting,
            [&waiting, &result, error] {
                result = error;
                waiting.quit();
            },
            Qt::QueuedConnection);
    });
    waiting.exec();
    mover.join();

    QApplication::restoreOverrideCursor();
    Side(side).SetCaption(shownCaption);
    StartSearch1->setEnabled(true);
    for (const auto& [control, enabled] : locked)
        control->setEnabled(enabled);
    moving_ = false;
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

void TMainForm::RunFileAction(FileActionOutcome (*action)(Catalogue&, int, PairSide, const FileActionPrompts&),
                              PairSide side)
{
    // One action at a time: a move's file operation lets the window's events run.
    if (moving_ || PictureToActOn(side) < 0)
        return;
    const int selected = SelectedPairRow();
    // The list paints nothing while its pairs may be changing, until the
    // refresh below has matched its rows to them again.
    ListView1->setUpdatesEnabled(false);
    const auto paintAgain = qScopeGuard([this] { ListView1->setUpdatesEnabled(true); });

    FileActionOutcome outcome;
    QString failure;
    try {
        outcome = action(catalogue_, selected, side, FileActionDialogs(side));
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
    if (closeRequested_)
        close();  // asked for while the file was moving
}

void TMainForm::MoveImageButtonClick(PairSide side)
{
    RunFileAction(&MoveSelectedPicture, side);
}

void TMainForm::DeleteImageButtonClick(PairSide side)
{
    RunFileAction(&DeleteSelectedPicture, side);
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
