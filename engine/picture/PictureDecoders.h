#pragma once
// Decoders of the picture types that are not JPEG, from the file's bytes. Each
// reads the picture's size from its header, refuses a picture beyond the size
// bound and claims the memory of the decoded picture (and of its re-encoding
// as a JPEG) before allocating it. Each throws PictureError when the bytes are
// not a picture of its type; the result never holds a pixel that the bytes did
// not decide.

#include "engine/picture/DecodeLimits.h"
#include "engine/picture/DecodedPixels.h"
#include "engine/picture/PictureTypes.h"

#include <cstdint>
#include <span>

namespace orvanel {

// An alpha channel is dropped, not composited. Pixel data cut short reads as
// zero bytes.
RgbImage DecodeBmp(std::span<const std::uint8_t> data, MemoryAllowance& memory = UnlimitedMemory());

// The first frame; its transparent pixels, the part of the logical screen it
// does not cover and the rows that a truncated file lacks take the background
// colour (black without a global colour table). Later frames are not read.
RgbImage DecodeGif(std::span<const std::uint8_t> data, MemoryAllowance& memory = UnlimitedMemory());

// Alpha and tRNS transparency are composited onto black, 16-bit samples keep
// their high byte, gamma and colour profiles are ignored.
RgbImage DecodePng(std::span<const std::uint8_t> data, MemoryAllowance& memory = UnlimitedMemory());

}  // namespace orvanel
