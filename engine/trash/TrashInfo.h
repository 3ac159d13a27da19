#pragma once
// The text of a ".trashinfo" file of the freedesktop.org Trash: where the
// file was, percent-encoded as in URLs, and when it was trashed.

#include <ctime>
#include <string>

namespace orvanel {

// `path` as bytes with every byte outside A-Z, a-z, 0-9, "-", ".", "_", "~"
// and "/" written as "%" and two upper-case hexadecimal digits.
std::string PercentEncodedPath(const std::string& path);

// "[Trash Info]", "Path=" with `path` encoded, "DeletionDate=" with `when` in
// local time as YYYY-MM-DDThh:mm:ss, each line ending in a line feed.
std::string TrashInfoText(const std::string& path, std::time_t when);

}  // namespace orvanel
