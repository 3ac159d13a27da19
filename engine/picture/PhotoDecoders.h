#pragma once
// Decoders of today's photo formats, through their libraries: HEIC and AVIF
// (libheif), WebP (libwebp), TIFF (libtiff), JPEG XL (libjxl) and camera RAW
// (libraw). Like the decoders of PictureDecoders.h, each reads the size from
// the header and refuses a picture beyond the size bound before any pixel is
// allocated, claims from `budget` what the library and the result will hold
// before the decode starts, throws PictureError, and hands over 24-bit colour
// with alpha composited onto black as PNG alpha is. A damaged file decodes
// the same way, or fails the same way, every time.
//
// What is decoded is fixed per format:
//  - HEIC, AVIF: the primary image, 10 and 12 bits reduced to 8. An AVIF made
//    only of an image sequence, without a still primary image, is refused.
//  - WebP: the picture, or the first frame of an animation on its canvas.
//  - TIFF: the first page; 16-bit samples scaled to 8 bits, CMYK converted
//    to RGB, floating-point samples in [0, 1] scaled to 0..255 (see
//    TiffFloatSamples.h).
//  - JPEG XL: the first frame.
//  - RAW: see DecodeRaw.
//
// With Orientation::AsStored (the analysis) the picture comes as stored: HEIF
// rotations and mirrors and EXIF or TIFF orientations are not applied, just as
// a JPEG's EXIF orientation is not. Orientation::Upright (the preview) applies
// them.
//
// Each format also has a reader of its size alone, for ranking pictures by
// their pixels: it reads the headers through the same library and stops
// there, never decoding a pixel or holding more of the file than the headers.
// The size is the stored one, before any turn, as a JPEG's frame header gives
// it; for RAW it is the sensor's, the size the preview's caption shows. Each
// throws PictureError when the headers cannot be read.

#include "engine/picture/DecodeBudget.h"
#include "engine/picture/Orientation.h"
#include "engine/picture/PictureBytes.h"
#include "engine/picture/PictureDimensions.h"
#include "engine/picture/PictureTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace orvanel {

RgbImage DecodeHeif(std::span<const std::uint8_t> data, DecodeBudget& budget,
                    Orientation orientation = Orientation::AsStored);
PixelSize ReadHeifSize(PictureBytes& data);  // the primary image's, as coded (before crop and turns)

RgbImage DecodeWebp(std::span<const std::uint8_t> data, DecodeBudget& budget,
                    Orientation orientation = Orientation::AsStored);
PixelSize ReadWebpSize(PictureBytes& data);  // the canvas's

RgbImage DecodeTiff(PictureBytes data, DecodeBudget& budget, Orientation orientation = Orientation::AsStored);
PixelSize ReadTiffSize(PictureBytes& data);  // the first page's

RgbImage DecodeJxl(std::span<const std::uint8_t> data, DecodeBudget& budget,
                   Orientation orientation = Orientation::AsStored);
PixelSize ReadJxlSize(PictureBytes& data);

// A camera RAW file: its embedded preview when that is a JPEG covering at
// least a quarter of the sensor's pixels (handed over as JPEG data, to be
// decoded as any JPEG file is), else libraw's half-size decode of the sensor
// data (handed over as pixels). `sensorWidth` and `sensorHeight`, when given,
// receive the size of the full picture, upright with Orientation::Upright.
struct RawPicture {
    std::vector<std::uint8_t> jpeg;  // the embedded preview, or empty
    RgbImage pixels;                 // the half-size decode when there is no preview to take
    int sensorWidth = 0;
    int sensorHeight = 0;
    int orientation = 1;  // the EXIF orientation that turns the picture upright
};
RawPicture DecodeRaw(std::span<const std::uint8_t> data, DecodeBudget& budget,
                     Orientation orientation = Orientation::AsStored);
PixelSize ReadRawSize(PictureBytes& data);  // the sensor's, as DecodeRaw gives it with AsStored

}  // namespace orvanel
