#pragma once
// The nearest match of a made-up picture that the matcher does not hold. The
// analysis pass only ever matches pictures it has added; tests that ask about
// a signature of their own use this.

#include "engine/matching/SimilarityMatcher.h"
#include "engine/signature/Signature.h"

#include <optional>

namespace orvanel::test {

// What `matcher` finds for a picture with `signature` added after every
// picture it holds. The picture is added to a copy of `matcher`, which suits
// small sets only.
std::optional<Match> FindNearest(const SimilarityMatcher& matcher, const TSignature& signature, int height, int width);

}  // namespace orvanel::test
