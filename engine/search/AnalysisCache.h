#pragma once
// Analyses and matches kept from earlier searches, so that a second search of
// unchanged folders need not decode its pictures again, nor match them.
//
// A file is known by its path's bytes and its identity (device, inode, size,
// modification and change time): when any of them differs from what was kept,
// the picture is analysed afresh. A match is known by its picture's path and the
// digest of the analyses up to that picture (AnalysesDigest.h).
//
// Threading: `Find` and `Keep` may be called from several threads at once;
// `FindMatch` and `KeepMatch` from one thread, meanwhile.

#include "engine/catalogue/FileIdentity.h"
#include "engine/search/AnalysesDigest.h"
#include "engine/signature/PictureAnalysis.h"
#include "engine/matching/SimilarityMatcher.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

namespace orvanel {

// What the analysis of a picture gave: its analysis, or nothing when it cannot be analysed.
using AnalysisOutcome = std::optional<PictureAnalysis>;

// What matching a picture gave: its nearest earlier match, or nothing.
using MatchOutcome = std::optional<Match>;

class AnalysisCache {
public:
    virtual ~AnalysisCache() = default;
    // The outcome kept for this file, or null when none is kept for it as it is now.
    virtual const AnalysisOutcome* Find(const std::string& path, const FileIdentity& identity) const = 0;
    virtual void Keep(const std::string& path, const FileIdentity& identity, const AnalysisOutcome& outcome) = 0;
    // The match kept for the picture at `path` when it was reached with this
    // digest, or null when none is kept for that.
    virtual const MatchOutcome* FindMatch(const std::string& path, const AnalysesDigestValue& digest) const = 0;
    virtual void KeepMatch(const std::string& path, const AnalysesDigestValue& digest, const MatchOutcome& match) = 0;
};

// The analysis of the picture at `path`, taken from `cache` when it holds one
// for the file as it is now, and otherwise made (within `memory` and until
// `stop`, as AnalysePicture) and handed to the cache. Only a verdict on the
// file is kept: a picture that could not be loaded for another reason (memory
// ran out, the file could not be read, the load was stopped) is passed over
// this time and analysed afresh the next.
AnalysisOutcome AnalyseThroughCache(const std::string& path, AnalysisCache* cache, MemoryBudget* memory = nullptr,
                                    std::stop_token stop = {});

}  // namespace orvanel
