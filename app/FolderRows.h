#pragma once
// Rows of the folder list: folder paths that end with "/".
//
// Threading: any thread (only the file system is asked).

#include <QString>

#include <optional>
#include <string>

namespace orvanel {

// `folder` with a "/" at its end unless it has one already.
QString FolderRow(const QString& folder);

// The row that a dropped item adds: the item itself when it is an existing
// folder, else the folder holding it when that exists ("/" for an item at the
// root), else nothing.
std::optional<QString> DroppedItemRow(const QString& path);

// The row as the bytes of the file system's name, for the search.
std::string RowForSearch(const QString& row);

}  // namespace orvanel
