#pragma once
// Decoding today's photo formats (HEIC, AVIF, WebP, TIFF, JPEG XL, RAW) for
// the pair preview, upright, through the engine's decoders.

#include "engine/picture/PictureFile.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <span>

namespace orvanel {

struct PhotoPreview {
    QImage image;    // upright, scaled down to fit the bound
    QSize fullSize;  // the picture's own size, upright (a RAW file's: its sensor's)
};

// `data` decoded as a picture of `type`, one of the types above, turned
// upright and scaled down to fit `bound` (no limit when it is empty). Throws
// PictureError.
PhotoPreview DecodePhotoPreview(PictureType type, std::span<const std::uint8_t> data, QSize bound);

}  // namespace orvanel
