#pragma once
// Whether a path names a folder, the one check the scanner, the folder list,
// the folder dialog and the command line share. Header only: the dialogs use
// it without linking the engine.
//
// Threading: any thread (only the file system is asked).

#include <string>

#include <sys/stat.h>

namespace orvanel {

// The path (bytes) names a folder, or a link to one.
inline bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace orvanel
