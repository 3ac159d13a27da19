#pragma once
// Pixel buffers of the picture pipeline, and the exception its decoders throw.

#include "engine/errors/Error.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvanel {

// A decoded picture, three bytes per pixel in red, green, blue order, rows from the top.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    const std::uint8_t* Pixel(int row, int column) const { return &pixels[(std::size_t(row) * width + column) * 3]; }
};

// The 128 x 128 grey picture that the signature is computed from, row by row.
using GreyImage = std::array<std::uint8_t, std::size_t(128) * 128>;

// A picture that cannot be loaded, decoded or analysed; `what()` says why.
// The decoders do not know the file's path; the code that catches one knows
// it and asks `OfPicture` for the `Error` the user is told of. The reason is
// kept by std::runtime_error, whose copies never throw.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    Error OfPicture(const std::string& path) const { return Error(ErrorKind::PictureUnreadable, path, what()); }
};

// A picture that could not be loaded for a reason that is not its content:
// memory ran out, the file could not be opened or read, the load was stopped.
// Another attempt may succeed, so it is never remembered as what the picture
// is.
class PictureUnavailable : public PictureError {
public:
    using PictureError::PictureError;
};

// A load ended because a stop was asked for.
class DecodeStopped : public PictureUnavailable {
public:
    using PictureUnavailable::PictureUnavailable;
};

}  // namespace orvanel
