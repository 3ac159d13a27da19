#pragma once
// The window keeps its analysis cache in the user's cache folder. A program
// that drives the window in a test or a benchmark includes this header, which
// points XDG_CACHE_HOME at a temporary folder of its own before main runs and
// removes that folder at exit, so that no run writes to the user's home.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace orvanel::test {

class PrivateCacheHome {
public:
    PrivateCacheHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvanel-cache-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder_ = pattern;
        setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    }
    ~PrivateCacheHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateCacheHome(const PrivateCacheHome&) = delete;
    PrivateCacheHome& operator=(const PrivateCacheHome&) = delete;

    const std::string& Folder() const { return folder_; }
    // Where the window puts its cache file under it.
    std::string CacheFile() const { return folder_ + "/orvanel/analyses.sqlite"; }

private:
    std::string folder_;
};

inline const PrivateCacheHome privateCacheHome;

}  // namespace orvanel::test
