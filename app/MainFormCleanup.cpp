// Cleaning up whole groups of similar pictures: the dialog that plans it, the
// run off the window's thread, and Undo Last Clean-Up.

#include "app/MainForm.h"

#include "app/PanelWidgets.h"
#include "app/SearchWorker.h"
#include "cleanup/CleanupDialog.h"
#include "cleanup/CleanupJob.h"
#include "cleanup/CleanupProgressDialog.h"
#include "cleanup/CleanupTexts.h"
#include "dialogs/FolderDialog.h"
#include "engine/fileactions/PictureFileActions.h"
#include "results/PairListModel.h"
#include "results/widgets/ResultListView.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

namespace orvanel {

void TMainForm::UpdateCleanupActions()
{
    const bool idle = searchWorker_->SearchStopped && !moving_;
    CleanUpDuplicates1->setEnabled(idle && catalogue_.PairCount() > 0);
    UndoCleanUp1->setEnabled(idle && !lastCleanup_.empty());
}

void TMainForm::LockForFileWork(bool locked)
{
    if (locked) {
        std::vector<QWidget*> controls = ControlsLockedDuringSearch();
        controls.insert(controls.end(), {StartButton, LeftImage, RightImage});
        for (QWidget* control : controls) {
            lockedControls_.emplace_back(control, control->isEnabled());
            control->setEnabled(false);
        }
        StartSearch1->setEnabled(false);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
        StartSearch1->setEnabled(true);
        for (const auto& [control, enabled] : lockedControls_)
            control->setEnabled(enabled);
        lockedControls_.clear();
    }
    moving_ = locked;
    UpdateCleanupActions();
}

void TMainForm::CleanUpDuplicates1Click()
{
    if (moving_ || !searchWorker_->SearchStopped || catalogue_.PairCount() == 0)
        return;
    const auto pickFolder = [this]() -> std::optional<std::string> {
        AddFolderDialog->SetCaption(tr("Move the files to the selected folder"));
        if (!AddFolderDialog->Execute())
            return std::nullopt;
        return AddFolderDialog->DirectoryPath();
    };
    CleanupDialog dialog(catalogue_, FolderRowsForSearch(), pickFolder, this);
    connect(&dialog, &CleanupDialog::PairRequested, this, [this](int pairRow) {
        ListView1->selectPairRow(pairRow);
        ListView1Click();
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    CleanupPlan plan = dialog.ChosenPlan();
    if (plan.moves.empty())
        return;

    LockForFileWork(true);
    auto* progress = new CleanupProgressDialog(this);
    auto* job = new CleanupJob(this);
    connect(job, &CleanupJob::Progress, progress, &CleanupProgressDialog::ShowProgress);
    connect(progress, &CleanupProgressDialog::CancelRequested, job, &CleanupJob::Cancel);
    connect(job, &CleanupJob::Finished, this, [this, job, progress](const CleanupReport& report) {
        progress->deleteLater();
        job->deleteLater();
        FinishCleanup(report);
    });
    progress->open();
    job->Start(catalogue_, std::move(plan), dialog.ChosenDestination());
}

void TMainForm::FinishCleanup(const CleanupReport& report)
{
    // The moved pictures leave the results as after a single move.
    const int selected = SelectedPairRow();
    ListView1->setUpdatesEnabled(false);
    RemovePicturesFromResults(catalogue_, report.MovedPictures());
    PairModel->resetToPairCount();
    ListView1->selectPairRow(SelectionAfterRemoval(selected, catalogue_.PairCount()));
    ListView1->setUpdatesEnabled(true);
    lastCleanup_ = report.moved;
    LockForFileWork(false);
    EnterIdleMode();
    ListView1Click();
    ShowMessage(report.skipped.empty() ? MessageKind::Information : MessageKind::Error, CleanupSummaryText(report));
    if (closeRequested_)
        close();
}

void TMainForm::UndoCleanUp1Click()
{
    if (moving_ || !searchWorker_->SearchStopped || lastCleanup_.empty())
        return;
    LockForFileWork(true);
    QtConcurrent::run([journal = std::move(lastCleanup_)] {
        return UndoCleanup(journal);
    }).then(this, [this](const UndoReport& report) {
        LockForFileWork(false);
        ShowMessage(report.problems.empty() ? MessageKind::Information : MessageKind::Error, UndoSummaryText(report));
        if (closeRequested_)
            close();
    });
    lastCleanup_.clear();
}

}  // namespace orvanel
