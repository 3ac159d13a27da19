#pragma once
// The trash folders the scanner never enters.

#include <string>
#include <vector>

namespace orvanel {

struct TrashFolders {
    // The user's own trash, a folder path ending in "/"; empty for none.
    std::string RecycleFolderName;
    // Roots of the mounted file systems, each ending in "/", below which
    // ".Trash/" and ".Trash-<uid>/" are trash folders.
    std::vector<std::string> MountRoots;
};

// The trash folders of this session: the user's trash from XDG_DATA_HOME or
// HOME, the mount roots from the mount table.
TrashFolders ChooseTrashFolders();

// Whether `folder` (ending in "/") is, or lies inside, the user's trash
// `userTrash`, or a ".Trash/" or ".Trash-<uid>/" folder standing directly in
// one of `mountRoots`. Names compare case-sensitively.
bool IsInTrash(const std::string& folder, const std::string& userTrash, const std::vector<std::string>& mountRoots,
               unsigned uid);

}  // namespace orvanel
