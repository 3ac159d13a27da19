#pragma once
// The JPEG road every picture takes on its way to the grey picture.

#include "PictureTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace orvanel {

// Encodes a picture as a baseline JPEG of quality 90 with the floating-point DCT.
std::vector<std::uint8_t> EncodeJpegQuality90(const RgbImage& image);

// Decodes JPEG data at one-eighth scale with the fast settings (fast integer
// IDCT, ordered dither, block smoothing); a greyscale JPEG is quantised to 236
// greys. Warnings such as data that ends early are ignored. CMYK, YCCK and
// two-component pictures are refused. Throws PictureError.
RgbImage DecodeJpegEighth(std::span<const std::uint8_t> data);

}  // namespace orvanel
