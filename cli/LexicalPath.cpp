#include "LexicalPath.h"

#include <sstream>
#include <vector>

namespace orvanel {

std::string AbsoluteFolderRow(const std::string& path, const std::string& currentFolder)
{
    const std::string full = path.starts_with('/') ? path : currentFolder + "/" + path;
    std::vector<std::string> parts;
    std::istringstream pieces(full);
    std::string part;
    while (std::getline(pieces, part, '/')) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    std::string row = "/";
    for (const std::string& name : parts)
        row += name + "/";
    return row;
}

}  // namespace orvanel
