#include "TrashFolders.h"

#include <algorithm>

namespace orvanel {

bool IsInTrash(const std::string& folder, const std::string& userTrash, const std::vector<std::string>& mountRoots,
               unsigned uid)
{
    if (!userTrash.empty() && folder.starts_with(userTrash))
        return true;
    const std::string names[] = {".Trash/", ".Trash-" + std::to_string(uid) + "/"};
    for (const std::string& name : names) {
        for (std::size_t at = folder.find("/" + name); at != std::string::npos; at = folder.find("/" + name, at + 1)) {
            const std::string parent = folder.substr(0, at + 1);
            if (std::find(mountRoots.begin(), mountRoots.end(), parent) != mountRoots.end())
                return true;
        }
    }
    return false;
}

}  // namespace orvanel
