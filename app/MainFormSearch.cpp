// The search as the window runs it: the checks before it, the worker that runs
// it, the elapsed time while it runs, and the summary after it.

#include "MainForm.h"

#include "FileSizeText.h"
#include "NumberText.h"
#include "ResultListView.h"
#include "SearchTexts.h"
#include "SearchWorker.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace orvanel {

void TMainForm::StartButtonClick()
{
    // While a search runs (also after a stop was asked for and until it has
    // ended) the button only asks it to stop.
    if (searchWorker_->IsRunning())
        catalogue_.SearchStopped = true;
    else
        RunSearch();
}

void TMainForm::RunSearch()
{
    if (DirectoriesListBox->count() == 0) {
        ShowMessage(MessageKind::Error, tr("Please, add one or more directories to search."));
        catalogue_.SearchStopped = true;
        return;
    }
    if (!catalogue_.AnyFileTypeChosen()) {
        ShowMessage(MessageKind::Error, tr("From Settings menu, please, choose one or more file types to search."));
        catalogue_.SearchStopped = true;
        return;
    }

    EnterSearchMode();
    catalogue_.SearchStopped = false;
    searchStartTick_ = TickCount();
    catalogue_.SearchStartTick = searchStartTick_;
    Timer1->start();
    ClearSearchResults();
    // The search works on the rows as they are now; rows dropped meanwhile wait
    // for the next search.
    searchWorker_->Start(FolderRowsForSearch());
}

void TMainForm::Timer1Timer()
{
    if (!catalogue_.SearchStopped)
        TimeLabel->setText(QString::fromStdString(ElapsedCaption(TickCount() - searchStartTick_)));
}

void TMainForm::SearchFinished(const SearchResult& result)
{
    WriteSummaryLabels(result);
    ShowSearchResults();

    Timer1->stop();
    const bool interrupted = catalogue_.SearchStopped;
    EnterIdleMode();
    // A window that is closing does not report the search it cut short.
    if (!closeRequested_)
        ShowMessage(MessageKind::Information, SummaryMessage(interrupted));
    catalogue_.SearchStopped = true;

    if (closeRequested_) {
        close();
        return;
    }
    if (result.failure) {
        ShowMessage(MessageKind::Error, QString::fromStdString(*result.failure));
        return;
    }
    if (catalogue_.PairCount() > 0) {
        ListView1->selectPairRow(0);
        ListView1Click();
    }
}

void TMainForm::WriteSummaryLabels(const SearchResult& result)
{
    const std::string groupSeparator = LocaleFormat.groupSeparator().toStdString();
    DuplicatesFoundLabel->setText(tr("Duplicates found: ") +
                                  QString::fromStdString(FormatWholeNumber(result.pairsFound, groupSeparator)));
    DuplicatesFoundLabel->adjustSize();
    const std::string decimalSeparator = LocaleFormat.decimalPoint().toStdString();
    DiskUsageLabel->setText(tr("Disk Space Usage: ") +
                            QString::fromStdString(FormatFileSize(catalogue_.DiskUsageTotal, decimalSeparator)));
    DiskUsageLabel->adjustSize();
    ScannedCountLabel->setText(tr("Files scanned: ") +
                               QString::fromStdString(FormatWholeNumber(result.picturesReached, groupSeparator)));
    ScannedCountLabel->adjustSize();
}

QString TMainForm::SummaryMessage(bool interrupted) const
{
    return QString::fromStdString(SearchSummaryMessage(interrupted, FilesCountLabel->text().toStdString(),
                                                       CurrentDuplicatesFoundLabel->text().toStdString(),
                                                       TimeLabel->text().toStdString()));
}

}  // namespace orvanel
