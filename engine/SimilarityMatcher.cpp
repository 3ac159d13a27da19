/*
 * Finds an earlier picture similar to a new one by counting the signature entries they share.
 * FindNearest filters by aspect ratio, then counts; Add stores a picture for later searches. Call
 * Add after the picture's own FindNearest, or it could match itself.
 */
#include "SimilarityMatcher.h"

#include <algorithm>
#include <bitset>

namespace orvanel {

// Dividing the longer side by the shorter ignores orientation, so 300x200 equals 200x300. Against
// a square the quotient is 1.5, which still passes; 400x200 against a square gives 2 and fails.
bool PassesAspectGate(int height1, int width1, int height2, int width2)
{
    // Each ratio is formed in extended precision and stored as a double; their
    // quotient is formed in extended precision again.
    const double ratio1 = static_cast<double>(static_cast<long double>(std::max(height1, width1)) / std::min(height1, width1));
    const double ratio2 = static_cast<double>(static_cast<long double>(std::max(height2, width2)) / std::min(height2, width2));
    const long double big = std::max(ratio1, ratio2), small = std::min(ratio1, ratio2);
    return !(big / small > 1.5L);
}

double SimilarityFromSharedEntries(int sharedEntries)
{
    const double percent = sharedEntries * 100.0 / SignatureLength;
    // Stretches the upper half of the scale: 75 percent shared gives 50, and exactly half gives 0,
    // which the clamp lifts to 1.
    return std::clamp((percent - 50) * 2, 1.0, 100.0);
}

std::optional<Match> SimilarityMatcher::FindNearest(const TSignature& signature, int height, int width) const
{
    // One bit per point and sign, so each stored entry is tested in constant time and a point
    // shared with the opposite sign does not count.
    std::bitset<SignatureEntryCount> current;
    for (TWaveletPoint p : signature.Positive())
        current.set(TSignature::Entry(p, false));
    for (TWaveletPoint p : signature.Negative())
        current.set(TSignature::Entry(p, true));

    // Runs from the latest addition backwards and stops at the first that qualifies, even if an
    // older picture shares more.
    for (auto earlier = pictures_.rbegin(); earlier != pictures_.rend(); ++earlier) {
        if (!PassesAspectGate(earlier->height, earlier->width, height, width))
            continue;
        int shared = 0;
        for (TWaveletPoint p : earlier->signature.Positive())
            shared += current.test(TSignature::Entry(p, false));
        for (TWaveletPoint p : earlier->signature.Negative())
            shared += current.test(TSignature::Entry(p, true));
        if (shared >= MinimumSharedEntries)
            return Match{earlier->catalogueIndex, shared};
    }
    return std::nullopt;
}

void SimilarityMatcher::Add(int catalogueIndex, const TSignature& signature, int height, int width)
{
    pictures_.push_back({catalogueIndex, height, width, signature});
}

}  // namespace orvanel
