// The search as the window runs it: the checks before it, the worker that runs
// it, its progress and elapsed time while it runs, and the summary after it.

#include "app/MainForm.h"

#include "engine/search/ElapsedTime.h"
#include "engine/errors/Error.h"
#include "engine/errors/MessageText.h"
#include "results/NumberText.h"
#include "results/widgets/ResultListView.h"
#include "app/SearchWorker.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <cctype>

namespace orvanel {

void TMainForm::StartButtonClick()
{
    // While a search runs (also after a stop was asked for and until it has
    // ended) the button only asks it to stop.
    if (searchWorker_->IsRunning())
        searchWorker_->RequestStop();
    else
        RunSearch();
}

void TMainForm::RunSearch()
{
    if (DirectoriesListBox->count() == 0) {
        ShowMessage(MessageKind::Error, tr("Please, add one or more directories to search."));
        return;
    }
    if (!fileTypes_.AnyChosen()) {
        ShowMessage(MessageKind::Error, tr("From Settings menu, please, choose one or more file types to search."));
        return;
    }

    EnterSearchMode();
    searchStartTick_ = TickCount();
    Timer1->start();
    ClearSearchResults();
    catalogue_ = {};
    // The search works on the rows as they are now; rows dropped meanwhile wait
    // for the next search.
    const bool useCache = cacheChoice_.Use && cacheFile_;
    searchWorker_->Start({FolderRowsForSearch(), fileTypes_, trashFolders_}, useCache ? *cacheFile_ : std::string());
}

void TMainForm::Timer1Timer()
{
    if (!searchWorker_->IsSearching())
        return;
    shown_.elapsedMs = TickCount() - searchStartTick_;
    TimeLabel->setText(QString::fromStdString(ElapsedCaption(shown_)));
}

void TMainForm::ShowPicturesCounted(int reached, int total)
{
    shown_.reached = reached;
    shown_.total = total;
    FilesCountLabel->setText(QString::fromStdString(FilesCountCaption(shown_)));
}

void TMainForm::ShowPairsFound(int count)
{
    shown_.pairs = count;
    CurrentDuplicatesFoundLabel->setText(QString::fromStdString(DuplicatesFoundCaption(shown_)));
}

void TMainForm::ShowProgressCaptions()
{
    FilesCountLabel->setText(QString::fromStdString(FilesCountCaption(shown_)));
    CurrentDuplicatesFoundLabel->setText(QString::fromStdString(DuplicatesFoundCaption(shown_)));
    TimeLabel->setText(QString::fromStdString(ElapsedCaption(shown_)));
}

void TMainForm::SearchFinished()
{
    SearchResult result = searchWorker_->TakeResult();
    // A window that is closing keeps nothing and reports nothing of the search
    // it cut short.
    if (closeRequested_) {
        Timer1->stop();
        EnterIdleMode();
        close();
        return;
    }

    catalogue_ = std::move(result.Found);
    WriteSummaryLabels(result.PicturesReached);
    ShowSearchResults();

    Timer1->stop();
    EnterIdleMode();
    ShowMessage(
        MessageKind::Information,
        QString::fromStdString(SearchSummary(result.Outcome == SearchOutcome::Interrupted, shown_, MessageLineBreak)));
    TellCacheWarnings();

    if (result.Failure) {
        ShowMessage(MessageKind::Error, QString::fromStdString(UserMessage(*result.Failure)));
        return;
    }
    if (catalogue_.PairCount() > 0) {
        ListView1->selectPairRow(0);
        ListView1Click();
    }
}

void TMainForm::TellCacheWarnings()
{
    QString told;
    for (std::string& warning : searchWorker_->TakeCacheWarnings()) {
        if (!toldCacheWarnings_.insert(warning).second)
            continue;
        warning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(warning[0])));
        told += QString::fromStdString(warning) + QLatin1Char('.') + QString::fromLatin1(MessageLineBreak);
    }
    if (!told.isEmpty())
        ShowMessage(MessageKind::Warning, told);
}

void TMainForm::WriteSummaryLabels(int picturesReached)
{
    const std::string groupSeparator = LocaleFormat.groupSeparator().toStdString();
    DuplicatesFoundLabel->setText(tr("Duplicates found: ") +
                                  QString::fromStdString(FormatWholeNumber(catalogue_.PairCount(), groupSeparator)));
    DuplicatesFoundLabel->adjustSize();
    ScannedCountLabel->setText(tr("Files scanned: ") +
                               QString::fromStdString(FormatWholeNumber(picturesReached, groupSeparator)));
    ScannedCountLabel->adjustSize();
}

}  // namespace orvanel
