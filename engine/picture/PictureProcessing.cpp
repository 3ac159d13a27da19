#include "PictureProcessing.h"

#include <algorithm>
#include <array>

namespace orvanel {

namespace {

struct PaletteColour {
    int red, green, blue;
};

constexpr PaletteColour HalftonePalette[256] = {
#include "HalftonePalette.inc"
};

constexpr int SquaredDistance(const PaletteColour& colour, int r, int g, int b)
{
    return (colour.red - r) * (colour.red - r) + (colour.green - g) * (colour.green - g) +
        (colour.blue - b) * (colour.blue - b);
}

// Lowest index wins a tie, as does the lowest grey.
constexpr std::array<std::uint8_t, 256> MakeHalftoneGreys()
{
    std::array<std::uint8_t, 256> greys{};
    for (int level = 0; level < 256; ++level) {
        int nearest = 0;
        for (int i = 1; i < 256; ++i) {
            if (SquaredDistance(HalftonePalette[i], level, level, level) <
                SquaredDistance(HalftonePalette[nearest], level, level, level))
                nearest = i;
        }
        int grey = 0;
        for (int t = 1; t < 256; ++t) {
            if (SquaredDistance(HalftonePalette[nearest], t, t, t) <
                SquaredDistance(HalftonePalette[nearest], grey, grey, grey))
                grey = t;
        }
        greys[level] = static_cast<std::uint8_t>(grey);
    }
    return greys;
}

const std::array<std::uint8_t, 256> HalftoneGreys = MakeHalftoneGreys();

void SortPair(std::uint8_t& a, std::uint8_t& b)
{
    const std::uint8_t low = std::min(a, b);
    b = std::max(a, b);
    a = low;
}

// The median of nine values by a fixed network of 19 exchanges (no branches);
// the median is one value whatever the method.
std::uint8_t MedianOfNine(std::array<std::uint8_t, 9> p)
{
    SortPair(p[1], p[2]);
    SortPair(p[4], p[5]);
    SortPair(p[7], p[8]);
    SortPair(p[0], p[1]);
    SortPair(p[3], p[4]);
    SortPair(p[6], p[7]);
    SortPair(p[1], p[2]);
    SortPair(p[4], p[5]);
    SortPair(p[7], p[8]);
    SortPair(p[0], p[3]);
    SortPair(p[5], p[8]);
    SortPair(p[4], p[7]);
    SortPair(p[3], p[6]);
    SortPair(p[1], p[4]);
    SortPair(p[2], p[5]);
    SortPair(p[4], p[7]);
    SortPair(p[4], p[2]);
    SortPair(p[6], p[4]);
    SortPair(p[4], p[2]);
    return p[4];
}

}  // namespace

std::uint8_t GreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    constexpr long double RedWeight = 3.0L / 10.0L;
    constexpr long double GreenWeight = 59.0L / 100.0L;
    constexpr long double BlueWeight = 11.0L / 100.0L;
    const long double sum = (RedWeight * red + GreenWeight * green) + BlueWeight * blue;
    // Truncating the extended sum directly switches the x87 rounding mode
    // twice per pixel. Through the nearest double it costs one comparison:
    // that double is the truncation, or one more when it rounded up to a whole number.
    int level = static_cast<int>(static_cast<double>(sum));
    if (level > sum)
        --level;
    return static_cast<std::uint8_t>(level);
}

std::uint8_t HalftoneGrey(std::uint8_t level)
{
    return HalftoneGreys[level];
}

void MedianFilter3x3(GreyImage& image)
{
    constexpr int Side = 128;
    for (int r = Side - 2; r >= 1; --r) {
        for (int x = Side - 2; x >= 1; --x) {
            std::array<std::uint8_t, 9> window;
            int k = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dx = -1; dx <= 1; ++dx)
                    window[k++] = image[(r + dr) * Side + x + dx];
            image[r * Side + x] = MedianOfNine(window);
        }
    }
}

int MeanGrey(const GreyImage& image)
{
    int sum = 0;
    for (std::uint8_t level : image)
        sum += level;
    return sum / static_cast<int>(image.size());
}

}  // namespace orvanel
