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

#include <utility>

namespace orvanel {

void TMainForm::SetUpResultList()
{
    PairModel = new PairListModel(catalogue_, ListView1);
    ListView1->setPairModel(PairModel);
    connect(ListView1, &ResultListView::pairActivated, this, &TMainForm::ListView1Click);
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

void TMainForm::ListView1Click()
{
    const int row = SelectedPairRow();
    if (row < 0)
        return;
    const PairPreviewContent content = LoadPairPreview(catalogue_, row, LocaleFormat);
    // What loaded is shown; a side that failed keeps what it showed.
    if (content.left) {
        LeftImage->SetPicture(content.left->picture);
        ImageLabel1->setText(content.left->caption);
    }
    if (content.right) {
        RightImage->SetPicture(content.right->picture);
        ImageLabel2->setText(content.right->caption);
    }
    if (content.percent)
        PercentLabel->setText(*content.percent);
    if (!content.Complete())
        ShowMessage(MessageKind::Error, content.error);
}

void TMainForm::ListView1ColumnClick(int column)
{
    // Sorted in one go, without handling events: a click, a file action or a
    // search start that arrives meanwhile waits and then sees the sorted pairs.
    if (!SortResultsByColumn(catalogue_, PairModel->order(), column))
        return;
    // The selected row number stays; the preview keeps the pair it shows.
    PairModel->refreshAllRows();
}

void TMainForm::SwapImagesButtonClick()
{
    const int row = SelectedPairRow();
    if (row < 0) {
        // No pair to swap: only the shown pictures change places.
        QImage left = LeftImage->Picture();
        LeftImage->SetPicture(RightImage->Picture());
        RightImage->SetPicture(left);
        return;
    }
    TPicturePair& pair = catalogue_.PairList[row];
    std::swap(pair.PicIndex1, pair.PicIndex2);
    PairModel->refreshRow(row);
    ListView1Click();
}

void TMainForm::OpenPicture(PairSide side)
{
    if (const auto path = SelectedPicturePath(catalogue_, SelectedPairRow(), side))
        OpenPictureWithDesktop(*path);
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
