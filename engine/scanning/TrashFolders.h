#pragma once
// The trash folders the scanner never enters.

#include <string>
#include <vector>

namespace orvanel {

// Whether `folder` (ending in "/") is, or lies inside, the user's trash
// `userTrash`, or a ".Trash/" or ".Trash-<uid>/" folder standing directly in
// one of `mountRoots`. Names compare case-sensitively.
bool IsInTrash(const std::string& folder, const std::string& userTrash, const std::vector<std::string>& mountRoots,
               unsigned uid);

}  // namespace orvanel
