#pragma once
// Analyses kept from earlier searches, so that a second search of unchanged
// folders need not decode its pictures again.
//
// A file is known by its path's bytes, its size, its modification time in
// nanoseconds and its inode: when any of them differs from what was kept, the
// picture is analysed afresh.
//
// Threading: `Find` and `Keep` may be called from several threads at once.

#include "PictureAnalysis.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvanel {

struct FileIdentity {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` (links followed), nothing when it cannot be examined.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// What the analysis of a picture gave: its analysis, or nothing when it cannot be analysed.
using AnalysisOutcome = std::optional<PictureAnalysis>;

class AnalysisCache {
public:
    virtual ~AnalysisCache() = default;
    // The outcome kept for this file, or null when none is kept for it as it is now.
    virtual const AnalysisOutcome* Find(const std::string& path, const FileIdentity& identity) const = 0;
    virtual void Keep(const std::string& path, const FileIdentity& identity, const AnalysisOutcome& outcome) = 0;
};

// The analysis of the picture at `path`, taken from `cache` when it holds one
// for the file as it is now, and otherwise made (within `budget`, as
// AnalysePicture) and handed to the cache. A file that cannot be read is not
// kept as unanalysable: that may pass.
AnalysisOutcome AnalyseThroughCache(const std::string& path, AnalysisCache* cache, MemoryBudget* budget = nullptr);

}  // namespace orvanel
