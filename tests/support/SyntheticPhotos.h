#pragma once
// Signatures of photo-like pictures made at test time: crops at many offsets
// and zooms of a few synthetic scenes (layered noise with the falling spectrum
// of photographs, plus soft shapes), a quarter of them slightly shifted,
// zoomed or brightened variants of earlier crops and a few exact repeats, so
// that overlaps near the pair threshold occur often. Each crop is rendered at
// one-eighth scale and goes through the engine's grey conversion and
// signature, as a decoded picture would.

#include "engine/signature/Signature.h"

#include <functional>
#include <vector>

namespace orvanel::test {

struct SyntheticPicture {
    int height = 0;  // one-eighth-scale size
    int width = 0;
    TSignature signature;
};

// `count` pictures in catalogue order; the same count always gives the same pictures.
std::vector<SyntheticPicture> MakeSyntheticPhotoSignatures(int count);

// The same pictures handed to `take` one by one in catalogue order, made on
// every processor a batch at a time, so that a large set never needs to be
// held whole.
void ForEachSyntheticPhotoSignature(int count, const std::function<void(const SyntheticPicture&)>& take);

}  // namespace orvanel::test
