#pragma once
// Matching of a newly analysed picture against the pictures analysed before it.

#include "Signature.h"

#include <optional>
#include <vector>

namespace orvanel {

// Two pictures are compared only when their aspect ratios are close.
bool PassesAspectGate(int height1, int width1, int height2, int width2);

// A pair needs at least this many shared signature entries.
inline constexpr int MinimumSharedEntries = SignatureLength / 2;

// The similarity in percent of a pair whose pictures share `sharedEntries`.
double SimilarityFromSharedEntries(int sharedEntries);

struct Match {
    int earlierIndex = -1;  // catalogue index of the earlier picture
    int sharedEntries = 0;
};

// The analysed pictures of one search in catalogue order, and the search for a
// new picture's nearest similar predecessor: the earlier picture with the
// highest index that passes the aspect gate and shares at least
// `MinimumSharedEntries` entries with it.
//
// Threading: single-threaded; `FindNearest` and `Add` are called in catalogue order.
class SimilarityMatcher {
public:
    std::optional<Match> FindNearest(const TSignature& signature, int height, int width) const;
    void Add(int catalogueIndex, const TSignature& signature, int height, int width);

private:
    struct Entry {
        int catalogueIndex;
        int height;
        int width;
        TSignature signature;
    };
    std::vector<Entry> pictures_;
};

}  // namespace orvanel
