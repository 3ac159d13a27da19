#pragma once
// A picture's full size in pixels, read from its header alone: what a person
// means by "the larger picture", without decoding a pixel.
//
// Threading: a plain function without shared state.

#include <optional>
#include <string>

namespace orvanel {

struct PixelSize {
    int width = 0;
    int height = 0;
    long long Pixels() const { return static_cast<long long>(width) * height; }
};

// The width and height the header of the picture at `path` gives, by the type
// its extension names, as stored (a JPEG's EXIF orientation or a HEIF's turns
// not applied; a RAW file's sensor size); nothing when the header cannot be
// read or the file is not of that type. Links are followed; the open never
// blocks on something that is not a file.
std::optional<PixelSize> ReadPixelSize(const std::string& path);

}  // namespace orvanel
