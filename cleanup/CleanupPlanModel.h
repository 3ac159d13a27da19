#pragma once
// The clean-up's files to go as a virtual table: one row per planned move,
// built from the catalogue when the view draws it, so that 50,000 rows cost
// nothing until they are seen. A row can be unticked to keep its file.
//
// Threading: GUI thread only; the catalogue must not change while the model
// shows a plan of it.

#include "engine/catalogue/Catalogue.h"
#include "engine/cleanup/CleanupPlan.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <memory>
#include <vector>

namespace orvanel {

class CleanupPlanModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { FileColumn, KeptColumn, SimilarityColumn, PixelsColumn, SizeColumn, ColumnCount };

    explicit CleanupPlanModel(const Catalogue& catalogue, QObject* parent = nullptr);

    // Shows `plan`, made from `facts`, every row ticked. Its rows can be
    // unticked once the facts hold every pixel size; before, the plan is
    // provisional and only shown.
    void SetPlan(CleanupPlan plan, std::shared_ptr<const PictureFactsTable> facts);
    const CleanupPlan& Plan() const { return plan_; }
    // The plan without the unticked rows.
    CleanupPlan TickedPlan() const;
    int TickedCount() const { return tickedCount_; }
    std::int64_t TickedBytes() const { return tickedBytes_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void TicksChanged();

private:
    QString PathText(int picture) const;

    const Catalogue& catalogue_;
    std::shared_ptr<const PictureFactsTable> facts_;
    CleanupPlan plan_;
    std::vector<bool> ticked_;
    int tickedCount_ = 0;
    std::int64_t tickedBytes_ = 0;
};

}  // namespace orvanel
