#pragma once
// Analyses and matches kept from earlier searches, so that a second search of
// unchanged folders need not decode its pictures again, nor match them.
//
// A file is known by its path's bytes, its size, its modification time in
// nanoseconds and its inode: when any of them differs from what was kept, the
// picture is analysed afresh. A match is known by its picture's path and the
// digest of the analyses up to that picture (AnalysesDigest.h).
//
// Threading: `Find` and `Keep` may be called from several threads at once;
// `FindMatch` and `KeepMatch` from one thread, meanwhile.

#include "AnalysesDigest.h"
#include "PictureAnalysis.h"
#include "SimilarityMatcher.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvanel {

// What the cache knows a file by. The device is left out on purpose: removable
// and network file systems may come back under another device number, and
// that alone must not throw their analyses away.
struct CachedFileKey {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t inode = 0;
    bool operator==(const CachedFileKey&) const = default;
};

// The identity of the file at `path` (links followed), nothing when it cannot be examined.
std::optional<CachedFileKey> CacheKeyOf(const std::string& path);

// What the analysis of a picture gave: its analysis, or nothing when it cannot be analysed.
using AnalysisOutcome = std::optional<PictureAnalysis>;

// What matching a picture gave: its nearest earlier match, or nothing.
using MatchOutcome = std::optional<Match>;

class AnalysisCache {
public:
    virtual ~AnalysisCache() = default;
    // The outcome kept for this file, or null when none is kept for it as it is now.
    virtual const AnalysisOutcome* Find(const std::string& path, const CachedFileKey& identity) const = 0;
    virtual void Keep(const std::string& path, const CachedFileKey& identity, const AnalysisOutcome& outcome) = 0;
    // The match kept for the picture at `path` when it was reached with this
    // digest, or null when none is kept for that.
    virtual const MatchOutcome* FindMatch(const std::string& path, const AnalysesDigestValue& digest) const = 0;
    virtual void KeepMatch(const std::string& path, const AnalysesDigestValue& digest, const MatchOutcome& match) = 0;
};

// The analysis of the picture at `path`, taken from `cache` when it holds one
// for the file as it is now, and otherwise made (within `budget`, as
// AnalysePicture) and handed to the cache. A file that cannot be read is not
// kept as unanalysable: that may pass.
AnalysisOutcome AnalyseThroughCache(const std::string& path, AnalysisCache* cache, MemoryBudget* budget = nullptr);

}  // namespace orvanel
