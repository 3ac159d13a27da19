#pragma once
// The table that shows the result list: one row per pair, whole rows
// selected one at a time, read only, grid lines, the two path columns sharing
// the width beside "Similarity".
//
// Every change of the selection, whatever its cause (keys, clicks, drags, a
// right click, the program), emits `selectionMoved`; the window lets the
// selection rest before it loads the pair, so running through rows loads no
// picture. A click on a row emits `pairActivated`: the user has arrived, load
// now. The release of the Up or Down arrow key emits `arrowReleased`, also
// for a repeat of a held key (platforms do not tell every repeat apart), so
// the window reloads the pair only once the selection has rested. Home and
// End go to the first and the last row. Tab and Shift+Tab leave the list for
// the next and the previous control. Path cells too long for their column
// are cut in the middle, so the file names stay in view.
//
// Threading: GUI thread only.

#include <QTableView>

namespace orvanel {

class PairListModel;

class ResultListView : public QTableView {
    Q_OBJECT

public:
    explicit ResultListView(QWidget* parent = nullptr);

    void setPairModel(PairListModel* model);

    // The selected row, -1 when none is.
    int selectedRow() const;
    // Selects `row` (and makes it current) without emitting `pairActivated`;
    // -1, or a row the list does not have, clears the selection.
    void selectPairRow(int row);

signals:
    // The selected row changed, or the selection was cleared.
    void selectionMoved();
    // Show the pair of `row` (the selected row) in the preview.
    void pairActivated(int row);
    // Up or Down was let go with `row` selected.
    void arrowReleased(int row);
    // A column header was clicked.
    void columnClicked(int column);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPathColumns();
    void keepWithinBounds(int column, int newWidth);
};

}  // namespace orvanel
