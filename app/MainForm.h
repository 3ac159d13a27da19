#pragma once
// TMainForm: the program's one main window. It holds the folder list, runs the
// search, shows its progress and summary, and hosts the result list and the
// pair preview.
//
// Threading: GUI thread only. The window owns the catalogue of the results it
// shows. A search (`SearchWorker`) gets a copy of the folder rows, file types
// and trash folders and hands back a new catalogue when it ends; meanwhile the
// window keeps the controls that could change the request or the results
// disabled. Long file work (a move) runs off the window's thread through
// `BusyWork`, with the window in busy mode meanwhile. Closing during a search
// asks for a stop and completes once the worker has finished; closing while
// busy completes once the work has ended.

#include "app/BusyWork.h"
#include "app/MessageDialogs.h"
#include "app/PreviewSide.h"
#include "dialogs/CacheChoice.h"
#include "engine/catalogue/Catalogue.h"
#include "engine/cleanup/CleanupRun.h"
#include "engine/scanning/FileTypes.h"
#include "engine/scanning/TrashFolders.h"
#include "engine/search/SearchCaptions.h"
#include "results/PictureActionFlow.h"

#include <QLocale>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QMenuBar;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QUrl;

namespace orvanel {

class PairListModel;
struct ResultOrder;
class PreviewLoader;
struct PairPreviewContent;
class ResultListView;
class SearchWorker;
class TAboutForm;
class TFolderDialog;
class TSettingsForm;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Messages go to modal dialogs unless a test redirects them.
    void SetMessageSink(MessageSink sink) { ShowMessage = std::move(sink); }
    void SetQuestionSink(QuestionSink sink) { AskQuestion = std::move(sink); }
    SearchWorker& Searcher() { return *searchWorker_; }
    // A pair is being loaded into the preview.
    bool PreviewPending() const;
    // Called on a decoding thread before each preview picture is decoded;
    // lets a test count the decodes or hold one. Set it while nothing loads.
    void SetPreviewDecodeProbe(std::function<void()> probe);
    Catalogue& SearchCatalogue() { return catalogue_; }
    FileTypes& SearchFileTypes() { return fileTypes_; }
    const ResultOrder& SortState() const;
    // File work runs off the window's thread (busy mode).
    bool IsBusy() const { return busyWork_.IsBusy(); }
    // Called on that thread before each move's file operation; lets a test
    // hold a move there.
    void SetMoveProbe(std::function<void()> probe) { moveProbe_ = std::move(probe); }

    // Modes of the window.
    void EnterSearchMode();
    void EnterIdleMode();

    // Menu and window handlers.
    void Exit1Click();
    void Settings1Click();
    void About1Click();
    void Visitprogramswebsite1Click();
    void CentralPanelResize();

    // Folder list.
    void AddFolderButtonClick();
    void RemoveFolderButtonClick();
    void MoveFolderUpButtonClick();
    void MoveFolderDownButtonClick();
    void ClearDirectoriesButtonClick();
    void WMDropFiles(const QList<QUrl>& items);

    // Search.
    void StartButtonClick();
    void Timer1Timer();

    // Result list and preview. `ListView1Click` shows the selected pair now;
    // `ListView1SelectionMoved` waits for the selection to rest first.
    void ListView1Click();
    void ListView1SelectionMoved();
    // Up or Down let go: the selected pair is shown again once the selection rests.
    void ListView1KeyUp();
    void ListView1ColumnClick(int column);
    void SwapImagesButtonClick();
    void LeftImageClick();
    void RightImageClick();

    // File actions under the preview; the left buttons act on `PairSide::Left`.
    void MoveImageButtonClick(PairSide side);
    void DeleteImageButtonClick(PairSide side);
    void BrowseImageButtonClick(PairSide side);

    // Clean-up of whole groups of similar pictures, and its undo.
    void CleanUpDuplicates1Click();
    void UndoCleanUp1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up.
    void FormCreate();
    void CreateMenu();
    void CreateTopPanel(QWidget* parent);
    void CreateCentralPanel(QWidget* parent);
    void CreateBottomPanel(QWidget* parent);
    PreviewSide& Side(PairSide side) { return previewSides_[static_cast<std::size_t>(side)]; }
    const PreviewSide& Side(PairSide side) const { return previewSides_[static_cast<std::size_t>(side)]; }
    void CreateBetweenImagesPanel();
    void SetTabOrder();
    void ShowSamplePictures();
    void LayOutCentralPanel();
    void SetSearchPanelHeight(int height);
    // The folder editing, preview and result controls: unusable while a search runs.
    std::vector<QWidget*> ControlsLockedDuringSearch() const;
    // Busy mode: every control that could start other work or change the
    // results is disabled until the work has ended, when each gets back the
    // state it had.
    void ShowBusy(bool busy);

    void AppendFolderRow(const std::string& row);
    int SelectedFolderRow() const;
    std::vector<std::string> FolderRowsForSearch() const;

    void RunSearch();
    void ShowPicturesCounted(int reached, int total);
    void ShowPairsFound(int count);
    void ShowProgressCaptions();
    void SearchFinished();
    // Tells what went wrong with the cache, each thing only the first time.
    void TellCacheWarnings();
    void WriteSummaryLabels(int picturesReached);

    void SetUpResultList();
    void ClearSearchResults();
    void ShowSearchResults();
    // The selected row of the result list, -1 when none is (or the list is empty).
    int SelectedPairRow() const;
    // Shows the selected pair unless the preview shows or loads it already.
    void ShowRestingSelection();
    void ShowLoadedPair(const PairPreviewContent& content);
    // The preview grew: a picture decoded for less room is decoded again.
    void PreviewRoomChanged();
    // Empties the preview: no pictures, "No Image", no file to act on.
    void ShowNoPair();
    bool ShowsPair(const TPicturePair& pair) const;
    // `PairLoader` loads `pair`, in either order.
    bool LoadsPair(const TPicturePair& pair) const;
    // The room on screen the preview decodes for: the larger of the two sides'.
    QSize PreviewRoom() const;
    // The picture on `side` when the preview shows it as the selected pair's,
    // else -1: the file buttons and picture clicks act on nothing else.
    int PictureToActOn(PairSide side) const;
    // The six file buttons are usable only on a picture the preview shows.
    void UpdateFileButtons();
    void OpenPicture(PairSide side);

    FileActionPrompts FileActionDialogs();
    // Runs the part of a move or delete that changes the results, and then
    // refreshes the list and the preview.
    void ApplyFileAction(const std::function<FileActionOutcome()>& action);

    // Clean-up: enabled in idle mode when there are pairs; undo when the last
    // clean-up moved files.
    void UpdateCleanupActions();
    void FinishCleanup(CleanupReport report);

    Catalogue catalogue_;
    FileTypes fileTypes_;
    TrashFolders trashFolders_;
    std::optional<std::string> cacheFile_;  // where the analyses are kept, when the user has a home folder
    CacheChoice cacheChoice_;
    std::set<std::string> toldCacheWarnings_;
    QLocale LocaleFormat;
    std::unique_ptr<SearchWorker> searchWorker_;
    std::uint32_t searchStartTick_ = 0;
    SearchProgress shown_;         // of the running search, or of the last one, as shown
    bool closeRequested_ = false;  // the window closes once the running search or file work has ended
    BusyWork busyWork_;
    std::vector<std::pair<QWidget*, bool>> lockedWhileBusy_;  // with the state each had before
    std::function<void()> moveProbe_;
    std::vector<MovedFile> lastCleanup_;  // what Undo Last Clean-Up puts back
    int searchPanelHeight_ = 0;
    MessageSink ShowMessage;
    QuestionSink AskQuestion;

    // Menu.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* StartSearch1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Settings1 = nullptr;
    QMenu* CleanUp1 = nullptr;
    QAction* CleanUpDuplicates1 = nullptr;
    QAction* UndoCleanUp1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Visitprogramswebsite1 = nullptr;
    QAction* About1 = nullptr;

    // Folder list and its bar.
    Panel* TopPanel = nullptr;
    QListWidget* DirectoriesListBox = nullptr;
    Panel* Panel2 = nullptr;
    QLabel* FoldersCaptionLabel = nullptr;
    QToolButton* AddFolderButton = nullptr;
    QToolButton* RemoveFolderButton = nullptr;
    QToolButton* MoveFolderUpButton = nullptr;
    QToolButton* MoveFolderDownButton = nullptr;
    QToolButton* ClearDirectoriesButton = nullptr;
    QPushButton* StartButton = nullptr;
    QLabel* Label1 = nullptr;

    // Progress and preview.
    Panel* CentralPanel = nullptr;
    Panel* SearchPanel = nullptr;
    QLabel* FilesCountLabel = nullptr;
    QLabel* CurrentDuplicatesFoundLabel = nullptr;
    QLabel* TimeLabel = nullptr;
    std::array<PreviewSide, 2> previewSides_{PreviewSide(PairSide::Left), PreviewSide(PairSide::Right)};
    Panel* BetweenImagesPanel = nullptr;
    QLabel* SimilarityLabel = nullptr;
    QLabel* PercentLabel = nullptr;
    QToolButton* SwapImagesButton = nullptr;

    // Results and summary.
    Panel* BottomPanel = nullptr;
    Panel* SummaryPanel = nullptr;
    QLabel* ScannedCountLabel = nullptr;
    QLabel* DuplicatesFoundLabel = nullptr;
    ResultListView* ListView1 = nullptr;
    PairListModel* PairModel = nullptr;
    // Restarted by every move of the selection; the pair loads when it fires.
    QTimer* SelectionRestTimer = nullptr;
    PreviewLoader* PairLoader = nullptr;
    // Shows that a pair takes a while to load, once it has for `LoadingSignTimer`.
    QProgressBar* LoadingSign = nullptr;
    QTimer* LoadingSignTimer = nullptr;
    int requestedPictures_[2] = {-1, -1};  // the pair `PairLoader` loads
    QSize requestedRoom_;                  // the room it is decoded for
    bool reloadAtRest_ = false;            // the selected pair is loaded again when the rest timer fires

    QTimer* Timer1 = nullptr;
    TFolderDialog* AddFolderDialog = nullptr;
    TAboutForm* AboutForm = nullptr;
    TSettingsForm* SettingsForm = nullptr;
};

}  // namespace orvanel
