#pragma once
// Decoders of the picture types that are not JPEG. Each throws PictureError
// when the file is not a picture of its type.

#include "PictureTypes.h"

#include <string>

namespace orvanel {

// An alpha channel is dropped, not composited.
RgbImage DecodeBmp(const std::string& path);

// The first frame; its transparent pixels, and the part of the logical screen
// it does not cover, take the background colour (black without a global
// colour table).
RgbImage DecodeGif(const std::string& path);

// Alpha and tRNS transparency are composited onto black, 16-bit samples keep
// their high byte, gamma and colour profiles are ignored.
RgbImage DecodePng(const std::string& path);

}  // namespace orvanel
