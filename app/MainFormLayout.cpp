// Building the main window: its regions, controls, menu and start-up state.

#include "app/MainForm.h"

#include "app/CacheLocation.h"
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
#include "dialogs/SvgPictures.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <tuple>

namespace orvanel {
namespace {

constexpr int ListItemHeight = 13;
constexpr int SpeedButtonSide = 36;
constexpr int GlyphSide = 24;
// The captions under the file-action buttons: grey, white while the mouse is
// over their button.
const QColor ButtonCaptionGrey(128, 128, 128);
const QColor ButtonCaptionLit(255, 255, 255);

// Rows of the folder list keep the form's fixed row height.
class FixedRowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ListItemHeight};
    }
};

QToolButton* MakeSpeedButton(QWidget* parent, const QString& name, const QString& hint, const char* glyph, int left,
                             int top)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setGeometry(left, top, SpeedButtonSide, SpeedButtonSide);
    button->setIcon(SvgIcon(QStringLiteral(":/orvanel/icons/%1.svg").arg(QString::fromLatin1(glyph)), GlyphSide));
    button->setIconSize({GlyphSide, GlyphSide});
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    PressOnReturn(*button);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// A label that sizes itself to its caption, placed at `left`, `top`.
QLabel* MakeAutoSizeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top)
{
    QLabel* label = MakeLabel(parent, name, caption);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLabel* MakeProgressLabel(QWidget* parent, const QString& name, const QString& caption, int top)
{
    QLabel* label = MakeLabel(parent, name, caption);
    label->setFont(TahomaFont(19));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(193, top, 351, 26);
    return label;
}

void SetTextColour(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

// Lights up a button's caption label while the mouse is over the button.
class CaptionHighlight : public QObject {
public:
    CaptionHighlight(QToolButton* button, QLabel* caption) : QObject(button), caption_(caption)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            SetTextColour(*caption_, ButtonCaptionLit);
        else if (event->type() == QEvent::Leave)
            SetTextColour(*caption_, ButtonCaptionGrey);
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* caption_;
};

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), searchWorker_(std::make_unique<SearchWorker>())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Orvanel"));
    setFont(TahomaFont(11));
    ShowMessage = [this](MessageKind kind, const QString& text) { ShowMessageDialog(this, kind, text); };
    AskQuestion = [this](const QString& question) { return AskQuestionDialog(this, question); };

    CreateMenu();
    auto* regions = new QSplitter(Qt::Vertical, this);
    regions->setHandleWidth(9);
    regions->setChildrenCollapsible(false);
    CreateTopPanel(regions);
    CreateCentralPanel(regions);
    CreateBottomPanel(regions);
    // Only the central region takes up changes of the window's height.
    regions->setStretchFactor(0, 0);
    regions->setStretchFactor(1, 1);
    regions->setStretchFactor(2, 0);
    regions->setSizes({120, 228, 156});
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

    resize(784, 522 + menuBar()->sizeHint().height());
    setMinimumSize(600, 470);
    ShowSamplePictures();
    FormCreate();

    SetTabOrder();
    AboutForm = new TAboutForm(this);
    SettingsForm = new TSettingsForm(fileTypes_, cacheChoice_, this);
}

TMainForm::~TMainForm() = default;

void TMainForm::SetTabOrder()
{
    // Top to bottom, and left to right within the toolbar and the preview.
    QWidget* const chain[] = {
        DirectoriesListBox,     AddFolderButton,  RemoveFolderButton, MoveFolderUpButton, MoveFolderDownButton,
        ClearDirectoriesButton, StartButton,      LeftImage,          MoveImageButton1,   BrowseImageButton1,
        DeleteImageButton1,     SwapImagesButton, RightImage,         MoveImageButton2,   BrowseImageButton2,
        DeleteImageButton2,     ListView1};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TMainForm::FormCreate()
{
    trashFolders_ = ChooseTrashFolders();
    cacheFile_ = WindowCacheFile();
    cacheChoice_.SizeOnDisk = [this] { return cacheFile_ ? AnalysisCacheFile::SizeOnDisk(*cacheFile_) : 0; };
    cacheChoice_.Forget = [this] {
        if (cacheFile_)
            AnalysisCacheFile::Forget(*cacheFile_);
    };
    setAcceptDrops(true);
    LocaleFormat = QLocale::system();
    PairModel->setLocale(LocaleFormat);
    EnterIdleMode();
}

void TMainForm::CreateMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    StartSearch1 = File1->addAction(tr("&Start Search"), this, &TMainForm::StartButtonClick);
    StartSearch1->setObjectName(QStringLiteral("StartSearch1"));
    Exit1 = File1->addAction(tr("E&xit"), this, &TMainForm::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    Settings1 = MainMenu1->addAction(tr("&Settings"), this, &TMainForm::Settings1Click);
    Settings1->setObjectName(QStringLiteral("Settings1"));

    // The clean-up has a menu of its own, leaving the File menu as it was.
    CleanUp1 = MainMenu1->addMenu(tr("&Clean Up"));
    CleanUp1->setObjectName(QStringLiteral("CleanUp1"));
    CleanUpDuplicates1 = CleanUp1->addAction(tr("Clean Up &Duplicates…"), this, &TMainForm::CleanUpDuplicates1Click);
    CleanUpDuplicates1->setObjectName(QStringLiteral("CleanUpDuplicates1"));
    UndoCleanUp1 = CleanUp1->addAction(tr("&Undo Last Clean-Up"), this, &TMainForm::UndoCleanUp1Click);
    UndoCleanUp1->setObjectName(QStringLiteral("UndoCleanUp1"));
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

void TMainForm::CreateTopPanel(QWidget* parent)
{
    TopPanel = new Panel(parent, QStringLiteral("TopPanel"), false);
    TopPanel->setMinimumHeight(60);

    DirectoriesListBox = new QListWidget(TopPanel);
    DirectoriesListBox->setObjectName(QStringLiteral("DirectoriesListBox"));
    DirectoriesListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    DirectoriesListBox->setItemDelegate(new FixedRowHeightDelegate(DirectoriesListBox));
    DirectoriesListBox->setMinimumHeight(0);
    DirectoriesListBox->installEventFilter(this);
    DirectoriesListBox->setAccessibleName(tr("Folders"));
    DirectoriesListBox->setAccessibleDescription(tr("The folders to search, each with the folders inside it"));

    Panel2 = new Panel(TopPanel, QStringLiteral("Panel2"), true);
    Panel2->setFixedHeight(48);
    FoldersCaptionLabel = MakeLabel(Panel2, QStringLiteral("FoldersCaptionLabel"), tr("Folders:"));
    FoldersCaptionLabel->setFont(TahomaFont(21));
    FoldersCaptionLabel->adjustSize();
    FoldersCaptionLabel->move(15, (48 - FoldersCaptionLabel->height()) / 2);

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
    StartButton->setGeometry(331, 7, 113, 34);
    PressOnReturn(*StartButton);
    connect(StartButton, &QPushButton::clicked, this, &TMainForm::StartButtonClick);

    Label1 = MakeLabel(Panel2, QStringLiteral("Label1"), tr("You can drag folders from the file manager"));
    Label1->adjustSize();
    Label1->move(464, (48 - Label1->height()) / 2);

    auto* layout = new QVBoxLayout(TopPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DirectoriesListBox, 1);
    layout->addWidget(Panel2);
}

void TMainForm::CreateCentralPanel(QWidget* parent)
{
    CentralPanel = new Panel(parent, QStringLiteral("CentralPanel"), true);
    CentralPanel->setMinimumHeight(100);
    connect(CentralPanel, &Panel::Resized, this, [this] {
        LayOutCentralPanel();
        CentralPanelResize();
    });

    ImagePanel1 = new Panel(CentralPanel, QStringLiteral("ImagePanel1"), true);
    CreatePreviewSide(1, ImagePanel1);
    CreateBetweenImagesPanel();
    ImagePanel2 = new Panel(CentralPanel, QStringLiteral("ImagePanel2"), true);
    CreatePreviewSide(2, ImagePanel2);

    // Over the preview, which it covers while a search runs.
    SearchPanel = new Panel(CentralPanel, QStringLiteral("SearchPanel"), true);
    FilesCountLabel = MakeProgressLabel(SearchPanel, QStringLiteral("FilesCountLabel"), FilesCountCaption(), 22);
    CurrentDuplicatesFoundLabel =
        MakeProgressLabel(SearchPanel, QStringLiteral("CurrentDuplicatesFoundLabel"), DuplicatesFoundCaption(), 54);
    TimeLabel = MakeProgressLabel(SearchPanel, QStringLiteral("TimeLabel"), ElapsedCaption(), 86);
}

void TMainForm::CreatePreviewSide(int side, Panel* panel)
{
    const QString n = QString::number(side);
    auto* image = new PictureBox(panel, QStringLiteral("%1Image").arg(side == 1 ? "Left" : "Right"), 0);
    image->setEnabled(false);
    image->setAccessibleName(side == 1 ? tr("Left picture") : tr("Right picture"));
    image->setAccessibleDescription(side == 1 ? tr("The left picture of the selected pair; press it to open it")
                                              : tr("The right picture of the selected pair; press it to open it"));
    auto* textPanel = new Panel(panel, QStringLiteral("ImageTextPanel") + n, true);
    textPanel->setFixedHeight(74);

    auto* caption = MakeLabel(textPanel, QStringLiteral("ImageLabel") + n,
                              side == 1 ? tr("JPG  220 x 290  17 KB") : tr("JPG  220 x 290  12 KB"));
    caption->setFixedHeight(22);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    caption->setAccessibleDescription(side == 1 ? tr("Type, size in pixels and file size of the left picture")
                                                : tr("Type, size in pixels and file size of the right picture"));

    auto* buttons = new Panel(textPanel, QStringLiteral("ImageButtonsPanel") + n, true);
    buttons->setFixedSize(137, 52);
    auto* move = MakeSpeedButton(buttons, QStringLiteral("MoveImageButton") + n, tr("Move file"), "move-file", 9, 0);
    auto* browse =
        MakeSpeedButton(buttons, QStringLiteral("BrowseImageButton") + n, tr("Browse file"), "browse-file", 51, 0);
    auto* remove =
        MakeSpeedButton(buttons, QStringLiteral("DeleteImageButton") + n, tr("Delete file"), "delete-file", 93, 0);
    const std::tuple<QToolButton*, const char*, const char*> buttonCaptions[] = {
        {move, "MoveImageLabel", QT_TR_NOOP("move")},
        {browse, "BrowseImageLabel", QT_TR_NOOP("browse")},
        {remove, "DeleteImageLabel", QT_TR_NOOP("delete")}};
    for (const auto& [button, name, text] : buttonCaptions) {
        QLabel* label = MakeLabel(buttons, QString::fromLatin1(name) + n, tr(text));
        label->setGeometry(button->x() - 6, SpeedButtonSide, SpeedButtonSide + 12, 16);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        SetTextColour(*label, ButtonCaptionGrey);
        new CaptionHighlight(button, label);
    }

    const PairSide pairSide = side == 1 ? PairSide::Left : PairSide::Right;
    connect(image, &PictureBox::clicked, this, side == 1 ? &TMainForm::LeftImageClick : &TMainForm::RightImageClick);
    connect(move, &QToolButton::clicked, this, [this, pairSide] { MoveImageButtonClick(pairSide); });
    connect(browse, &QToolButton::clicked, this, [this, pairSide] { BrowseImageButtonClick(pairSide); });
    connect(remove, &QToolButton::clicked, this, [this, pairSide] { DeleteImageButtonClick(pairSide); });

    auto* textLayout = new QVBoxLayout(textPanel);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    textLayout->addWidget(caption);
    textLayout->addWidget(buttons, 0, Qt::AlignHCenter | Qt::AlignTop);
    textLayout->addStretch(1);

    auto* imageArea = new QHBoxLayout;
    imageArea->setContentsMargins(5, 5, 5, 5);
    imageArea->addWidget(image);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(imageArea, 1);
    layout->addWidget(textPanel);

    if (side == 1) {
        LeftImage = image;
        ImageTextPanel1 = textPanel;
        ImageLabel1 = caption;
        ImageButtonsPanel1 = buttons;
        MoveImageButton1 = move;
        BrowseImageButton1 = browse;
        DeleteImageButton1 = remove;
    } else {
        RightImage = image;
        ImageTextPanel2 = textPanel;
        ImageLabel2 = caption;
        ImageButtonsPanel2 = buttons;
        MoveImageButton2 = move;
        BrowseImageButton2 = browse;
        DeleteImageButton2 = remove;
    }
}

void TMainForm::CreateBetweenImagesPanel()
{
    BetweenImagesPanel = new Panel(CentralPanel, QStringLiteral("BetweenImagesPanel"), true);
    SimilarityLabel = MakeLabel(BetweenImagesPanel, QStringLiteral("SimilarityLabel"), tr("Similarity:"));
    PercentLabel = MakeLabel(BetweenImagesPanel, QStringLiteral("PercentLabel"), QStringLiteral("56%"));
    PercentLabel->setFont(TahomaFont(19));
    PercentLabel->setAccessibleDescription(tr("Similarity of the two pictures shown"));
    SwapImagesButton = MakeSpeedButton(BetweenImagesPanel, QStringLiteral("SwapImagesButton"), tr("Swap Images"),
                                       "swap-images", 12, 0);
    connect(SwapImagesButton, &QToolButton::clicked, this, &TMainForm::SwapImagesButtonClick);

    auto* layout = new QVBoxLayout(BetweenImagesPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    layout->addWidget(SimilarityLabel, 0, Qt::AlignHCenter);
    layout->addWidget(PercentLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(SwapImagesButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void TMainForm::CreateBottomPanel(QWidget* parent)
{
    BottomPanel = new Panel(parent, QStringLiteral("BottomPanel"), false);
    BottomPanel->setMinimumHeight(60);

    SummaryPanel = new Panel(BottomPanel, QStringLiteral("SummaryPanel"), true);
    SummaryPanel->setFixedHeight(40);
    ScannedCountLabel =
        MakeAutoSizeLabel(SummaryPanel, QStringLiteral("ScannedCountLabel"), tr("Files scanned: 0"), 15, 11);
    DuplicatesFoundLabel =
        MakeAutoSizeLabel(SummaryPanel, QStringLiteral("DuplicatesFoundLabel"), tr("Duplicates found: 0"), 126, 11);

    ListView1 = new ResultListView(BottomPanel);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(tr("Similar pairs"));
    ListView1->setAccessibleDescription(
        tr("One row per pair: the original picture, its duplicate and their similarity"));
    SetUpResultList();

    auto* layout = new QVBoxLayout(BottomPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SummaryPanel);
    layout->addWidget(ListView1, 1);
}

void TMainForm::ShowSamplePictures()
{
    LeftImage->SetPicture(QImage(QStringLiteral(":/orvanel/samples/sample1.jpg")));
    RightImage->SetPicture(QImage(QStringLiteral(":/orvanel/samples/sample2.jpg")));
    UpdateFileButtons();
}

void TMainForm::LayOutCentralPanel()
{
    const int width = CentralPanel->width();
    const int height = CentralPanel->height();
    SearchPanel->setGeometry(0, 0, width, searchPanelHeight_);
    SearchPanel->raise();
    // The progress labels keep their left edge at 193 and their right edge 240
    // from the panel's right edge.
    for (QLabel* label : {FilesCountLabel, CurrentDuplicatesFoundLabel, TimeLabel})
        label->setGeometry(193, label->y(), std::max(0, width - 433), label->height());

    // Two equal image panels around the 60-pixel middle; the right one takes
    // the odd pixel.
    const int previewTop = std::min(searchPanelHeight_, height);
    const int previewHeight = height - previewTop;
    const int leftWidth = (width - 60) / 2;
    ImagePanel1->setGeometry(0, previewTop, leftWidth, previewHeight);
    BetweenImagesPanel->setGeometry(leftWidth, previewTop, 60, previewHeight);
    ImagePanel2->setGeometry(leftWidth + 60, previewTop, width - leftWidth - 60, previewHeight);
}

void TMainForm::SetSearchPanelHeight(int height)
{
    searchPanelHeight_ = height;
    LayOutCentralPanel();
}

}  // namespace orvanel
