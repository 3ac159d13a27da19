/*
 * Serves a clean-up plan to a table view and keeps one tick per planned move, with a running count
 * and byte total. SetPlan swaps plan, facts and ticks within one model reset; data then formats
 * cells on request, looking up paths in the catalogue. setData flips a tick and adjusts the
 * totals, and TickedPlan hands out what is left. Ticks stay locked until the facts say that the
 * pixel sizes are read.
 */
#include "cleanup/CleanupPlanModel.h"

#include "results/FileSizeText.h"

namespace orvanel {

// A default facts table stands in until the first SetPlan, because flags and setData read facts_
// without a null check. SetPlan must not be given null facts for the same reason.
CleanupPlanModel::CleanupPlanModel(const Catalogue& catalogue, QObject* parent)
    : QAbstractTableModel(parent), catalogue_(catalogue), facts_(std::make_shared<PictureFactsTable>())
{
}

void CleanupPlanModel::SetPlan(CleanupPlan plan, std::shared_ptr<const PictureFactsTable> facts)
{
    beginResetModel();
    plan_ = std::move(plan);
    facts_ = std::move(facts);
    // Ticks run parallel to plan_.moves, so a row number indexes both; the two must change
    // together, inside the reset.
    ticked_.assign(plan_.moves.size(), true);
    tickedCount_ = static_cast<int>(plan_.moves.size());
    tickedBytes_ = plan_.Bytes();
    endResetModel();
    emit TicksChanged();
}

CleanupPlan CleanupPlanModel::TickedPlan() const
{
    return WithoutUnticked(plan_, ticked_);
}

int CleanupPlanModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(plan_.moves.size());
}

int CleanupPlanModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString CleanupPlanModel::PathText(int picture) const
{
    const std::string path = catalogue_.FullPath(picture);
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

QVariant CleanupPlanModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PlannedMove& move = plan_.moves[static_cast<std::size_t>(index.row())];
    if (role == Qt::CheckStateRole && index.column() == FileColumn)
        return ticked_[static_cast<std::size_t>(index.row())] ? Qt::Checked : Qt::Unchecked;
    // Relies on the order of the Column enum: similarity, pixels and size come last and are
    // right-aligned. A text column added after them would be aligned right too.
    if (role == Qt::TextAlignmentRole && index.column() >= SimilarityColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case FileColumn:
        return PathText(move.picture);
    case KeptColumn:
        return PathText(move.kept);
    case SimilarityColumn:
        return QString::number(static_cast<long long>(move.similarity));
    case PixelsColumn: {
        // The facts are indexed by the picture's catalogue index, not by the table row. A size
        // without pixels gives an empty cell.
        const PixelSize size = facts_->pixelSizes[static_cast<std::size_t>(move.picture)];
        return size.Pixels() > 0 ? QStringLiteral("%1 x %2").arg(size.width).arg(size.height) : QString();
    }
    case SizeColumn:
        return QString::fromStdString(FormatFileSize(move.size));
    default:
        return {};
    }
}

bool CleanupPlanModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != FileColumn)
        return false;
    if (!facts_->pixelSizesRead)
        return false;
    const auto row = static_cast<std::size_t>(index.row());
    const bool tick = value.toInt() == Qt::Checked;
    // Setting a tick to what it already is must not reach the totals below, or the same file would
    // be counted twice.
    if (ticked_[row] == tick)
        return true;
    ticked_[row] = tick;
    tickedCount_ += tick ? 1 : -1;
    // Keeps the total without a new sum over all rows: with files of 100, 200 and 300 bytes
    // ticked, unticking the second leaves 400 bytes and a count of 2.
    tickedBytes_ += tick ? plan_.moves[row].size : -plan_.moves[row].size;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit TicksChanged();
    return true;
}

Qt::ItemFlags CleanupPlanModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A provisional plan (pixel sizes still being read) is only shown.
    if (index.column() == FileColumn && facts_->pixelSizesRead)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant CleanupPlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FileColumn:
        return tr("File to Move");
    case KeptColumn:
        return tr("File Kept");
    case SimilarityColumn:
        return tr("Similarity");
    case PixelsColumn:
        return tr("Pixels");
    case SizeColumn:
        return tr("Size");
    default:
        return {};
    }
}

}  // namespace orvanel
