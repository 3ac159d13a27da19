#pragma once
// The result list as a table model over the catalogue's pairs: row k is the
// pair at index k of `PairList`. No row objects exist; every text is built when
// the view asks for it, so a sort or a swap shows as soon as rows are drawn.
//
// Threading: GUI thread only. The model reads the catalogue whenever the view
// paints, so the catalogue may change only while the row count is 0 (a search
// running: `clear`) or inside code that does not return to the event loop
// before it calls the matching refresh below. The row count is set only by
// `clear` and `resetToPairCount`, never from the catalogue on its own.

#include "engine/catalogue/Catalogue.h"
#include "results/SortProcedures.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <string>

namespace orvanel {

class PairListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Numbers take the thousands separator of the system locale, read here once.
    explicit PairListModel(const Catalogue& catalogue, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A search starts: no rows until it ends.
    void clear();
    // A search ended or pairs were removed: as many rows as pairs. The view
    // loses its selection; the caller selects the row it wants.
    void resetToPairCount();
    // The pairs were reordered in place: same row count, every row fetched anew,
    // the selected row number kept.
    void refreshAllRows();
    // One pair changed in place (its sides were swapped).
    void refreshRow(int row);

    void setLocale(const QLocale& locale);

    // The column and direction the rows were last sorted by.
    ResultOrder& order() { return order_; }
    const ResultOrder& order() const { return order_; }

    // The texts of one row, as the view shows them.
    QString pathText(int row, int column) const;
    QString similarityText(int row) const;

private:
    bool holdsPair(int row) const;

    const Catalogue& catalogue_;
    int rowCount_ = 0;
    ResultOrder order_;
    std::string groupSeparator_;
};

}  // namespace orvanel
