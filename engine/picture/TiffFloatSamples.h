#pragma once
// TIFF pages whose samples are floating-point numbers (16-, 32- or 64-bit
// IEEE), which libtiff's RGBA reader refuses: read row by row here, each
// sample taken as a value in [0, 1] and scaled to 0..255, clamped and rounded
// (a NaN counts as 0). The layouts read are the common ones: samples stored
// together per pixel, in strips or tiles, as grey (1 sample), grey and alpha
// (2), RGB (3) or RGB and alpha (4). Alpha is composited onto black as PNG
// alpha is, after the scaling; associated alpha is already.
//
// Threading: plain functions without shared state.

#include "engine/picture/DecodeBudget.h"
#include "engine/picture/PictureTypes.h"

#include <tiffio.h>

#include <optional>

namespace orvanel {

// Whether the current page of `tif` holds floating-point samples.
bool HasFloatSamples(TIFF* tif);

// The current page of `tif`, rows as stored. Nothing when libtiff fails to
// read a strip or tile (its error handler has the reason); throws PictureError
// for a layout outside those above, and what `budget` throws. Looks for a stop
// between rows or tiles.
std::optional<RgbImage> ReadFloatSamples(TIFF* tif, DecodeBudget& budget);

}  // namespace orvanel
