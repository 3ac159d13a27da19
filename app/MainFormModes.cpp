// The window's two modes, its resizing and closing, and the menu items that
// lead to the dialogs and the web site.

#include "app/MainForm.h"

#include "dialogs/AboutUnit.h"
#include "app/PanelWidgets.h"
#include "dialogs/ProductInfo.h"
#include "results/widgets/ResultListView.h"
#include "app/SearchWorker.h"
#include "dialogs/SettingsUnit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

namespace orvanel {
namespace {

// Both mode switches end with this pause.
constexpr unsigned long ModeSwitchPauseMs = 100;

}  // namespace

// The one list that ShowBusy and both mode switches share, so whatever a search disables is
// enabled again afterwards. StartButton and the picture controls are left out because the callers
// treat them separately: StartButton must stay usable during a search, when it stops it.
std::vector<QWidget*> TMainForm::ControlsLockedDuringSearch() const
{
    std::vector<QWidget*> controls = {DirectoriesListBox, AddFolderButton,      RemoveFolderButton,
                                      MoveFolderUpButton, MoveFolderDownButton, ClearDirectoriesButton,
                                      SwapImagesButton};
    for (const PreviewSide& side : previewSides_)
        for (QToolButton* button : side.FileButtons())
            controls.push_back(button);
    // UpdateFileButtons reads this list's enabled state as its sign that no search runs, so it has
    // to stay among the locked controls.
    controls.push_back(ListView1);
    return controls;
}

// Locks the window with true and undoes that with false. Each control's state is recorded before
// it is disabled, so a file button that was already off stays off afterwards. Calls must pair up,
// not nest: a second true would record the controls as disabled, and on restoring, those later
// entries would win.
void TMainForm::ShowBusy(bool busy)
{
    if (!busy) {
        QApplication::restoreOverrideCursor();
        StartSearch1->setEnabled(true);
        for (const auto& [control, enabled] : lockedWhileBusy_)
            control->setEnabled(enabled);
        lockedWhileBusy_.clear();
        UpdateCleanupActions();
        return;
    }
    std::vector<QWidget*> controls = ControlsLockedDuringSearch();
    controls.push_back(StartButton);
    for (const PreviewSide& side : previewSides_)
        controls.push_back(side.PictureControl());
    for (QWidget* control : controls) {
        lockedWhileBusy_.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
    StartSearch1->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    UpdateCleanupActions();
}

void TMainForm::EnterSearchMode()
{
    for (QWidget* control : ControlsLockedDuringSearch())
        control->setEnabled(false);
    Settings1->setEnabled(false);
    About1->setEnabled(false);
    CleanUpDuplicates1->setEnabled(false);
    UndoCleanUp1->setEnabled(false);
    ScannedCountLabel->setText(tr("Files scanned: 0"));
    ScannedCountLabel->adjustSize();
    DuplicatesFoundLabel->setText(tr("Duplicates found: 0"));
    DuplicatesFoundLabel->adjustSize();
    // Also stops the selection timer and cancels a pending load, so no picture from the old
    // results turns up during the search.
    ShowNoPair();
    StartButton->setText(tr("Stop Search"));
    StartSearch1->setText(tr("&Stop Search"));
    for (PreviewSide& side : previewSides_)
        side.PictureControl()->setEnabled(false);
    SetSearchPanelHeight(CentralPanel->height());
    // Reset before the captions are built from it. EnterIdleMode leaves it alone, because
    // SearchFinished still needs the counts for its summary.
    shown_ = {};
    ShowProgressCaptions();
    // Blocks the window's thread. RunSearch takes its start tick after this returns, so the pause
    // is not counted as search time.
    QThread::msleep(ModeSwitchPauseMs);
}

void TMainForm::EnterIdleMode()
{
    for (QWidget* control : ControlsLockedDuringSearch())
        control->setEnabled(true);
    Settings1->setEnabled(true);
    About1->setEnabled(true);
    StartButton->setText(tr("Start Search"));
    StartSearch1->setText(tr("&Start Search"));
    for (PreviewSide& side : previewSides_)
        side.PictureControl()->setEnabled(true);
    // The loop above enabled every file button; this turns off those whose side doesn't show the
    // selected pair's picture. It must come after ListView1 is enabled.
    UpdateFileButtons();
    UpdateCleanupActions();
    SetSearchPanelHeight(0);
    QThread::msleep(ModeSwitchPauseMs);
}

void TMainForm::CentralPanelResize()
{
    // Keeps the progress labels in the middle while a search runs.
    if (!searchWorker_->IsSearching())
        return;
    SetSearchPanelHeight(CentralPanel->height());
    // With a panel height of 400 the three labels land at 136, 168 and 200.
    FilesCountLabel->move(FilesCountLabel->x(), SearchPanel->height() / 2 - 64);
    CurrentDuplicatesFoundLabel->move(CurrentDuplicatesFoundLabel->x(), FilesCountLabel->y() + 32);
    TimeLabel->move(TimeLabel->x(), CurrentDuplicatesFoundLabel->y() + 32);
}

// Closing may take two passes: a refused close sets closeRequested_, and when a search ends
// SearchFinished sees that flag and calls close() again, which comes back here.
void TMainForm::closeEvent(QCloseEvent* event)
{
    if (IsBusy()) {
        // The work's result still has to reach the results: close after it.
        closeRequested_ = true;
        event->ignore();
        return;
    }
    ClearSearchResults();
    searchWorker_->RequestStop();
    if (searchWorker_->IsRunning()) {
        // The catalogue still belongs to the search: close when it has ended.
        closeRequested_ = true;
        event->ignore();
        return;
    }
    catalogue_ = {};
    event->accept();
}

void TMainForm::Exit1Click()
{
    close();
}

void TMainForm::Settings1Click()
{
    SettingsForm->exec();
}

void TMainForm::About1Click()
{
    AboutForm->exec();
}

void TMainForm::Visitprogramswebsite1Click()
{
    QDesktopServices::openUrl(ProductWebPageUrl());
}

}  // namespace orvanel
