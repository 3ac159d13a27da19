#pragma once
// The eighth-scale decode of JPEG files and of the JPEG previews of RAW files.

#include "engine/picture/DecodeBudget.h"
#include "engine/picture/PictureBytes.h"
#include "engine/picture/PictureTypes.h"

#include <cstddef>
#include <cstdint>

namespace orvanel {

// Decodes JPEG data (read as it is needed) at one-eighth scale with the fast settings (fast integer
// IDCT, ordered dither, block smoothing); a greyscale JPEG is quantised to 236
// greys. Warnings such as data that ends early are ignored. CMYK, YCCK and
// two-component pictures are refused, and so is a picture beyond the size
// bound at one-eighth scale. The decoded picture and libjpeg's working memory
// (for a progressive picture, every coefficient of the whole picture) are
// claimed from `budget` before the decode starts; a picture whose working
// memory would pass MaxJpegWorkingBytes is refused. Every scan of a
// progressive picture is charged to `budget`'s work, so a file of many scans
// ends early. Throws PictureError, and PictureUnavailable when memory runs out or
// the decode is stopped.
RgbImage DecodeJpegEighth(PictureBytes data, DecodeBudget& budget);

// Enough for the coefficients of a progressive 96-megapixel picture without
// subsampling, or of a 144-megapixel one with 4:2:0.
inline constexpr std::size_t MaxJpegWorkingBytes = std::size_t(640) << 20;

}  // namespace orvanel
