#pragma once
// Pieces every decoder shares: the decoded picture's buffer, claimed before it
// is allocated, and the compositing of alpha onto black.

#include "engine/picture/DecodeBudget.h"
#include "engine/picture/PictureTypes.h"

#include <cstddef>
#include <cstdint>

namespace orvanel {

// A black picture of this size, refused beyond the size bound; its
// DecodedBytes (PictureDecoders.h) are claimed from `budget` before anything
// is allocated.
RgbImage BlankImage(std::int64_t width, std::int64_t height, DecodeBudget& budget);

// Composites one row of RGBA onto black as (c * a + 127) div 255, the way PNG
// alpha is; `rgb` may start where `rgba` does.
void CompositeOntoBlack(const std::uint8_t* rgba, std::uint8_t* rgb, std::size_t width);

}  // namespace orvanel
