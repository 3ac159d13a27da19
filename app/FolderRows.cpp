#include "FolderRows.h"

#include <QFile>
#include <QFileInfo>

namespace orvanel {

QString FolderRow(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

std::optional<QString> DroppedItemRow(const QString& path)
{
    if (QFileInfo(path).isDir())
        return FolderRow(path);
    const qsizetype lastDelimiter = path.lastIndexOf(QLatin1Char('/'));
    if (lastDelimiter < 0)
        return std::nullopt;
    const QString folder = lastDelimiter == 0 ? QStringLiteral("/") : path.left(lastDelimiter);
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return FolderRow(folder);
}

std::string RowForSearch(const QString& row)
{
    return QFile::encodeName(row).toStdString();
}

}  // namespace orvanel
