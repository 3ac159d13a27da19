#pragma once
// The plain matcher: every earlier picture in turn, nearest first, through the
// aspect gate and a full count of the shared entries. It is the reference that
// SimilarityMatcher must agree with, picture for picture, and the baseline of
// the matching benchmarks.
//
// Threading: `FindNearest` may run on several threads at once while nothing is
// added; `Add` needs the matcher to itself.

#include "engine/matching/SimilarityMatcher.h"

#include <optional>
#include <vector>

namespace orvanel::test {

class LinearScanMatcher {
public:
    std::optional<Match> FindNearest(const TSignature& signature, int height, int width) const;
    // The same search among the first `count` pictures added only.
    std::optional<Match> FindNearestAmongFirst(int count, const TSignature& signature, int height, int width) const;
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

}  // namespace orvanel::test
