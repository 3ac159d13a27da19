#pragma once
// Where the window keeps its analysis cache: the file "orvanel/analyses.sqlite"
// in the user's cache folder, $XDG_CACHE_HOME or else ~/.cache. A cache, not a
// setting: removing it changes no result, only the time of the next search.

#include <optional>
#include <string>

namespace orvanel {

// The cache file's path, nothing when the user has no home folder to put it in.
std::optional<std::string> WindowCacheFile();

// Makes the folders the cache file goes into, private to the user; an empty
// string when they are there, else why not.
std::string MakeCacheFolder(const std::string& cacheFile);

}  // namespace orvanel
