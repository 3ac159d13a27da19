#pragma once
// Pictures for the benchmarks: decoding the source wallpapers, cutting crops
// at any offset and zoom, and writing them as JPEG files.

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue per pixel, rows from the top
};

// The whole picture of a JPEG file at full size; throws on failure.
RgbPicture DecodeJpegFile(const std::string& path);

// The region (left, top, regionWidth, regionHeight) of `source`, in source pixels,
// resampled to outputWidth x outputHeight with a triangle filter widened when
// shrinking, optionally mirrored left to right, with the tone curve
// out = 255 * (in / 255) ^ gamma, and grain (noise of about that many grey
// levels) as a camera sensor leaves it.
struct CropRequest {
    double left = 0;
    double top = 0;
    double regionWidth = 0;
    double regionHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    bool mirror = false;
    double gamma = 1.0;
    double grain = 0.0;
    std::uint64_t seed = 1;
};
RgbPicture Crop(const RgbPicture& source, const CropRequest& request);

// Writes `picture` as a baseline JPEG; 4:2:0 unless `fullChroma`. Throws on failure.
void WriteJpegFile(const RgbPicture& picture, const std::string& path, int quality, bool fullChroma);

// Every regular file below `folder` whose name ends in ".jpg" or ".jpeg" (any
// case), sorted by path.
std::vector<std::string> ListJpegFiles(const std::string& folder);

}  // namespace bench
