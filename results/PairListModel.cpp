/*
 * Answers the view's questions about rows by reading the catalogue at that moment and keeps only a
 * row count and a separator of its own. Each row read passes through holdsPair first, so a row
 * without a pair gives empty text. Changes reach the view in two ways: a model reset when the
 * number of rows changes, and dataChanged when only the contents of rows do.
 */
#include "results/PairListModel.h"

#include "results/NumberText.h"
#include "results/ResultColumns.h"

namespace orvanel {

PairListModel::PairListModel(const Catalogue& catalogue, QObject* parent)
    : QAbstractTableModel(parent), catalogue_(catalogue)
{
    setLocale(QLocale::system());
}

void PairListModel::setLocale(const QLocale& locale)
{
    groupSeparator_ = locale.groupSeparator().toStdString();
    // Also called from the constructor, where the count is still 0 and no signal goes out.
    if (rowCount_ > 0)
        refreshAllRows();
}

int PairListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children; the count belongs to the
    // invisible root alone.
    return parent.isValid() ? 0 : rowCount_;
}

int PairListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ResultColumnCount;
}

bool PairListModel::holdsPair(int row) const
{
    // The row count never outgrows the pairs, but a paint between a change of
    // the catalogue and its refresh must not read past them either.
    return row >= 0 && row < rowCount_ && static_cast<std::size_t>(row) < catalogue_.PairList.size();
}

QString PairListModel::pathText(int row, int column) const
{
    if (!holdsPair(row))
        return {};
    const TPicturePair& pair = catalogue_.PairList[row];
    // Names are bytes; what is not UTF-8 shows as replacement characters.
    return QString::fromStdString(catalogue_.FullPath(column == OriginalImageColumn ? pair.PicIndex1 : pair.PicIndex2));
}

QString PairListModel::similarityText(int row) const
{
    if (!holdsPair(row))
        return {};
    return QString::fromStdString(FormatWholeNumber(catalogue_.PairList[row].Similarity, groupSeparator_));
}

QVariant PairListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !holdsPair(index.row()))
        return {};
    // Every column but the similarity holds a path, and pathText shows PicIndex2 for any column
    // that is not OriginalImageColumn.
    const bool path = index.column() != SimilarityColumn;
    if (role == Qt::DisplayRole)
        return path ? pathText(index.row(), index.column()) : similarityText(index.row());
    // The whole path, for a cell cut short by its column.
    if (role == Qt::ToolTipRole && path)
        return pathText(index.row(), index.column());
    return {};
}

QVariant PairListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ResultColumnCount)
        return {};
    return QString::fromLatin1(ResultColumnCaptions[section]);
}

Qt::ItemFlags PairListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void PairListModel::clear()
{
    beginResetModel();
    // The count changes between the begin and end calls, so that views discard their old indexes
    // before they ask for rows again.
    rowCount_ = 0;
    endResetModel();
}

void PairListModel::resetToPairCount()
{
    beginResetModel();
    rowCount_ = catalogue_.PairCount();
    endResetModel();
}

void PairListModel::refreshAllRows()
{
    // With no rows the last index would be row -1, which is invalid, so nothing is emitted.
    if (rowCount_ > 0)
        emit dataChanged(index(0, 0), index(rowCount_ - 1, ResultColumnCount - 1), {Qt::DisplayRole, Qt::ToolTipRole});
}

void PairListModel::refreshRow(int row)
{
    if (row >= 0 && row < rowCount_)
        emit dataChanged(index(row, 0), index(row, ResultColumnCount - 1), {Qt::DisplayRole, Qt::ToolTipRole});
}

}  // namespace orvanel
