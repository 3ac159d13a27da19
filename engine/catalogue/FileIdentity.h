#pragma once
// What tells a file from another file put in its place since, or from itself
// rewritten: the search records it for every picture it catalogues, the cache
// knows its analyses by it, and a file action checks it before acting.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace orvanel {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    // The change time, which no user can set back: a file rewritten with its
    // modification time restored still shows a new one.
    std::int64_t changedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that `info` (from stat) describes.
FileIdentity IdentityOf(const struct stat& info);

// The identity of the file at `path` (links followed), nothing when it cannot be examined.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

}  // namespace orvanel
