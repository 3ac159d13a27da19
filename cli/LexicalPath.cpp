#include "cli/LexicalPath.h"

#include "engine/paths/PathText.h"

#include <filesystem>

namespace orvanel {

std::string AbsoluteFolderRow(const std::string& path, const std::string& currentFolder)
{
    // Purely lexical: a folder reached through a link keeps the name the user
    // gave it, as the window's folder rows do.
    const std::string full = path.starts_with('/') ? path : currentFolder + "/" + path;
    return WithTrailingSlash(std::filesystem::path(full).lexically_normal().string());
}

}  // namespace orvanel
