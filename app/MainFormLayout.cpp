// Building the main window: its regions, controls, menu and start-up state.

#include "app/MainForm.h"

#include "app/CacheLocation.h"
#include "app/PanelColours.h"
#include "engine/search/AnalysisCacheFile.h"

#include "dialogs/AboutUnit.h"
#include "dialogs/FolderDialog.h"
#include "dialogs/FormFonts.h"
#include "dialogs/KeyboardPress.h"
#include "results/PairListModel.h"
#include "app/PanelWidgets.h"
#include "results/widgets/ResultListView.h"
#include "app/SearchWorker.h"
#include "dialogs/SettingsUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace orvanel {
namespace {

constexpr int ListItemHeight = 13;

// Rows of the folder list keep the form's fixed row height.
class FixedRowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still follows the item's content, so long paths are not cut short; only the
        // height is replaced.
        return {QStyledItemDelegate::sizeHint(option, index).width(), ListItemHeight};
    }
};

// A label that sizes itself to its caption, placed at `left`, `top`.
QLabel* MakeAutoSizeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top)
{
    QLabel* label = MakeLabel(parent, name, caption);
    label->move(left, top);
    // The label is in no layout, so its size is set here once; a caption written later needs
    // another adjustSize to fit.
    label->adjustSize();
    return label;
}

QLabel* MakeProgressLabel(QWidget* parent, const QString& name, const QString& caption, int top)
{
    QLabel* label = MakeLabel(parent, name, caption);
    label->setFont(TahomaFont(19));
    label->setAlignment(Qt::AlignCenter);
    // These are the bounds that LayOutCentralPanel gives in a panel 784 wide: 784 - 433 = 351.
    // Later layouts replace the left edge and the width, but keep the top and the height given
    // here.
    label->setGeometry(193, top, 351, 26);
    return label;
}

}  // namespace

// Builds the window in an order that later steps rely on: the panels make the controls,
// ShowSamplePictures and FormCreate then write to them, and SetTabOrder links them once they all
// exist. The settings form comes last because it is given `cacheChoice_`, whose two callbacks
// FormCreate fills in.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), searchWorker_(std::make_unique<SearchWorker>())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Orvanel"));
    setFont(TahomaFont(11));
    // Both are set before any handler can run, since the handlers call them without testing for an
    // empty function, which would throw.
    ShowMessage = [this](MessageKind kind, const QString& text) { ShowMessageDialog(this, kind, text); };
    AskQuestion = [this](const QString& question) { return AskQuestionDialog(this, question); };

    CreateMenu();
    auto* regions = new QSplitter(Qt::Vertical, this);
    regions->setHandleWidth(9);
    // A region dragged small stops at its minimum height (60, 100 and 60 from top to bottom)
    // instead of vanishing.
    regions->setChildrenCollapsible(false);
    CreateTopPanel(regions);
    CreateCentralPanel(regions);
    CreateBottomPanel(regions);
    // Only the central region takes up changes of the window's height.
    regions->setStretchFactor(0, 0);
    regions->setStretchFactor(1, 1);
    regions->setStretchFactor(2, 0);
    // With the two 9-pixel handles these make 120 + 228 + 156 + 18 = 522, the height that `resize`
    // below allows under the menu bar. Change one and the other has to follow, or the splitter
    // shares out the difference.
    regions->setSizes({120, 228, 156});
    // Handle 0 lies before the first region and is never shown, so the two that can be dragged are
    // 1 and 2.
    regions->handle(1)->setObjectName(QStringLiteral("Splitter1"));
    regions->handle(2)->setObjectName(QStringLiteral("Splitter2"));
    setCentralWidget(regions);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);

    AddFolderDialog = new TFolderDialog(this);
    AddFolderDialog->setObjectName(QStringLiteral("AddFolderDialog"));
    AddFolderDialog->SetOptions(TFolderDialog::fdoReturnOnlyFSDirs | TFolderDialog::fdoNewDialogStyle);
    AddFolderDialog->SetDialogX(0);
    AddFolderDialog->SetDialogY(0);

    connect(searchWorker_.get(), &SearchWorker::PicturesCounted, this, &TMainForm::ShowPicturesCounted);
    connect(searchWorker_.get(), &SearchWorker::PairsFound, this, &TMainForm::ShowPairsFound);
    connect(searchWorker_.get(), &SearchWorker::Finished, this, &TMainForm::SearchFinished);
    // BusyWork emits this inside Run, before it starts the job, so the controls are locked by the
    // time Run returns.
    connect(&busyWork_, &BusyWork::BusyChanged, this, &TMainForm::ShowBusy);
    // JobEnded comes after the job's `finish`, so the results are updated and the messages shown
    // before a postponed close goes ahead.
    connect(&busyWork_, &BusyWork::JobEnded, this, [this] {
        if (closeRequested_)
            close();  // asked for while the work ran
    });

    // The menus were added above, so the menu bar's size hint already counts their captions.
    resize(784, 522 + menuBar()->sizeHint().height());
    setMinimumSize(600, 470);
    ShowSamplePictures();
    FormCreate();

    SetTabOrder();
    AboutForm = new TAboutForm(this);
    SettingsForm = new TSettingsForm(fileTypes_, cacheChoice_, this);
}

// Defined here because the header only declares SearchWorker, and the unique_ptr needs the whole
// type to delete it. Members go before the base class deletes the child widgets; among them
// `busyWork_` waits for a job still running.
TMainForm::~TMainForm() = default;

// Collects the controls in the order Tab should visit them and links neighbours. A new control
// that takes the focus has to be added to the chain, or its place depends on when it was created.
void TMainForm::SetTabOrder()
{
    // Top to bottom, and left to right within the toolbar and the preview.
    std::vector<QWidget*> chain = {DirectoriesListBox,   AddFolderButton,        RemoveFolderButton, MoveFolderUpButton,
                                   MoveFolderDownButton, ClearDirectoriesButton, StartButton};
    for (PairSide side : {PairSide::Left, PairSide::Right}) {
        chain.push_back(Side(side).PictureControl());
        for (QToolButton* button : Side(side).FileButtons())
            chain.push_back(button);
        // The swap button stands between the two pictures, so it follows the left side's buttons
        // and precedes the right picture.
        if (side == PairSide::Left)
            chain.push_back(SwapImagesButton);
    }
    chain.push_back(ListView1);
    // Each call puts the second widget right after the first, so the links are made from front to
    // back: a to b, then b to c. In another order a later call could pull an earlier link apart.
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Sets up what depends on the user's system (trash folders, cache file, locale) and then enters
// idle mode. It needs the controls and `PairModel`, so it runs after the panels are built.
void TMainForm::FormCreate()
{
    trashFolders_ = ChooseTrashFolders();
    cacheFile_ = WindowCacheFile();
    // Both callbacks look at `cacheFile_` when they are called. Without a usable home folder there
    // is no cache file: the size is then 0 and forgetting does nothing.
    cacheChoice_.SizeOnDisk = [this] { return cacheFile_ ? AnalysisCacheFile::SizeOnDisk(*cacheFile_) : 0; };
    cacheChoice_.Forget = [this] {
        if (cacheFile_)
            AnalysisCacheFile::Forget(*cacheFile_);
    };
    setAcceptDrops(true);
    LocaleFormat = QLocale::system();
    // The list formats with the same locale that the window keeps for itself, so the two cannot
    // differ.
    PairModel->setLocale(LocaleFormat);
    EnterIdleMode();
}

// Fills the menu bar and ties each action to its handler. The actions are kept in members because
// other methods enable and disable them, as UpdateCleanupActions does.
void TMainForm::CreateMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    // The same handler as the Start Search button, so both ways in behave alike.
    StartSearch1 = File1->addAction(tr("&Start Search"), this, &TMainForm::StartButtonClick);
    StartSearch1->setObjectName(QStringLiteral("StartSearch1"));
    Exit1 = File1->addAction(tr("E&xit"), this, &TMainForm::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // This action sits on the bar itself with no menu below it, so one click reaches the settings.
    Settings1 = MainMenu1->addAction(tr("&Settings"), this, &TMainForm::Settings1Click);
    Settings1->setObjectName(QStringLiteral("Settings1"));

    // The clean-up has a menu of its own, leaving the File menu as it was.
    CleanUp1 = MainMenu1->addMenu(tr("&Clean Up"));
    CleanUp1->setObjectName(QStringLiteral("CleanUp1"));
    // UpdateCleanupActions enables this only in idle mode with pairs to clean up; the handler
    // tests the same conditions again before it opens the dialog.
    CleanUpDuplicates1 = CleanUp1->addAction(tr("Clean Up &Duplicates…"), this, &TMainForm::CleanUpDuplicates1Click);
    CleanUpDuplicates1->setObjectName(QStringLiteral("CleanUpDuplicates1"));
    UndoCleanUp1 = CleanUp1->addAction(tr("&Undo Last Clean-Up"), this, &TMainForm::UndoCleanUp1Click);
    UndoCleanUp1->setObjectName(QStringLiteral("UndoCleanUp1"));
    // A disabled action ignores its shortcut, so Ctrl+Z does nothing while UpdateCleanupActions
    // finds no clean-up to undo.
    UndoCleanUp1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));

    Help1 = MainMenu1->addMenu(tr("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Visitprogramswebsite1 =
        Help1->addAction(tr("&Visit the program's website"), this, &TMainForm::Visitprogramswebsite1Click);
    Visitprogramswebsite1->setObjectName(QStringLiteral("Visitprogramswebsite1"));
    About1 = Help1->addAction(tr("&About"), this, &TMainForm::About1Click);
    About1->setObjectName(QStringLiteral("About1"));

    // Drop-down menus are windows of their own and do not take the window's
    // font by themselves.
    for (QMenu* menu : {File1, CleanUp1, Help1})
        menu->setFont(font());
}

// Builds the folder list above a bar of fixed height. The layout shares the height between the
// two, the list taking all that changes, while the controls on the bar stand at fixed coordinates.
void TMainForm::CreateTopPanel(QWidget* parent)
{
    TopPanel = new Panel(parent, QStringLiteral("TopPanel"), false);
    TopPanel->setMinimumHeight(60);

    DirectoriesListBox = new QListWidget(TopPanel);
    DirectoriesListBox->setObjectName(QStringLiteral("DirectoriesListBox"));
    // SelectedFolderRow looks at the current item alone, so the remove and move buttons rely on
    // there being at most one selected row.
    DirectoriesListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of its delegate; the list box as parent is what deletes it.
    DirectoriesListBox->setItemDelegate(new FixedRowHeightDelegate(DirectoriesListBox));
    DirectoriesListBox->setMinimumHeight(0);
    // Lets `eventFilter` see the Delete key before the list does.
    DirectoriesListBox->installEventFilter(this);
    DirectoriesListBox->setAccessibleName(tr("Folders"));
    DirectoriesListBox->setAccessibleDescription(tr("The folders to search, each with the folders inside it"));

    Panel2 = new Panel(TopPanel, QStringLiteral("Panel2"), true);
    Panel2->setFixedHeight(48);
    FoldersCaptionLabel = MakeLabel(Panel2, QStringLiteral("FoldersCaptionLabel"), tr("Folders:"));
    FoldersCaptionLabel->setFont(TahomaFont(21));
    FoldersCaptionLabel->adjustSize();
    // Centred in the 48-pixel bar: a label 26 high goes to y = 11. The font and adjustSize have to
    // come first, as the height is read here.
    FoldersCaptionLabel->move(15, (48 - FoldersCaptionLabel->height()) / 2);

    // The five buttons stand 42 pixels apart, from 109 to 277.
    AddFolderButton =
        MakeSpeedButton(Panel2, QStringLiteral("AddFolderButton"), tr("Add Folder"), "add-folder", 109, 6);
    RemoveFolderButton = MakeSpeedButton(Panel2, QStringLiteral("RemoveFolderButton"), tr("Remove Selected Folder"),
                                         "remove-folder", 151, 6);
    MoveFolderUpButton =
        MakeSpeedButton(Panel2, QStringLiteral("MoveFolderUpButton"), tr("Move Up"), "move-up", 193, 6);
    MoveFolderDownButton =
        MakeSpeedButton(Panel2, QStringLiteral("MoveFolderDownButton"), tr("Move Down"), "move-down", 235, 6);
    ClearDirectoriesButton =
        MakeSpeedButton(Panel2, QStringLiteral("ClearDirectoriesButton"), tr("Clear All"), "clear-all", 277, 6);
    connect(AddFolderButton, &QToolButton::clicked, this, &TMainForm::AddFolderButtonClick);
    connect(RemoveFolderButton, &QToolButton::clicked, this, &TMainForm::RemoveFolderButtonClick);
    connect(MoveFolderUpButton, &QToolButton::clicked, this, &TMainForm::MoveFolderUpButtonClick);
    connect(MoveFolderDownButton, &QToolButton::clicked, this, &TMainForm::MoveFolderDownButtonClick);
    connect(ClearDirectoriesButton, &QToolButton::clicked, this, &TMainForm::ClearDirectoriesButtonClick);

    StartButton = new QPushButton(tr("Start Search"), Panel2);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    // 7 pixels above and below the 34 of the button fill the bar's 48.
    StartButton->setGeometry(331, 7, 113, 34);
    PressOnReturn(*StartButton);
    connect(StartButton, &QPushButton::clicked, this, &TMainForm::StartButtonClick);

    // The hint takes the bar's width beside the button and wraps when that is
    // short, so the narrowest window still shows all of it.
    Label1 = MakeLabel(Panel2, QStringLiteral("Label1"), tr("You can drag folders from the file manager"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The hint starts 20 pixels after the button, which ends at 331 + 113 = 444. In a window at
    // its least width of 600 it gets 600 - 464 - 8 = 128 pixels; below 472 the width is held at 0
    // rather than going negative.
    connect(Panel2, &Panel::Resized, Label1, [this] {
        constexpr int left = 464;
        constexpr int rightMargin = 8;
        Label1->setGeometry(left, 0, std::max(0, Panel2->width() - left - rightMargin), Panel2->height());
    });

    auto* layout = new QVBoxLayout(TopPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DirectoriesListBox, 1);
    layout->addWidget(Panel2);
}

// Builds the two preview sides, the strip between them and the progress panel. No layout object
// manages them: LayOutCentralPanel places them all by hand whenever the panel is resized.
void TMainForm::CreateCentralPanel(QWidget* parent)
{
    CentralPanel = new Panel(parent, QStringLiteral("CentralPanel"), true);
    CentralPanel->setMinimumHeight(100);
    // The children are placed first, so that CentralPanelResize finds them at their new sizes.
    // LayOutCentralPanel uses its panels and labels without testing the pointers, so all of them
    // must be made before the first resize is delivered.
    connect(CentralPanel, &Panel::Resized, this, [this] {
        LayOutCentralPanel();
        CentralPanelResize();
    });

    // The sides are members of the window, not heap objects. Being destroyed before the base class
    // deletes CentralPanel, they leave their parent in time and are not deleted a second time by
    // it.
    Side(PairSide::Left).setParent(CentralPanel);
    CreateBetweenImagesPanel();
    Side(PairSide::Right).setParent(CentralPanel);
    for (PairSide side : {PairSide::Left, PairSide::Right}) {
        PreviewSide& preview = Side(side);
        connect(&preview, &PreviewSide::PicturePressed, this,
                side == PairSide::Left ? &TMainForm::LeftImageClick : &TMainForm::RightImageClick);
        // `side` is captured by copy, as the loop variable is gone when the button is pressed.
        connect(&preview, &PreviewSide::MovePressed, this, [this, side] { MoveImageButtonClick(side); });
        connect(&preview, &PreviewSide::BrowsePressed, this, [this, side] { BrowseImageButtonClick(side); });
        connect(&preview, &PreviewSide::DeletePressed, this, [this, side] { DeleteImageButtonClick(side); });
    }

    // Over the preview, which it covers while a search runs.
    SearchPanel = new Panel(CentralPanel, QStringLiteral("SearchPanel"), true);
    // `shown_` still has its starting values, so the first captions come from the same functions
    // as later ones. The labels are 26 high with tops 32 apart (22, 54, 86), which leaves 6 pixels
    // between them.
    FilesCountLabel = MakeProgressLabel(SearchPanel, QStringLiteral("FilesCountLabel"),
                                        QString::fromStdString(FilesCountCaption(shown_)), 22);
    CurrentDuplicatesFoundLabel = MakeProgressLabel(SearchPanel, QStringLiteral("CurrentDuplicatesFoundLabel"),
                                                    QString::fromStdString(DuplicatesFoundCaption(shown_)), 54);
    TimeLabel =
        MakeProgressLabel(SearchPanel, QStringLiteral("TimeLabel"), QString::fromStdString(ElapsedCaption(shown_)), 86);
}

void TMainForm::CreateBetweenImagesPanel()
{
    BetweenImagesPanel = new Panel(CentralPanel, QStringLiteral("BetweenImagesPanel"), true);
    SimilarityLabel = MakeLabel(BetweenImagesPanel, QStringLiteral("SimilarityLabel"), tr("Similarity:"));
    // A figure to go with the sample pictures, not a computed similarity.
    PercentLabel = MakeLabel(BetweenImagesPanel, QStringLiteral("PercentLabel"), QStringLiteral("56%"));
    PercentLabel->setFont(TahomaFont(19));
    PercentLabel->setAccessibleDescription(tr("Similarity of the two pictures shown"));
    // The position given here does not last: the layout below places the button.
    SwapImagesButton = MakeSpeedButton(BetweenImagesPanel, QStringLiteral("SwapImagesButton"), tr("Swap Images"),
                                       "swap-images", 12, 0);
    connect(SwapImagesButton, &QToolButton::clicked, this, &TMainForm::SwapImagesButtonClick);
    // A bar that runs while a pair loads; it keeps its room when hidden, so nothing moves.
    LoadingSign = new QProgressBar(BetweenImagesPanel);
    LoadingSign->setObjectName(QStringLiteral("LoadingSign"));
    // An empty range makes the bar run without showing a share done, as no total is known for a
    // load.
    LoadingSign->setRange(0, 0);
    LoadingSign->setTextVisible(false);
    LoadingSign->setFixedSize(44, 6);
    LoadingSign->setAccessibleName(tr("Loading the pair"));
    // `sizePolicy` returns a copy, so the change takes effect only when it is set again.
    QSizePolicy keepRoom = LoadingSign->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    LoadingSign->setSizePolicy(keepRoom);
    LoadingSign->hide();

    auto* layout = new QVBoxLayout(BetweenImagesPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // This stretch and the equal one at the end keep the column centred in height.
    layout->addStretch(1);
    layout->addWidget(SimilarityLabel, 0, Qt::AlignHCenter);
    layout->addWidget(PercentLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(SwapImagesButton, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(LoadingSign, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// Builds the summary line and, below it, the result list, which takes all the height that is left.
void TMainForm::CreateBottomPanel(QWidget* parent)
{
    BottomPanel = new Panel(parent, QStringLiteral("BottomPanel"), false);
    BottomPanel->setMinimumHeight(60);

    SummaryPanel = new Panel(BottomPanel, QStringLiteral("SummaryPanel"), true);
    SummaryPanel->setFixedHeight(40);
    // The places suit captions with a count of 0: the first label has 126 - 15 = 111 pixels before
    // the second begins.
    ScannedCountLabel =
        MakeAutoSizeLabel(SummaryPanel, QStringLiteral("ScannedCountLabel"), tr("Files scanned: 0"), 15, 11);
    DuplicatesFoundLabel =
        MakeAutoSizeLabel(SummaryPanel, QStringLiteral("DuplicatesFoundLabel"), tr("Duplicates found: 0"), 126, 11);

    ListView1 = new ResultListView(BottomPanel);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(tr("Similar pairs"));
    ListView1->setAccessibleDescription(
        tr("One row per pair: the original picture, its duplicate and their similarity"));
    // Needs `ListView1`, and has to run before FormCreate, which sets the locale on `PairModel`.
    SetUpResultList();

    auto* layout = new QVBoxLayout(BottomPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SummaryPanel);
    layout->addWidget(ListView1, 1);
}

// Fills the preview before any search has run. The captions are fixed texts, not read from the
// images, so a changed sample needs its caption changed too.
void TMainForm::ShowSamplePictures()
{
    Side(PairSide::Left)
        .Show(QImage(QStringLiteral(":/orvanel/samples/sample1.jpg")), {}, tr("JPG  220 x 290  17 KB"), -1);
    Side(PairSide::Right)
        .Show(QImage(QStringLiteral(":/orvanel/samples/sample2.jpg")), {}, tr("JPG  220 x 290  12 KB"), -1);
    // The samples are no pictures of the catalogue, so no file button may act on them.
    UpdateFileButtons();
}

// Places the progress panel at the top and the preview in the height below it. It runs on each
// resize of the panel and whenever SetSearchPanelHeight changes the split.
void TMainForm::LayOutCentralPanel()
{
    const int width = CentralPanel->width();
    const int height = CentralPanel->height();
    SearchPanel->setGeometry(0, 0, width, searchPanelHeight_);
    // Keeps the progress panel above its siblings whatever order they were created in.
    SearchPanel->raise();
    // The progress labels keep their left edge at 193 and their right edge 240
    // from the panel's right edge.
    for (QLabel* label : {FilesCountLabel, CurrentDuplicatesFoundLabel, TimeLabel})
        label->setGeometry(193, label->y(), std::max(0, width - 433), label->height());

    // Two equal image panels around the 60-pixel middle; the right one takes
    // the odd pixel.
    const int previewTop = std::min(searchPanelHeight_, height);
    // Never negative: with 130 asked for the progress panel in a panel 100 high, the preview
    // starts at 100 and has height 0.
    const int previewHeight = height - previewTop;
    // For a width of 785 the left side gets 725 / 2 = 362 and the right 785 - 362 - 60 = 363, so
    // no gap is left at the edge.
    const int leftWidth = (width - 60) / 2;
    Side(PairSide::Left).setGeometry(0, previewTop, leftWidth, previewHeight);
    BetweenImagesPanel->setGeometry(leftWidth, previewTop, 60, previewHeight);
    Side(PairSide::Right).setGeometry(leftWidth + 60, previewTop, width - leftWidth - 60, previewHeight);
}

// A new height alone resizes nothing, so the layout is run here at once. With 0 the preview has
// the whole panel.
void TMainForm::SetSearchPanelHeight(int height)
{
    searchPanelHeight_ = height;
    LayOutCentralPanel();
}

}  // namespace orvanel
