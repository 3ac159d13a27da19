/*
 * Works out the cache file's path from the environment without touching the disk, and separately
 * makes the folder that path lies in.
 */
#include "app/CacheLocation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orvanel {

std::optional<std::string> WindowCacheFile()
{
    // A relative $XDG_CACHE_HOME is to be ignored, as the base directory rules say.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    std::string folder;
    // An empty value fails this test too, as its first character is the terminator, and falls back
    // to HOME.
    if (cacheHome && cacheHome[0] == '/') {
        folder = cacheHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return std::nullopt;
        folder = std::string(home) + "/.cache";
    }
    return folder + "/orvanel/analyses.sqlite";
}

std::string MakeCacheFolder(const std::string& cacheFile)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(cacheFile).parent_path();
    std::error_code error;
    // A folder that is already there keeps its permissions; only one made here is narrowed to its
    // owner.
    if (fs::is_directory(folder, error))
        return {};
    fs::create_directories(folder, error);
    if (!error)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return error ? error.message() : std::string();
}

}  // namespace orvanel
