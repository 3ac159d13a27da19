#pragma once
// The table that shows the result list: one row per pair, whole rows
// selected one at a time, read only, grid lines, the two path columns sharing
// the width beside "Similarity".
//
// The preview follows the list only on purpose: a click on a row, or the
// release of the Up or Down arrow key, emits `pairActivated`. Moving the
// selection in any other way (arrow auto-repeat, Page Up, Page Down, Home,
// End) emits nothing, so running through rows loads no picture.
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
    // Show the pair of `row` (the selected row) in the preview.
    void pairActivated(int row);
    // A column header was clicked.
    void columnClicked(int column);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPathColumns();
    void keepWithinBounds(int column, int newWidth);
};

}  // namespace orvanel
