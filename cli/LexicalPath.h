#pragma once

#include <string>

namespace orvanel {

// `path` made absolute against `currentFolder`, "." and ".." collapsed without
// resolving links, ending in "/".
std::string AbsoluteFolderRow(const std::string& path, const std::string& currentFolder);

}  // namespace orvanel
