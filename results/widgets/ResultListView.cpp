/*
 * Configures a table as a plain list of rows and translates selection, clicks and key releases
 * into the signals the window listens to. Column widths form a loop: a resize of the view or of
 * the similarity column refits the path columns, and each width set that way comes back through
 * the header's signal to be checked against its bounds. The pair model has to be set before widths
 * or selection mean anything.
 */
#include "results/widgets/ResultListView.h"

#include "results/PairListModel.h"
#include "results/ResultColumns.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace orvanel {

ResultListView::ResultListView(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setSortingEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Tab goes on to the next control, not from cell to cell.
    setTabKeyNavigation(false);

    // Rows of one fixed height: the view never measures a row's contents, so
    // only the rows on screen are ever asked for texts.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(false);
    // Sorting is off, but the header must stay clickable or it would not report clicks on its
    // columns.
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(SimilarityColumnMinimumWidth);

    connect(header, &QHeaderView::sectionClicked, this, &ResultListView::columnClicked);
    // Fires for widths set by code as well as for drags by the user.
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int newWidth) { keepWithinBounds(column, newWidth); });
    // Asks for the selection rather than using the clicked cell: a Ctrl+click can deselect the
    // row, and then nothing is activated.
    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (const int row = selectedRow(); row >= 0)
            emit pairActivated(row);
    });
}

void ResultListView::setPairModel(PairListModel* model)
{
    setModel(model);
    // Setting a model creates a new selection model, so this connection can only be made after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultListView::selectionMoved);
    setColumnWidth(SimilarityColumn, SimilarityColumnWidth);
    fitPathColumns();
}

int ResultListView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ResultListView::selectPairRow(int row)
{
    if (!model() || !selectionModel())
        return;
    // Clearing still emits selectionMoved if a row was selected.
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

QModelIndex ResultListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // In a table Home and End stay in the row; in this list of rows they go
    // to its ends.
    if (model() && model()->rowCount() > 0 && (action == MoveHome || action == MoveEnd)) {
        // Without a current cell the column is -1, which would give an invalid index; 0 is used
        // then.
        const int column = std::max(0, currentIndex().column());
        return model()->index(action == MoveHome ? 0 : model()->rowCount() - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

void ResultListView::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return;
    // The selection already moved when the key went down, so this is the row arrived at.
    if (const int row = selectedRow(); row >= 0)
        emit arrowReleased(row);
}

void ResultListView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitPathColumns();
}

void ResultListView::fitPathColumns()
{
    // The viewport's width leaves out the frame and a visible vertical scroll bar.
    const auto [first, second] = PathColumnWidths(viewport()->width(), columnWidth(SimilarityColumn));
    setColumnWidth(OriginalImageColumn, first);
    setColumnWidth(DuplicateImageColumn, second);
}

// Correcting a width resizes the column again, which calls this method a second time with the
// bounded value. That call finds nothing to correct, so the recursion ends, and for the similarity
// column it is the one that refits the paths. A path column dragged within its bounds keeps its
// width until the next refit.
void ResultListView::keepWithinBounds(int column, int newWidth)
{
    const bool similarity = column == SimilarityColumn;
    const int lowest = similarity ? SimilarityColumnMinimumWidth : PathColumnMinimumWidth;
    const int highest = similarity ? SimilarityColumnMaximumWidth : PathColumnMaximumWidth;
    const int bounded = std::clamp(newWidth, lowest, highest);
    if (bounded != newWidth)
        setColumnWidth(column, bounded);
    else if (similarity)
        fitPathColumns();
}

}  // namespace orvanel
