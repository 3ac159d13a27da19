#pragma once
// Pieces every decoder shares: the decoded picture's buffer, claimed before it
// is allocated, and the compositing of alpha onto black.

#include "engine/picture/DecodeLimits.h"
#include "engine/picture/PictureTypes.h"

#include <cstddef>
#include <cstdint>

namespace orvanel {

// The decoded bytes a picture of this size claims: its pixels and, allowing
// roughly a byte a pixel, its re-encoding as a JPEG.
std::size_t DecodedBytes(std::int64_t width, std::int64_t height);

// A black picture of this size, refused beyond the size bound; its
// DecodedBytes are claimed from `memory` before anything is allocated.
RgbImage BlankImage(std::int64_t width, std::int64_t height, MemoryAllowance& memory);

// Composites one row of RGBA onto black as (c * a + 127) div 255, the way PNG
// alpha is; `rgb` may start where `rgba` does.
void CompositeOntoBlack(const std::uint8_t* rgba, std::uint8_t* rgb, std::size_t width);

}  // namespace orvanel
