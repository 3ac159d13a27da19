#pragma once
// Decoders of the picture types that are not JPEG, from the file's bytes
// (read front to back as they are needed). Each
// reads the picture's size from its header, refuses a picture beyond the size
// bound and claims the memory of the decoded picture (and of its re-encoding
// as a JPEG) before allocating it, and charges its work to the budget row by
// row (DecodeBudget.h). Each throws PictureError when the bytes are not a
// picture of its type; the result never holds a pixel that the bytes did not
// decide.

#include "engine/picture/DecodeBudget.h"
#include "engine/picture/PictureBytes.h"
#include "engine/picture/PictureTypes.h"

#include <cstdint>
#include <span>

namespace orvanel {

// An alpha channel is dropped, not composited. Pixel data cut short reads as
// zero bytes.
RgbImage DecodeBmp(PictureBytes data, DecodeBudget& budget);

// The first frame; its transparent pixels, the part of the logical screen it
// does not cover and the rows that a truncated file lacks take the background
// colour (black without a global colour table). Later frames are not read,
// nor the rows of the frame below the screen.
RgbImage DecodeGif(PictureBytes data, DecodeBudget& budget);

// Alpha and tRNS transparency are composited onto black, 16-bit samples keep
// their high byte, gamma and colour profiles are ignored. Ancillary chunks
// other than tRNS are skipped unread, whatever length they claim.
RgbImage DecodePng(PictureBytes data, DecodeBudget& budget);

// The decoded bytes a picture of this size claims: its pixels and, allowing
// roughly a byte a pixel, its re-encoding as a JPEG.
std::size_t DecodedBytes(std::int64_t width, std::int64_t height);

}  // namespace orvanel
