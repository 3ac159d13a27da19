#pragma once
// The JPEG road every picture takes on its way to the grey picture.

#include "engine/picture/DecodeLimits.h"
#include "engine/picture/PictureTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace orvanel {

// Encodes a picture as a baseline JPEG of quality 90 with the floating-point DCT.
std::vector<std::uint8_t> EncodeJpegQuality90(const RgbImage& image);

// Decodes JPEG data at one-eighth scale with the fast settings (fast integer
// IDCT, ordered dither, block smoothing); a greyscale JPEG is quantised to 236
// greys. Warnings such as data that ends early are ignored. CMYK, YCCK and
// two-component pictures are refused, and so is a picture beyond the size
// bound at one-eighth scale. The decoded picture and libjpeg's working memory
// (for a progressive picture, every coefficient of the whole picture) are
// claimed from `memory` before the decode starts; the working memory is
// capped at MaxJpegWorkingBytes, beyond which the picture is refused. Throws
// PictureError.
RgbImage DecodeJpegEighth(std::span<const std::uint8_t> data, MemoryAllowance& memory = UnlimitedMemory());

inline constexpr std::size_t MaxJpegWorkingBytes = std::size_t(384) << 20;

}  // namespace orvanel
