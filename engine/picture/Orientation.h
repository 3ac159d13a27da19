#pragma once
// Turning a picture upright for display. The analysis always takes a picture
// as it is stored, the way a JPEG's EXIF orientation is ignored; only the
// preview turns it.

#include "engine/picture/PictureTypes.h"

#include <cstdint>
#include <span>

namespace orvanel {

// Which way a decoder hands its picture over.
enum class Orientation { AsStored, Upright };

// The EXIF orientation (1 to 8) of a TIFF-structured EXIF block, with or
// without its "Exif\0\0" prefix; 1 when it names none or cannot be read.
int ExifOrientation(std::span<const std::uint8_t> exif);

// `image` turned by an EXIF orientation (1 to 8; anything else leaves it as it
// is): 6 turns it a quarter clockwise, 8 a quarter anticlockwise, 3 half a
// turn, and 2, 4, 5 and 7 mirror it as well.
RgbImage TurnedUpright(RgbImage image, int orientation);

}  // namespace orvanel
