#pragma once
// Folder paths as the file system names them: bytes. Qt's file dialogs and
// widgets hold names as text, which loses the bytes of a name that is not
// UTF-8 (they show as replacement characters); these helpers find the bytes
// again.
//
// Threading: any thread (only the file system is asked).

#include <QString>

#include <optional>
#include <string>

namespace orvanel {

// The bytes of the existing folder that `shown` names, where a component of it
// may be the text form of a name that is not UTF-8: such a component stands
// for the one entry of its parent folder whose name shows as that text. No
// value when no folder, or more than one, matches.
std::optional<std::string> FolderPathBytes(const QString& shown);

// A name of bytes as text; bytes that are not UTF-8 show as replacement
// characters.
QString ShownPath(const std::string& bytes);

}  // namespace orvanel
