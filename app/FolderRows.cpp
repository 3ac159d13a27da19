/*
 * Turns picked folders, dropped items and file URLs into folder rows; the file system is asked
 * only whether a path is a folder.
 */
#include "app/FolderRows.h"

#include "engine/paths/IsFolder.h"
#include "engine/paths/PathText.h"

#include <QByteArray>

namespace orvanel {

std::string FolderRow(const std::string& folder)
{
    return WithTrailingSlash(folder);
}

std::optional<std::string> DroppedItemRow(const std::string& path)
{
    if (IsFolder(path))
        return FolderRow(path);
    // A bare name such as "a.jpg" names no folder; "/pics/a.jpg" gives "/pics/" when that folder
    // exists.
    if (path.find('/') == std::string::npos)
        return std::nullopt;
    const std::string folder = FolderOf(path);
    if (!IsFolder(folder))
        return std::nullopt;
    return FolderRow(folder);
}

std::string LocalPathBytes(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // The fully encoded path keeps every byte that is not UTF-8 as "%XX".
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace orvanel
