/*
 * Finds an earlier picture that resembles a given one by comparing signatures one after another,
 * newest first, without any index.
 */
#include "tests/support/LinearScanMatcher.h"

#include <bitset>

namespace orvanel::test {

std::optional<Match> LinearScanMatcher::FindNearest(const TSignature& signature, int height, int width) const
{
    return FindNearestAmongFirst(static_cast<int>(pictures_.size()), signature, height, width);
}

// count must not exceed the number of pictures added; 0 finds nothing.
std::optional<Match> LinearScanMatcher::FindNearestAmongFirst(int count, const TSignature& signature, int height,
                                                              int width) const
{
    // Positive and negative points set different entries, so a point counts as shared only when
    // its sign agrees too.
    std::bitset<SignatureEntryCount> current;
    for (TWaveletPoint p : signature.Positive())
        current.set(TSignature::Entry(p, false));
    for (TWaveletPoint p : signature.Negative())
        current.set(TSignature::Entry(p, true));

    // The first picture to reach the threshold wins, so the result is the latest one added that
    // qualifies, even if an older one shares more.
    for (int j = count - 1; j >= 0; --j) {
        const Entry& earlier = pictures_[j];
        if (!PassesAspectGate(earlier.height, earlier.width, height, width))
            continue;
        int shared = 0;
        for (TWaveletPoint p : earlier.signature.Positive())
            shared += current.test(TSignature::Entry(p, false));
        for (TWaveletPoint p : earlier.signature.Negative())
            shared += current.test(TSignature::Entry(p, true));
        if (shared >= MinimumSharedEntries)
            return Match{earlier.catalogueIndex, shared};
    }
    return std::nullopt;
}

void LinearScanMatcher::Add(int catalogueIndex, const TSignature& signature, int height, int width)
{
    pictures_.push_back({catalogueIndex, height, width, signature});
}

}  // namespace orvanel::test
