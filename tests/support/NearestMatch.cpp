/*
 * Recasts a query about an outside signature as the matcher's own lookup of an added picture,
 * narrowed to the last one.
 */
#include "tests/support/NearestMatch.h"

#include <limits>

namespace orvanel::test {

std::optional<Match> FindNearest(const SimilarityMatcher& matcher, const TSignature& signature, int height, int width)
{
    SimilarityMatcher probe = matcher;
    probe.Add(std::numeric_limits<int>::max(), signature, height, width);
    return probe.FindNearestOfAdded(probe.Size() - 1, probe.Size(), 1).front();
}

}  // namespace orvanel::test
