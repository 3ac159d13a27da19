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

}  // namespace

void TMainForm::SetUpResultList()
{
    PairModel = new PairListModel(catalogue_, ListView1);
    ListView1->setPairModel(PairModel);
    connect(ListView1, &ResultListView::pairActivated, this, &TMainForm::ListView1Click);
    connect(ListView1, &ResultListView::selectionMoved, this, &TMainForm::ListView1SelectionMoved);
    SelectionRestTimer = new QTimer(this);
    SelectionRestTimer->setObjectName(QStringLiteral("SelectionRestTimer"));
    SelectionRestTimer->setSingleShot(true);
    SelectionRestTimer->setInterval(SelectionRestMs);
    connect(SelectionRestTimer, &QTimer::timeout, this, &TMainForm::ShowRestingSelection);
    for (PreviewSide& side : previewSides_)
        connect(&side, &PreviewSide::PictureRoomChanged, this, &TMainForm::PreviewRoomChanged);
    PairLoader = new PreviewLoader(this);
    connect(PairLoader, &PreviewLoader::Loaded, this, &TMainForm::ShowLoadedPair);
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

void TMainForm::ShowNoPair()
{
    SelectionRestTimer->stop();
    PairLoader->Cancel();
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
    if (PairLoader->Pending() &&
        (row < 0 || catalogue_.PairList[row].PicIndex1 != requestedPictures_[0] ||
         catalogue_.PairList[row].PicIndex2 != requestedPictures_[1]))
        PairLoader->Cancel();
    SelectionRestTimer->start();
}

void TMainForm::ShowRestingSelection()
{
    const bool again = std::exchange(decodeShownPairAgain_, false);
    const int row = SelectedPairRow();
    if (row >= 0 && ((!again && ShowsPair(catalogue_.PairList[row])) || PairLoader->Pending()))
        return;
    ListView1Click();
}

void TMainForm::PreviewRoomChanged()
{
    const int row = SelectedPairRow();
    if (row < 0 || !ShowsPair(catalogue_.PairList[row]))
        return;
    for (const PreviewSide& side : previewSides_) {
        // Decoded smaller than the picture now has room for: sharpen it, once
        // the resizing has come to rest.
        if (side.WantsSharperPicture()) {
            decodeShownPairAgain_ = true;
            SelectionRestTimer->start();
            return;
        }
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
    const QSize room = Side(PairSide::Left).PictureRoom().expandedTo(Side(PairSide::Right).PictureRoom());
    const TPicturePair& pair = catalogue_.PairList[row];
    requestedPictures_[0] = pair.PicIndex1;
    requestedPictures_[1] = pair.PicIndex2;
    PairLoader->Load(PairPreviewRequestFor(catalogue_, row, room, LocaleFormat));
}

void TMainForm::ShowLoadedPair(const PairPreviewContent& content)
{
    QStringList errors;
    for (std::size_t side = 0; side < previewSides_.size(); ++side) {
        const PreviewSideContent& loaded = content.sides[side];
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
    std::swap(pair.PicIndex1, pair.PicIndex2);
    PairModel->refreshRow(row);
    if (!shown) {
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
