#pragma once
// A digest of the analyses of the pictures of a catalogue, one picture after
// another in catalogue order.
//
// A picture's nearest earlier match depends on nothing but its own analysis
// and those of the pictures before it (with their places in the catalogue).
// So a match kept together with the digest up to its picture may be taken
// again whenever a later search reaches that picture with the same digest:
// any picture before it added, removed, moved or analysed otherwise changes
// the digest from there on.
//
// Threading: a plain value.

#include "engine/signature/PictureAnalysis.h"

#include <array>
#include <cstdint>
#include <optional>

namespace orvanel {

// What decides matches, apart from the analyses: raised whenever what counts
// as a match changes, so that matches kept by an older version are not reused.
inline constexpr int MatchingVersion = 1;

using AnalysesDigestValue = std::array<std::uint8_t, 16>;

class AnalysesDigest {
public:
    AnalysesDigest();
    // Takes in the picture at `catalogueIndex`, the one after those taken so far.
    void Append(int catalogueIndex, const std::optional<PictureAnalysis>& outcome);
    // The digest of every picture taken in so far.
    const AnalysesDigestValue& Value() const { return value_; }

private:
    AnalysesDigestValue value_{};
};

}  // namespace orvanel
