// Cleaning up whole groups of similar pictures: the dialog that plans it, the
// run off the window's thread, and Undo Last Clean-Up.

#include "app/MainForm.h"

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

#include <utility>

namespace orvanel {

void TMainForm::UpdateCleanupActions()
{
    const bool idle = !searchWorker_->IsRunning() && !IsBusy();
    CleanUpDuplicates1->setEnabled(idle && catalogue_.PairCount() > 0);
    UndoCleanUp1->setEnabled(idle && !lastCleanup_.empty());
}

void TMainForm::CleanUpDuplicates1Click()
{
    if (IsBusy() || searchWorker_->IsRunning() || catalogue_.PairCount() == 0)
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

    auto* progress = new CleanupProgressDialog(this);
    auto* job = new CleanupJob(this);
    connect(job, &CleanupJob::Progress, progress, &CleanupProgressDialog::ShowProgress);
    connect(progress, &CleanupProgressDialog::CancelRequested, job, &CleanupJob::Cancel);
    progress->open();
    busyWork_.Run(job->Run(catalogue_, std::move(plan), dialog.ChosenDestination()),
                  [this, job, progress](CleanupReport report) {
                      progress->deleteLater();
                      job->deleteLater();
                      FinishCleanup(std::move(report));
                  });
}

void TMainForm::FinishCleanup(CleanupReport report)
{
    // The moved pictures leave the results as after a single move, in one
    // reset of the list. The window never left idle mode (the busy state only
    // locked it), so there is no mode switch and none of its pause: the
    // window stays responsive however many pairs go.
    const int selected = SelectedPairRow();
    ListView1->setUpdatesEnabled(false);
    RemovePicturesFromResults(catalogue_, report.MovedPictures());
    PairModel->resetToPairCount();
    ListView1->selectPairRow(SelectionAfterRemoval(selected, catalogue_.PairCount()));
    ListView1->setUpdatesEnabled(true);
    const QString summary = CleanupSummaryText(report);
    const bool allMoved = report.skipped.empty();
    lastCleanup_ = std::move(report.moved);
    UpdateFileButtons();
    UpdateCleanupActions();
    ListView1Click();
    ShowMessage(allMoved ? MessageKind::Information : MessageKind::Error, summary);
}

void TMainForm::UndoCleanUp1Click()
{
    if (IsBusy() || searchWorker_->IsRunning() || lastCleanup_.empty())
        return;
    busyWork_.Run([journal = std::exchange(lastCleanup_, {})] { return UndoCleanup(journal); },
                  [this](const UndoReport& report) {
                      ShowMessage(report.problems.empty() ? MessageKind::Information : MessageKind::Error,
                                  UndoSummaryText(report));
                  });
}

}  // namespace orvanel
