#pragma once
// The grey picture: colour to grey, the reduction to the grey levels of the
// halftone palette, and the median filter.

#include "PictureTypes.h"

#include <cstdint>

namespace orvanel {

// Trunc((0.3 R + 0.59 G) + 0.11 B) in 80-bit arithmetic, so that for example
// grey 7 becomes 6 while 8 stays 8.
std::uint8_t GreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The grey level nearest to the halftone palette colour nearest to `level`:
// what survives the round trip through an 8-bit halftone bitmap.
std::uint8_t HalftoneGrey(std::uint8_t level);

// 3 x 3 median, in place, rows bottom-up and columns right to left, so that a
// pixel sees its lower and right neighbours already filtered. The outermost
// rows and columns stay.
void MedianFilter3x3(GreyImage& image);

// The mean grey level, rounded down.
int MeanGrey(const GreyImage& image);

}  // namespace orvanel
