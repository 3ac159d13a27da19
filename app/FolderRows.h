#pragma once
// Rows of the folder list: folder paths that end with "/", held as the bytes
// of the file system's names, so that a folder whose name is not UTF-8 is
// searched, not just shown.
//
// Threading: any thread (only the file system is asked).

#include <QUrl>

#include <optional>
#include <string>

namespace orvanel {

// `folder` with a "/" at its end unless it has one already.
std::string FolderRow(const std::string& folder);

// The row that a dropped item adds: the item itself when it is an existing
// folder, else the folder holding it when that exists ("/" for an item at the
// root), else nothing.
std::optional<std::string> DroppedItemRow(const std::string& path);

// The path of a file: URL as bytes: its percent-encoded bytes as they are,
// whether they are UTF-8 or not. Empty for a URL that is no local file.
std::string LocalPathBytes(const QUrl& url);

}  // namespace orvanel
