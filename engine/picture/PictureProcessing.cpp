#include "engine/picture/PictureProcessing.h"

#include "engine/arithmetic/ExtendedArithmetic.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace orvanel {

namespace {

struct PaletteColour {
    int red, green, blue;
};

constexpr PaletteColour HalftonePalette[256] = {
#include "engine/picture/HalftonePalette.inc"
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

const std::array<std::uint8_t, MostHundredths + 1> HalftoneGreysByHundredths = [] {
    std::array<std::uint8_t, MostHundredths + 1> greys;
    for (int hundredths = 0; hundredths <= MostHundredths; ++hundredths)
        greys[hundredths] = hundredths % 100 == 0 ? WholeHundredths : HalftoneGreys[hundredths / 100];
    return greys;
}();

#if LDBL_MANT_DIG == 64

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

#else

// Without the x87 format: the same 80-bit steps in integers.
std::uint8_t ExtendedGreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    namespace soft = softextended;
    const auto weighted = [](int numerator, int denominator, std::uint8_t level) {
        const soft::Number weight = soft::Quotient(soft::FromDouble(numerator), soft::FromDouble(denominator));
        return soft::Product(weight, soft::FromDouble(level));
    };
    const soft::Number sum =
        soft::Sum(soft::Sum(weighted(3, 10, red), weighted(59, 100, green)), weighted(11, 100, blue));
    return static_cast<std::uint8_t>(soft::WholePart(sum));
}

#endif

}  // namespace detail

namespace {

// By value, so that the loops over whole rows become vector code.
std::uint8_t Min(std::uint8_t a, std::uint8_t b)
{
    return a < b ? a : b;
}

std::uint8_t Max(std::uint8_t a, std::uint8_t b)
{
    return a < b ? b : a;
}

// `middle` held between `low` and `high`; the median of the three when low <= high.
std::uint8_t Clamp(std::uint8_t middle, std::uint8_t low, std::uint8_t high)
{
    return Max(low, Min(middle, high));
}

std::uint8_t MedianOfThree(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    return Clamp(b, Min(a, c), Max(a, c));
}

}  // namespace

// With each column of the window sorted, the median of the nine is the median
// of the largest column minimum, the median of the column medians and the
// smallest column maximum. Going right to left, only the window's right column
// holds a pixel already filtered on this row, the one just before. The median
// is made of minima and maxima, so as a function of that one pixel it is the
// pixel held between the medians it gives at 0 and at 255; those two bounds
// depend on nothing filtered on this row and are worked out for the whole row
// at once, leaving one minimum and one maximum per pixel.
void MedianFilter3x3(GreyImage& image)
{
    constexpr int Side = 128;
    // Indexed by column, with room for the loop over the windows to read past the last one.
    std::array<std::uint8_t, Side + 2> outerLow{}, outerHigh{};                   // the rows above and below, sorted
    std::array<std::uint8_t, Side + 2> columnMin{}, columnMedian{}, columnMax{};  // with the unfiltered row
    // Indexed by the window's left column.
    std::array<std::uint8_t, Side> lowest, highest;
    for (std::size_t r = Side - 2; r >= 1; --r) {
        const std::uint8_t* above = &image[(r - 1) * Side];
        std::uint8_t* row = &image[r * Side];
        const std::uint8_t* below = &image[(r + 1) * Side];
        for (int x = 0; x < Side; ++x) {
            outerLow[x] = Min(above[x], below[x]);
            outerHigh[x] = Max(above[x], below[x]);
            columnMin[x] = Min(outerLow[x], row[x]);
            columnMedian[x] = Clamp(row[x], outerLow[x], outerHigh[x]);
            columnMax[x] = Max(outerHigh[x], row[x]);
        }
        for (int left = 0; left < Side; ++left) {
            const std::uint8_t largestMin = Max(columnMin[left], columnMin[left + 1]);
            const std::uint8_t smallestMax = Min(columnMax[left], columnMax[left + 1]);
            const std::uint8_t medianLow = Min(columnMedian[left], columnMedian[left + 1]);
            const std::uint8_t medianHigh = Max(columnMedian[left], columnMedian[left + 1]);
            const std::uint8_t low = outerLow[left + 2], high = outerHigh[left + 2];
            lowest[left] = MedianOfThree(largestMin, Clamp(low, medianLow, medianHigh), Min(smallestMax, high));
            highest[left] = MedianOfThree(Max(largestMin, low), Clamp(high, medianLow, medianHigh), smallestMax);
        }
        std::uint8_t filtered = row[Side - 1];  // the right border stays as it is
        for (int x = Side - 2; x >= 1; --x) {
            filtered = Clamp(filtered, lowest[x - 1], highest[x - 1]);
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
