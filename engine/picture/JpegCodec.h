#pragma once
// The JPEG road every picture takes on its way to the grey picture.

#include "engine/picture/DecodeBudget.h"
#include "engine/picture/PictureBytes.h"
#include "engine/picture/PictureTypes.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace orvanel {

// A part of a picture: `width` x `height` pixels from column `left`, row `top`.
struct PictureRegion {
    int left = 0, top = 0, width = 0, height = 0;
};

// A JPEG made in memory, kept in the buffer it was encoded into: a copy of
// a large one would double its memory for a moment.
struct EncodedJpeg {
    struct Free {
        void operator()(std::uint8_t* data) const { std::free(data); }
    };
    std::unique_ptr<std::uint8_t, Free> data;
    std::size_t size = 0;

    std::span<const std::uint8_t> Bytes() const { return {data.get(), size}; }
};

// Encodes `region` of a picture (the whole of it by default) as a baseline
// JPEG of quality 90 with the floating-point DCT, spending a unit of `budget`
// a pixel. A side beyond MaxJpegSide is refused. Throws PictureError, and
// PictureUnavailable when memory runs out.
EncodedJpeg EncodeJpegQuality90(const RgbImage& image, DecodeBudget& budget, PictureRegion region = {});

// The longest side a JPEG may have.
inline constexpr int MaxJpegSide = 65500;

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
