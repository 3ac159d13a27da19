#pragma once
// Decoding a picture for the pair preview, at the size it is shown at.

#include "engine/errors/Error.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <string>

namespace orvanel {

// A decoded picture, or why it could not be decoded.
struct PreviewPicture {
    QImage image;    // null when `error` is set
    QSize fullSize;  // the picture's own size, as its file's header gives it
    std::optional<Error> error;
    bool Loaded() const { return !error; }
};

// Reads the file at `path` (bytes, so names that are not UTF-8 open too) with
// the decoder that its extension names: JPG and JPEG, BMP, GIF (first frame),
// PNG through Qt, and HEIC, AVIF, WebP, TIFF, JPEG XL and RAW through the
// engine's decoders (see PhotoPreview.h). A picture larger than `bound` (device
// pixels; an empty bound means no limit) comes back scaled down to the largest
// size that fits it, with its aspect ratio kept: JPEG straight through
// libjpeg's scaled decoding, so even a 100 megapixel photo costs no full-size
// buffer. Every picture comes upright: EXIF orientations, TIFF orientations
// and HEIF rotations and mirrors are applied, and `fullSize` is the upright
// size. The picture comes back in a format that can be painted on; the alpha
// of the Qt-decoded types is kept, the others are composited onto black as the
// analysis composites them. Never throws; a missing, unreadable, undecodable
// or too large file yields a `PictureUnreadable` error.
PreviewPicture LoadPreviewPicture(const std::string& path, QSize bound = {});

}  // namespace orvanel
