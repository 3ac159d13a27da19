#pragma once
// The grey picture: colour to grey, the reduction to the grey levels of the
// halftone palette, and the median filter.

#include "engine/picture/PictureTypes.h"

#include <array>
#include <cstdint>

namespace orvanel {

namespace detail {
extern const std::array<std::uint8_t, 256> HalftoneGreys;
// By hundredths of a grey level: the halftone grey of their whole part, or
// WholeHundredths, which is no halftone grey, where they are whole.
inline constexpr int MostHundredths = 255 * 100;
inline constexpr std::uint8_t WholeHundredths = 1;
extern const std::array<std::uint8_t, MostHundredths + 1> HalftoneGreysByHundredths;
std::uint8_t ExtendedGreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
}  // namespace detail

// Trunc((0.3 R + 0.59 G) + 0.11 B) in 80-bit arithmetic, so that for example
// grey 7 becomes 6 while 8 stays 8. The exact sum is a whole number of
// hundredths; unless it is a whole number, the rounding of the weights cannot
// move it across one, and integer division gives the truncation.
inline std::uint8_t GreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const int hundredths = 30 * red + 59 * green + 11 * blue;
    if (hundredths % 100 != 0)
        return static_cast<std::uint8_t>(hundredths / 100);
    return detail::ExtendedGreyLevel(red, green, blue);
}

// The grey level nearest to the halftone palette colour nearest to `level`:
// what survives the round trip through an 8-bit halftone bitmap.
inline std::uint8_t HalftoneGrey(std::uint8_t level)
{
    return detail::HalftoneGreys[level];
}

// HalftoneGrey(GreyLevel(red, green, blue)) in one look-up, but for the few
// colours whose hundredths are whole.
inline std::uint8_t HalftoneGreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const std::uint8_t grey = detail::HalftoneGreysByHundredths[30 * red + 59 * green + 11 * blue];
    if (grey != detail::WholeHundredths) [[likely]]
        return grey;
    return HalftoneGrey(GreyLevel(red, green, blue));
}

// 3 x 3 median, in place, rows bottom-up and columns right to left, so that a
// pixel sees its lower and right neighbours already filtered. The outermost
// rows and columns stay.
void MedianFilter3x3(GreyImage& image);

// The mean grey level, rounded down.
int MeanGrey(const GreyImage& image);

}  // namespace orvanel
