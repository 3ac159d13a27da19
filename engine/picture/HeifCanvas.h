#pragma once
// The canvases of a HEIF file's derived images. A grid or an overlay names
// the size of the picture it builds in its own descriptor, not in the size
// property the rest of the file declares, and libheif allocates that canvas
// before it draws anything on it: a few bytes can ask for gigabytes.

#include <cstdint>
#include <span>

namespace orvanel {

// Throws PictureError when a grid or overlay item's canvas is beyond the
// decoded-size bound, or its descriptor cannot be read from the file.
void CheckDerivedCanvases(std::span<const std::uint8_t> file);

}  // namespace orvanel
