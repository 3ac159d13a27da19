#pragma once
// The normaliser: any picture file to its one-eighth-scale decode and the
// 128 x 128 grey, median-filtered picture.
//
// Threading: pure functions of their arguments; safe on any number of threads.

#include "engine/picture/DecodeBudget.h"
#include "engine/picture/PictureTypes.h"

#include <string>

namespace orvanel {

// Loads the file (decoder chosen by the extension) and reduces it to one
// eighth: a JPEG file, or a RAW file's JPEG preview, by its own eighth-scale
// decode; any other picture by the JPEG round trip it would take (see
// EighthScaleRoundTrip.h). Fifos, devices, files above the size
// bound and pictures beyond the size bound are refused before anything large
// is allocated; the memory and the work the load takes are claimed from
// `budget`, and a stop asked for through it ends the load. Throws
// PictureError, and PictureUnavailable when the failure is not the file's.
RgbImage LoadEighthScale(const std::string& path, DecodeBudget& budget);
// The same without limits beyond the work limit, never stopped.
RgbImage LoadEighthScale(const std::string& path);

// The grey level under the centre of each of the 128 x 128 cells of `eighth`
// (nearest neighbour), reduced to the halftone greys and median-filtered.
GreyImage ConvertToGrey8(const RgbImage& eighth);

}  // namespace orvanel
