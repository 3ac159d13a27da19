/*
 * Gathers the trash locations from the environment and the mount table once, then tests folder
 * paths against them by text comparison alone. The test reads neither source itself, so its answer
 * depends only on its arguments. Both sides must end in "/" for the prefix and root comparisons to
 * hold.
 */
#include "engine/scanning/TrashFolders.h"

#include "engine/paths/PathText.h"

#include <mntent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace orvanel {

namespace {

std::string UserTrash()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty variable counts as unset, so HOME is tried next.
    if (dataHome && *dataHome)
        return WithTrailingSlash(dataHome) + "Trash/";
    if (home && *home)
        return WithTrailingSlash(home) + ".local/share/Trash/";
    return {};
}

// The mount table's entries come with their escapes (blanks and the like)
// already decoded.
std::vector<std::string> MountRoots()
{
    std::vector<std::string> roots;
    const std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent("/proc/self/mounts", "r"), endmntent);
    if (!table)
        return roots;
    mntent entry{};
    char buffer[4096];
    while (getmntent_r(table.get(), &entry, buffer, sizeof buffer))
        roots.push_back(WithTrailingSlash(entry.mnt_dir));
    return roots;
}

}  // namespace

TrashFolders ChooseTrashFolders()
{
    return {UserTrash(), MountRoots()};
}

bool IsInTrash(const std::string& folder, const std::string& userTrash, const std::vector<std::string>& mountRoots,
               unsigned uid)
{
    // Every string starts with an empty one, so without the first check no user trash would mean
    // everything is trash.
    if (!userTrash.empty() && folder.starts_with(userTrash))
        return true;
    const std::string names[] = {".Trash/", ".Trash-" + std::to_string(uid) + "/"};
    for (const std::string& name : names) {
        for (std::size_t at = folder.find("/" + name); at != std::string::npos; at = folder.find("/" + name, at + 1)) {
            // For "/media/usb/.Trash-1000/files/" and uid 1000, `at` is 10 and the parent
            // "/media/usb/".
            const std::string parent = folder.substr(0, at + 1);
            if (std::find(mountRoots.begin(), mountRoots.end(), parent) != mountRoots.end())
                return true;
        }
    }
    return false;
}

}  // namespace orvanel
