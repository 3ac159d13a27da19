// The result list and the pair preview: rows over the catalogue's pairs,
// showing the selected pair, ordering by a column, swapping the two sides and
// opening a picture.

#include "MainForm.h"

#include "DesktopHandoff.h"
#include "PairListModel.h"
#include "PairPreview.h"
#include "PanelWidgets.h"
#include "ResultListView.h"
#include "SortProcedures.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <optional>
#include <utility>

namespace orvanel {
namespace {

// Longer than the keyboard's auto-repeat interval, so that a held arrow key
// loads no picture until it is let go, and short enough to go unnoticed.
constexpr int SelectionRestMs = 120;

int SideIndex(PairSide side)
{
    return side == PairSide::Left ? 0 : 1;
}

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

int TMainForm::SelectedPairRow() const
{
    const int row = ListView1->selectedRow();
    return row < PairModel->rowCount() ? row : -1;
}

bool TMainForm::ShowsPair(const TPicturePair& pair) const
{
    return shownPictures_[0] == pair.PicIndex1 && shownPictures_[1] == pair.PicIndex2;
}

int TMainForm::PictureToActOn(PairSide side) const
{
    const int row = SelectedPairRow();
    if (row < 0)
        return -1;
    const int picture = PictureOnSide(catalogue_.PairList[row], side);
    return shownPictures_[SideIndex(side)] == picture ? picture : -1;
}

void TMainForm::UpdateFileButtons()
{
    // Locked while a search runs, whatever the preview shows.
    const bool idle = ListView1->isEnabled();
    const bool left = idle && PictureToActOn(PairSide::Left) >= 0;
    const bool right = idle && PictureToActOn(PairSide::Right) >= 0;
    for (QToolButton* button : {MoveImageButton1, BrowseImageButton1, DeleteImageButton1})
        button->setEnabled(left);
    for (QToolButton* button : {MoveImageButton2, BrowseImageButton2, DeleteImageButton2})
        button->setEnabled(right);
}

void TMainForm::ShowNoPair()
{
    SelectionRestTimer->stop();
    LeftImage->ClearPicture();
    RightImage->ClearPicture();
    ImageLabel1->setText(tr("No Image"));
    ImageLabel2->setText(tr("No Image"));
    PercentLabel->setText(QStringLiteral("0%"));
    shownPictures_[0] = shownPictures_[1] = -1;
    UpdateFileButtons();
}

void TMainForm::ListView1SelectionMoved()
{
    // Until the new pair is shown, the buttons act on nothing.
    UpdateFileButtons();
    SelectionRestTimer->start();
}

void TMainForm::ShowRestingSelection()
{
    const int row = SelectedPairRow();
    if (row >= 0 && ShowsPair(catalogue_.PairList[row]))
        return;
    ListView1Click();
}

void TMainForm::ListView1Click()
{
    SelectionRestTimer->stop();
    const int row = SelectedPairRow();
    if (row < 0) {
        ShowNoPair();
        return;
    }
    const TPicturePair pair = catalogue_.PairList[row];
    const PairPreviewContent content = LoadPairPreview(catalogue_, row, LocaleFormat);
    // A side that failed to load shows no picture rather than another pair's.
    const std::optional<PreviewSideContent>* sides[2] = {&content.left, &content.right};
    PictureBox* images[2] = {LeftImage, RightImage};
    QLabel* captions[2] = {ImageLabel1, ImageLabel2};
    const int pictures[2] = {pair.PicIndex1, pair.PicIndex2};
    for (int side = 0; side < 2; ++side) {
        if (*sides[side]) {
            images[side]->SetPicture((*sides[side])->picture);
            captions[side]->setText((*sides[side])->caption);
            shownPictures_[side] = pictures[side];
        } else {
            images[side]->ClearPicture();
            captions[side]->setText(tr("No Image"));
            shownPictures_[side] = -1;
        }
    }
    if (content.percent)
        PercentLabel->setText(*content.percent);
    UpdateFileButtons();
    if (!content.Complete())
        ShowMessage(MessageKind::Error, content.error);
}

void TMainForm::ListView1ColumnClick(int column)
{
    const int row = SelectedPairRow();
    const std::optional<TPicturePair> selected =
        row >= 0 ? std::optional<TPicturePair>(catalogue_.PairList[row]) : std::nullopt;
    // Sorted in one go, without handling events: a click, a file action or a
    // search start that arrives meanwhile waits and then sees the sorted pairs.
    if (!SortResultsByColumn(catalogue_, column))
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
        QImage left = LeftImage->Picture();
        LeftImage->SetPicture(RightImage->Picture());
        RightImage->SetPicture(left);
        std::swap(shownPictures_[0], shownPictures_[1]);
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
    QImage left = LeftImage->Picture();
    LeftImage->SetPicture(RightImage->Picture());
    RightImage->SetPicture(left);
    QString leftCaption = ImageLabel1->text();
    ImageLabel1->setText(ImageLabel2->text());
    ImageLabel2->setText(leftCaption);
    std::swap(shownPictures_[0], shownPictures_[1]);
    UpdateFileButtons();
}

void TMainForm::OpenPicture(PairSide side)
{
    if (const int picture = PictureToActOn(side); picture >= 0)
        OpenPictureWithDesktop(catalogue_.FullPath(picture));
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
