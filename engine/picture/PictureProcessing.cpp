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

}  // namespace

namespace detail {

const std::array<std::uint8_t, 256> HalftoneGreys = MakeHalftoneGreys();

std::uint8_t ExtendedGreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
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

}  // namespace detail

namespace {

// A column of the window sorted, given its outer values sorted as `low` <= `high`.
struct SortedColumn {
    std::uint8_t min, median, max;
};

SortedColumn SortColumn(std::uint8_t low, std::uint8_t middle, std::uint8_t high)
{
    return {std::min(low, middle), std::max(low, std::min(middle, high)), std::max(high, middle)};
}

std::uint8_t MedianOfThree(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

}  // namespace

// With each column of the window sorted, the median of the nine is the median
// of the largest column minimum, the median of the column medians and the
// smallest column maximum. Going right to left, the window's two left columns
// still hold the row's unfiltered values, so everything about them is worked
// out for the whole row at once; only the right column holds the pixel just
// filtered, and only it is sorted pixel by pixel.
void MedianFilter3x3(GreyImage& image)
{
    constexpr int Side = 128;
    std::array<std::uint8_t, Side> outerLow, outerHigh;                             // the rows above and below, sorted
    std::array<SortedColumn, Side> columns;                                         // with the row's unfiltered value
    std::array<std::uint8_t, Side> largestMin, smallestMax, medianLow, medianHigh;  // of columns x - 1 and x
    for (int r = Side - 2; r >= 1; --r) {
        const std::uint8_t* above = &image[(r - 1) * Side];
        std::uint8_t* row = &image[r * Side];
        const std::uint8_t* below = &image[(r + 1) * Side];
        for (int x = 0; x < Side; ++x) {
            outerLow[x] = std::min(above[x], below[x]);
            outerHigh[x] = std::max(above[x], below[x]);
            columns[x] = SortColumn(outerLow[x], row[x], outerHigh[x]);
        }
        for (int x = 1; x < Side - 1; ++x) {
            largestMin[x] = std::max(columns[x - 1].min, columns[x].min);
            smallestMax[x] = std::min(columns[x - 1].max, columns[x].max);
            medianLow[x] = std::min(columns[x - 1].median, columns[x].median);
            medianHigh[x] = std::max(columns[x - 1].median, columns[x].median);
        }
        std::uint8_t filtered = row[Side - 1];  // the right border stays as it is
        for (int x = Side - 2; x >= 1; --x) {
            const SortedColumn right = SortColumn(outerLow[x + 1], filtered, outerHigh[x + 1]);
            const std::uint8_t minima = std::max(largestMin[x], right.min);
            const std::uint8_t maxima = std::min(smallestMax[x], right.max);
            const std::uint8_t medians = std::max(medianLow[x], std::min(right.median, medianHigh[x]));
            filtered = MedianOfThree(minima, medians, maxima);
            row[x] = filtered;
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
