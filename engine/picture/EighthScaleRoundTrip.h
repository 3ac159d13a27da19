#pragma once
// The eighth-scale picture that every type but JPEG is analysed from.
//
// A decoded BMP, GIF, PNG or later type is reduced as if it were encoded as a
// baseline JPEG (quality 90, floating-point DCT, 4:2:0 chroma) and that JPEG
// decoded at one-eighth scale. No JPEG is made: each step of libjpeg-turbo's
// arithmetic is computed directly, and only what the eighth-scale decode
// looks at: the mean of each luma block, and the odd-frequency coefficients
// that its 2 x 2 reduced transform reads from each chroma block. The
// coefficients are rounded as the library's x86-64 vector quantiser rounds
// them (to nearest, ties to even), so the result is the same on every
// processor.

#include "engine/picture/DecodeBudget.h"
#include "engine/picture/PictureTypes.h"

namespace orvanel {

// The picture of (`full`.width + 7) / 8 x (`full`.height + 7) / 8 pixels that
// the round trip gives. Its memory is claimed from `budget`, and each band of
// sixteen rows spends a unit of work a pixel, so a stop ends it between
// bands. Throws what the budget throws; any size is taken.
RgbImage EighthScaleRoundTrip(const RgbImage& full, DecodeBudget& budget);

}  // namespace orvanel
