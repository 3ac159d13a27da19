#pragma once
// The text of a ".trashinfo" file of the freedesktop.org Trash: where the
// file was, percent-encoded as in URLs, and when it was trashed.

#include <ctime>
#include <string>
#include <string_view>

namespace orvanel {

// `path` as bytes with every byte outside A-Z, a-z, 0-9, "-", ".", "_", "~"
// and "/" written as "%" and two upper-case hexadecimal digits.
std::string PercentEncodedPath(const std::string& path);

// "[Trash Info]", "Path=" with `path` encoded, "DeletionDate=" with `when` in
// local time as YYYY-MM-DDThh:mm:ss, and the mark of this program's own trash
// info, each line ending in a line feed.
std::string TrashInfoText(const std::string& path, std::time_t when);

// The last line of the trash info this program writes. The freedesktop.org
// Trash format has every reader ignore lines other than Path and
// DeletionDate; the mark tells this program's trash info from everyone
// else's, which it never removes.
inline constexpr std::string_view OwnTrashInfoMark = "X-Orvanel-Trashed=true";

// Whether `text` is a trash info that this program wrote.
bool IsOwnTrashInfo(std::string_view text);

}  // namespace orvanel
