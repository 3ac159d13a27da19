// The result list and the pair preview: rows over the catalogue's pairs,
// showing the selected pair, ordering by a column, swapping the two sides and
// opening a picture.

#include "app/MainForm.h"

#include "results/widgets/DesktopHandoff.h"
#include "engine/errors/Error.h"
#include "results/PairListModel.h"
#include "results/PairPreview.h"
#include "app/PanelWidgets.h"
#include "results/PreviewGeometry.h"
#include "results/PreviewLoader.h"
#include "results/widgets/ResultListView.h"
#include "results/SortProcedures.h"

#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

#include <optional>
#include <utility>

namespace orvanel {
namespace {

// Longer than the keyboard's auto-repeat interval, so that a held arrow key
// loads no picture until it is let go, and short enough to go unnoticed.
constexpr int SelectionRestMs = 120;
// A load that takes longer than this shows the loading sign.
constexpr int LoadingSignDelayMs = 200;

}  // namespace

void TMainForm::SetUpResultList()
{
    PairModel = new PairListModel(catalogue_, ListView1);
    ListView1->setPairModel(PairModel);
    connect(ListView1, &ResultListView::pairActivated, this, &TMainForm::ListView1Click);
    connect(ListView1, &ResultListView::selectionMoved, this, &TMainForm::ListView1SelectionMoved);
    connect(ListView1, &ResultListView::arrowReleased, this, &TMainForm::ListView1KeyUp);
    SelectionRestTimer = new QTimer(this);
    SelectionRestTimer->setObjectName(QStringLiteral("SelectionRestTimer"));
    SelectionRestTimer->setSingleShot(true);
    SelectionRestTimer->setInterval(SelectionRestMs);
    connect(SelectionRestTimer, &QTimer::timeout, this, &TMainForm::ShowRestingSelection);
    for (PreviewSide& side : previewSides_)
        connect(&side, &PreviewSide::PictureRoomChanged, this, &TMainForm::PreviewRoomChanged);
    PairLoader = new PreviewLoader(this);
    connect(PairLoader, &PreviewLoader::Loaded, this, &TMainForm::ShowLoadedPair);
    LoadingSignTimer = new QTimer(this);
    LoadingSignTimer->setSingleShot(true);
    LoadingSignTimer->setInterval(LoadingSignDelayMs);
    connect(PairLoader, &PreviewLoader::Started, LoadingSignTimer, qOverload<>(&QTimer::start));
    connect(LoadingSignTimer, &QTimer::timeout, this, [this] { LoadingSign->setVisible(PairLoader->Pending()); });
    connect(ListView1, &ResultListView::columnClicked, this, &TMainForm::ListView1ColumnClick);
}

void TMainForm::ClearSearchResults()
{
    PairModel->clear();
}

void TMainForm::ShowSearchResults()
{
    PairModel->resetToPairCount();
}

const ResultOrder& TMainForm::SortState() const
{
    return PairModel->order();
}

int TMainForm::SelectedPairRow() const
{
    const int row = ListView1->selectedRow();
    return row < PairModel->rowCount() ? row : -1;
}

bool TMainForm::ShowsPair(const TPicturePair& pair) const
{
    return Side(PairSide::Left).ShownPicture() == pair.PicIndex1 &&
        Side(PairSide::Right).ShownPicture() == pair.PicIndex2;
}

bool TMainForm::LoadsPair(const TPicturePair& pair) const
{
    const int first = requestedPictures_[0], second = requestedPictures_[1];
    return PairLoader->Pending() &&
        ((first == pair.PicIndex1 && second == pair.PicIndex2) ||
         (first == pair.PicIndex2 && second == pair.PicIndex1));
}

QSize TMainForm::PreviewRoom() const
{
    return Side(PairSide::Left).PictureRoom().expandedTo(Side(PairSide::Right).PictureRoom());
}

int TMainForm::PictureToActOn(PairSide side) const
{
    const int row = SelectedPairRow();
    if (row < 0)
        return -1;
    const int picture = PictureOnSide(catalogue_.PairList[row], side);
    return Side(side).ShownPicture() == picture ? picture : -1;
}

void TMainForm::UpdateFileButtons()
{
    // Locked while a search runs, whatever the preview shows.
    const bool idle = ListView1->isEnabled();
    for (PairSide side : {PairSide::Left, PairSide::Right})
        Side(side).SetFileButtonsEnabled(idle && PictureToActOn(side) >= 0);
}

bool TMainForm::PreviewPending() const
{
    return PairLoader->Pending();
}

void TMainForm::SetPreviewDecodeProbe(std::function<void()> probe)
{
    PairLoader->SetDecodeProbe(std::move(probe));
}

void TMainForm::ShowNoPair()
{
    SelectionRestTimer->stop();
    PairLoader->Cancel();
    LoadingSignTimer->stop();
    LoadingSign->hide();
    for (PreviewSide& side : previewSides_)
        side.ShowNoImage();
    PercentLabel->setText(QStringLiteral("0%"));
    UpdateFileButtons();
}

void TMainForm::ListView1SelectionMoved()
{
    // Until the new pair is shown, the buttons act on nothing, and a load of
    // another pair is of no use any more.
    UpdateFileButtons();
    const int row = SelectedPairRow();
    if (PairLoader->Pending() && (row < 0 || !LoadsPair(catalogue_.PairList[row])))
        PairLoader->Cancel();
    SelectionRestTimer->start();
}

void TMainForm::ListView1KeyUp()
{
    // Released at every repeat on some platforms: wait for the selection to rest.
    reloadAtRest_ = true;
    SelectionRestTimer->start();
}

void TMainForm::ShowRestingSelection()
{
    const bool reload = std::exchange(reloadAtRest_, false);
    const int row = SelectedPairRow();
    if (row >= 0 && !reload && (ShowsPair(catalogue_.PairList[row]) || LoadsPair(catalogue_.PairList[row])))
        return;
    ListView1Click();
}

void TMainForm::PreviewRoomChanged()
{
    const int row = SelectedPairRow();
    if (row < 0)
        return;
    const TPicturePair& pair = catalogue_.PairList[row];
    bool sharper = false;
    if (LoadsPair(pair)) {
        // Being decoded for less room than there is now: start again at rest.
        const QSize room = PreviewRoom();
        sharper = room.width() > requestedRoom_.width() || room.height() > requestedRoom_.height();
    } else if (ShowsPair(pair)) {
        // Decoded smaller than the picture now has room for: sharpen it, once
        // the resizing has come to rest.
        for (const PreviewSide& side : previewSides_)
            sharper = sharper || side.WantsSharperPicture();
    }
    if (sharper) {
        reloadAtRest_ = true;
        SelectionRestTimer->start();
    }
}

void TMainForm::ListView1Click()
{
    SelectionRestTimer->stop();
    const int row = SelectedPairRow();
    if (row < 0) {
        ShowNoPair();
        return;
    }
    // Decoded for the room on screen: a larger box than the right one's
    // would only waste time.
    const TPicturePair& pair = catalogue_.PairList[row];
    requestedPictures_[0] = pair.PicIndex1;
    requestedPictures_[1] = pair.PicIndex2;
    requestedRoom_ = PreviewRoom();
    PairLoader->Load(PairPreviewRequestFor(catalogue_, row, requestedRoom_, LocaleFormat));
}

void TMainForm::ShowLoadedPair(const PairPreviewContent& content)
{
    LoadingSignTimer->stop();
    LoadingSign->hide();
    // Shown only as the pair the selected row holds, in the row's order: a
    // swap while it loaded turns it round.
    const int row = SelectedPairRow();
    if (row < 0)
        return;
    const TPicturePair& pair = catalogue_.PairList[row];
    const int first = content.sides[0].picture, second = content.sides[1].picture;
    const bool turned = first == pair.PicIndex2 && second == pair.PicIndex1;
    if (!turned && (first != pair.PicIndex1 || second != pair.PicIndex2))
        return;
    QStringList errors;
    for (std::size_t side = 0; side < previewSides_.size(); ++side) {
        const PreviewSideContent& loaded = content.sides[turned ? 1 - side : side];
        // A side that failed to load shows no picture rather than another pair's.
        if (loaded.Loaded()) {
            previewSides_[side].Show(loaded.image, loaded.fullSize, loaded.caption, loaded.picture);
        } else {
            previewSides_[side].ShowNoImage();
            errors << QString::fromStdString(UserMessage(*loaded.error));
        }
    }
    PercentLabel->setText(content.percent);
    UpdateFileButtons();
    if (!errors.isEmpty())
        ShowMessage(MessageKind::Error, errors.join(QStringLiteral("\n\r")));
}

void TMainForm::ListView1ColumnClick(int column)
{
    const int row = SelectedPairRow();
    const std::optional<TPicturePair> selected =
        row >= 0 ? std::optional<TPicturePair>(catalogue_.PairList[row]) : std::nullopt;
    // Sorted in one go, without handling events: a click, a file action or a
    // search start that arrives meanwhile waits and then sees the sorted pairs.
    if (!SortResultsByColumn(catalogue_, PairModel->order(), column))
        return;
    PairModel->refreshAllRows();
    // The selection moves with its pair, so the preview has nothing to reload.
    if (!selected)
        return;
    for (int i = 0; i < PairModel->rowCount(); ++i) {
        const TPicturePair& pair = catalogue_.PairList[i];
        if (pair.PicIndex1 == selected->PicIndex1 && pair.PicIndex2 == selected->PicIndex2) {
            ListView1->selectPairRow(i);
            return;
        }
    }
}

void TMainForm::SwapImagesButtonClick()
{
    const int row = SelectedPairRow();
    if (row < 0) {
        // No pair to swap: only the shown pictures change places.
        Side(PairSide::Left).SwapWith(Side(PairSide::Right), false);
        UpdateFileButtons();
        return;
    }
    TPicturePair& pair = catalogue_.PairList[row];
    const bool shown = ShowsPair(pair);
    const bool loading = LoadsPair(pair);
    std::swap(pair.PicIndex1, pair.PicIndex2);
    PairModel->refreshRow(row);
    if (!shown) {
        // A load under way goes on and lands the new way round.
        if (!loading)
            ListView1Click();
        return;
    }
    // Both pictures are at hand: they change places without being read again.
    Side(PairSide::Left).SwapWith(Side(PairSide::Right), true);
    UpdateFileButtons();
}

void TMainForm::OpenPicture(PairSide side)
{
    const int picture = PictureToActOn(side);
    if (picture < 0)
        return;
    const std::string path = catalogue_.FullPath(picture);
    if (OpenPictureWithDesktop(path) == DesktopOpening::NoProgram)
        ShowMessage(MessageKind::Information,
                    tr("The desktop has no program to open this file:\n\r") + QString::fromStdString(path));
}

void TMainForm::LeftImageClick()
{
    OpenPicture(PairSide::Left);
}

void TMainForm::RightImageClick()
{
    OpenPicture(PairSide::Right);
}

}  // namespace orvanel
