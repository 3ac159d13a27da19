#include "engine/picture/EighthScaleRoundTrip.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvanel {

namespace {

// A band of the picture: one row of 16 x 16 chroma blocks, two rows of 8 x 8
// luma blocks, two rows of the eighth-scale picture.
constexpr int BandRows = 16;

// ---- Colour, in libjpeg's fixed point: 16 fraction bits.

constexpr int ScaleBits = 16;
constexpr std::int32_t OneHalf = std::int32_t(1) << (ScaleBits - 1);
constexpr std::int32_t ChromaOffset = std::int32_t(128) << ScaleBits;

constexpr std::int32_t Fix(double x)
{
    return static_cast<std::int32_t>(x * (1 << ScaleBits) + 0.5);
}

// RGB to YCbCr as the encoder converts. The chroma rounds with a half less
// one, so that it never reaches 256.
struct YccRow {
    std::uint8_t* y;
    std::uint8_t* cb;
    std::uint8_t* cr;
};

// Converts `width` pixels and repeats the last one up to `paddedWidth`, as
// the encoder fills a row out to whole blocks.
void ConvertRow(const std::uint8_t* rgb, int width, int paddedWidth, YccRow out)
{
    for (int x = 0; x < width; ++x) {
        const std::int32_t r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
        out.y[x] =
            static_cast<std::uint8_t>((Fix(0.29900) * r + Fix(0.58700) * g + Fix(0.11400) * b + OneHalf) >> ScaleBits);
        out.cb[x] = static_cast<std::uint8_t>(
            (-Fix(0.16874) * r - Fix(0.33126) * g + Fix(0.50000) * b + ChromaOffset + OneHalf - 1) >> ScaleBits);
        out.cr[x] = static_cast<std::uint8_t>(
            (Fix(0.50000) * r - Fix(0.41869) * g - Fix(0.08131) * b + ChromaOffset + OneHalf - 1) >> ScaleBits);
    }
    for (std::uint8_t* plane : {out.y, out.cb, out.cr})
        std::fill(plane + width, plane + paddedWidth, plane[width - 1]);
}

// YCbCr to RGB as the decoder converts, through its tables.
struct RgbTables {
    std::array<std::int32_t, 256> crToRed, cbToBlue, crToGreen, cbToGreen;

    RgbTables()
    {
        for (int i = 0; i < 256; ++i) {
            const std::int32_t x = i - 128;
            crToRed[i] = (Fix(1.40200) * x + OneHalf) >> ScaleBits;
            cbToBlue[i] = (Fix(1.77200) * x + OneHalf) >> ScaleBits;
            crToGreen[i] = -Fix(0.71414) * x;
            cbToGreen[i] = -Fix(0.34414) * x + OneHalf;
        }
    }
};

std::uint8_t Clamp(std::int32_t value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// ---- Quantisation at quality 90: the standard tables scaled by 20 %.

constexpr int AtQuality90(int standard)
{
    return std::max(1, (standard * 20 + 50) / 100);
}

constexpr int LumaDcStep = AtQuality90(16);

// The standard chrominance table, in natural order.
constexpr std::array<int, 64> StandardChroma = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

// The float DCT leaves its outputs scaled by these factors (times 8); the
// quantiser's divisors take the scale out, computed in double, kept in float.
constexpr std::array<double, 8> AanScale = {1.0, 1.387039845, 1.306562965, 1.175875602,
                                            1.0, 0.785694958, 0.541196100, 0.275899379};

float Divisor(int step, int row, int column)
{
    return static_cast<float>(1.0 / (double(step) * AanScale[row] * AanScale[column] * 8.0));
}

// To the nearest integer, ties to even, as the vector quantiser's conversion
// rounds; adding and taking away 1.5 x 2^23 leaves exactly that integer for
// any |value| below 2^22.
int RoundHalfEven(float value)
{
    constexpr float Shift = 12582912.0f;
    return static_cast<int>((value + Shift) - Shift);
}

// The eighth-scale decode's range limit: the value before the 128 is added,
// wrapped to ten bits, then clamped (a value far out of range wraps).
std::uint8_t IdctRangeLimit(std::int64_t value)
{
    const int wrapped = static_cast<int>(value & 1023);
    if (wrapped < 128)
        return static_cast<std::uint8_t>(wrapped + 128);
    if (wrapped < 512)
        return 255;
    if (wrapped < 896)
        return 0;
    return static_cast<std::uint8_t>(wrapped - 896);
}

// ---- The luma: a block decoded at 1 x 1 is its DC.

// The pixel of a luma block whose samples sum to `sum`. The float DCT's DC is
// that sum less 64 x 128, exact in float.
std::uint8_t LumaPixel(std::int32_t sum, float divisor)
{
    const int dc = RoundHalfEven(static_cast<float>(sum - 64 * 128) * divisor);
    return IdctRangeLimit((dc * LumaDcStep + 4) >> 3);
}

// ---- The chroma: a block goes through the float DCT and the 2 x 2 reduced
// inverse transform, which reads frequencies 0, 1, 3, 5 and 7 of each axis.

constexpr std::array<int, 5> ReadFrequencies = {0, 1, 3, 5, 7};

// One pass of the float forward DCT (Arai, Agui and Nakajima) over eight
// values `stride` apart, in place, with libjpeg's order of operations so that
// every rounding is the same. The even outputs 2, 4 and 6 are not computed:
// nothing reads them.
void ForwardDctPass(float* d, std::ptrdiff_t stride)
{
    const auto at = [d, stride](int i) -> float& { return d[i * stride]; };
    const float tmp0 = at(0) + at(7), tmp7 = at(0) - at(7);
    const float tmp1 = at(1) + at(6), tmp6 = at(1) - at(6);
    const float tmp2 = at(2) + at(5), tmp5 = at(2) - at(5);
    const float tmp3 = at(3) + at(4), tmp4 = at(3) - at(4);

    at(0) = (tmp0 + tmp3) + (tmp1 + tmp2);

    const float odd10 = tmp4 + tmp5, odd11 = tmp5 + tmp6, odd12 = tmp6 + tmp7;
    const float z5 = (odd10 - odd12) * 0.382683433f;
    const float z2 = 0.541196100f * odd10 + z5;
    const float z4 = 1.306562965f * odd12 + z5;
    const float z3 = odd11 * 0.707106781f;
    const float z11 = tmp7 + z3, z13 = tmp7 - z3;
    at(5) = z13 + z2;
    at(3) = z13 - z2;
    at(1) = z11 + z4;
    at(7) = z11 - z4;
}

// jpeg_idct_2x2's constants, 13 fraction bits, and its scaling between passes.
constexpr int ConstBits = 13;
constexpr int Pass1Bits = 2;
constexpr std::int64_t Fix0720959822 = 5906, Fix0850430095 = 6967, Fix1272758580 = 10426, Fix3624509785 = 29692;

std::int64_t Descale(std::int64_t value, int bits)
{
    return (value + (std::int64_t(1) << (bits - 1))) >> bits;
}

// The odd part of the reduced transform, from values at frequencies 1, 3, 5, 7.
std::int64_t OddPart(std::int64_t f1, std::int64_t f3, std::int64_t f5, std::int64_t f7)
{
    return f7 * -Fix0720959822 + f5 * Fix0850430095 + f3 * -Fix1272758580 + f1 * Fix3624509785;
}

struct ChromaQuantiser {
    // Indexed by the position in ReadFrequencies, row then column.
    std::array<float, 25> divisors;
    std::array<std::int32_t, 25> steps;

    ChromaQuantiser()
    {
        for (int v = 0; v < 5; ++v)
            for (int u = 0; u < 5; ++u) {
                const int row = ReadFrequencies[v], column = ReadFrequencies[u];
                const int step = AtQuality90(StandardChroma[row * 8 + column]);
                steps[v * 5 + u] = step;
                divisors[v * 5 + u] = Divisor(step, row, column);
            }
    }
};

// The 2 x 2 pixels of a chroma block of 8 x 8 `samples` (each row `stride`
// apart) after the round trip: `out[0]`, `out[1]` the top row, `out[2]`,
// `out[3]` the bottom one.
void ReduceChromaBlock(const std::uint8_t* samples, std::ptrdiff_t stride, const ChromaQuantiser& quantiser,
                       std::array<std::uint8_t, 4>& out)
{
    std::array<float, 64> block;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            block[r * 8 + c] = static_cast<float>(samples[r * stride + c] - 128);
    for (int r = 0; r < 8; ++r)
        ForwardDctPass(&block[r * 8], 1);
    for (int column : ReadFrequencies)
        ForwardDctPass(&block[column], 8);

    // Quantised, then multiplied back by the decoder: coefficient [v][u].
    std::array<std::int64_t, 25> coefficient;
    for (int v = 0; v < 5; ++v)
        for (int u = 0; u < 5; ++u) {
            const int i = v * 5 + u;
            const float scaled = block[ReadFrequencies[v] * 8 + ReadFrequencies[u]] * quantiser.divisors[i];
            coefficient[i] = std::int64_t(RoundHalfEven(scaled)) * quantiser.steps[i];
        }

    // Pass 1, down each column: two rows of a workspace, five columns.
    std::array<std::array<std::int64_t, 5>, 2> work;
    for (int u = 0; u < 5; ++u) {
        const std::int64_t even = coefficient[u] * (std::int64_t(1) << (ConstBits + 2));
        const std::int64_t odd =
            OddPart(coefficient[5 + u], coefficient[10 + u], coefficient[15 + u], coefficient[20 + u]);
        work[0][u] = Descale(even + odd, ConstBits - Pass1Bits + 2);
        work[1][u] = Descale(even - odd, ConstBits - Pass1Bits + 2);
    }
    // Pass 2, along each row.
    for (int r = 0; r < 2; ++r) {
        const std::array<std::int64_t, 5>& w = work[r];
        const std::int64_t even = w[0] * (std::int64_t(1) << (ConstBits + 2));
        const std::int64_t odd = OddPart(w[1], w[2], w[3], w[4]);
        out[2 * r] = IdctRangeLimit(Descale(even + odd, ConstBits + Pass1Bits + 3 + 2));
        out[2 * r + 1] = IdctRangeLimit(Descale(even - odd, ConstBits + Pass1Bits + 3 + 2));
    }
}

// h2v2 downsampling: the mean of each 2 x 2, its rounding bias 1 then 2 along the row.
void DownsampleRow(const std::uint8_t* upper, const std::uint8_t* lower, int outWidth, std::uint8_t* out)
{
    for (int x = 0; x < outWidth; ++x)
        out[x] = static_cast<std::uint8_t>(
            (upper[2 * x] + upper[2 * x + 1] + lower[2 * x] + lower[2 * x + 1] + 1 + (x & 1)) >> 2);
}

}  // namespace

RgbImage EighthScaleRoundTrip(const RgbImage& full, DecodeBudget& budget)
{
    static const RgbTables rgbTables;
    static const ChromaQuantiser chromaQuantiser;
    const float lumaDivisor = Divisor(LumaDcStep, 0, 0);

    const int width = full.width, height = full.height;
    const int chromaBlocksWide = (width + 15) / 16;
    const int chromaWidth = chromaBlocksWide * 8;    // each row filled out to whole blocks
    const int paddedWidth = chromaBlocksWide * 16;   // full-size columns under those
    const int lastChromaRow = (height + 1) / 2 - 1;  // below it, the encoder repeats it

    RgbImage out;
    if (width <= 0 || height <= 0)
        return out;
    out.width = (width + 7) / 8;
    out.height = (height + 7) / 8;
    const std::size_t outBytes = std::size_t(out.width) * out.height * 3;
    const std::size_t bandBytes = std::size_t(paddedWidth) * BandRows * 3 + std::size_t(chromaWidth) * 8 * 2 +
        std::size_t(paddedWidth) * sizeof(std::int32_t);
    budget.Claim(outBytes + bandBytes);
    out.pixels.resize(outBytes);

    // The band's rows converted to YCbCr, then its chroma downsampled.
    std::vector<std::uint8_t> luma(std::size_t(paddedWidth) * BandRows);
    std::vector<std::uint8_t> cb(luma.size()), cr(luma.size());
    std::vector<std::uint8_t> smallCb(std::size_t(chromaWidth) * 8), smallCr(smallCb.size());
    std::vector<std::int32_t> columnSums(paddedWidth);
    std::array<std::vector<std::uint8_t>, 2> lumaOut, cbOut, crOut;  // the band's two rows at one eighth
    for (int k = 0; k < 2; ++k) {
        lumaOut[k].resize(out.width);
        cbOut[k].resize(std::size_t(chromaBlocksWide) * 2);
        crOut[k].resize(cbOut[k].size());
    }
    const auto rowOf = [paddedWidth](std::vector<std::uint8_t>& plane, int row) {
        return plane.data() + std::size_t(row) * paddedWidth;
    };

    for (int top = 0; top < height; top += BandRows) {
        const int rows = std::min(BandRows, height - top);
        const int outTop = top / 8, outRows = std::min(2, out.height - outTop);
        budget.Spend(std::uint64_t(width) * rows + std::uint64_t(4) * out.width * outRows);

        for (int r = 0; r < rows; ++r)
            ConvertRow(full.Pixel(top + r, 0), width, paddedWidth, {rowOf(luma, r), rowOf(cb, r), rowOf(cr, r)});

        // The luma blocks: rows past the picture's end repeat its last row.
        for (int k = 0; k < outRows; ++k) {
            std::fill(columnSums.begin(), columnSums.end(), 0);
            for (int r = 8 * k; r < 8 * k + 8; ++r) {
                const std::uint8_t* row = rowOf(luma, std::min(r, rows - 1));
                for (int x = 0; x < paddedWidth; ++x)
                    columnSums[x] += row[x];
            }
            for (int bx = 0; bx < out.width; ++bx) {
                std::int32_t sum = 0;
                for (int x = 8 * bx; x < 8 * bx + 8; ++x)
                    sum += columnSums[x];
                lumaOut[k][bx] = LumaPixel(sum, lumaDivisor);
            }
        }

        // The chroma: full-size rows taken in pairs, the last alone one
        // paired with itself; below the last downsampled row, that row again.
        for (int j = 0; j < 8; ++j) {
            const int chromaRow = std::min(top / 2 + j, lastChromaRow);
            const int upper = 2 * chromaRow - top, lower = std::min(2 * chromaRow + 1, height - 1) - top;
            DownsampleRow(rowOf(cb, upper), rowOf(cb, lower), chromaWidth, &smallCb[std::size_t(j) * chromaWidth]);
            DownsampleRow(rowOf(cr, upper), rowOf(cr, lower), chromaWidth, &smallCr[std::size_t(j) * chromaWidth]);
        }
        for (int bx = 0; bx < chromaBlocksWide; ++bx) {
            std::array<std::uint8_t, 4> reduced;
            ReduceChromaBlock(&smallCb[std::size_t(bx) * 8], chromaWidth, chromaQuantiser, reduced);
            cbOut[0][2 * bx] = reduced[0], cbOut[0][2 * bx + 1] = reduced[1];
            cbOut[1][2 * bx] = reduced[2], cbOut[1][2 * bx + 1] = reduced[3];
            ReduceChromaBlock(&smallCr[std::size_t(bx) * 8], chromaWidth, chromaQuantiser, reduced);
            crOut[0][2 * bx] = reduced[0], crOut[0][2 * bx + 1] = reduced[1];
            crOut[1][2 * bx] = reduced[2], crOut[1][2 * bx + 1] = reduced[3];
        }

        for (int k = 0; k < outRows; ++k) {
            std::uint8_t* pixel = &out.pixels[std::size_t(outTop + k) * out.width * 3];
            for (int x = 0; x < out.width; ++x, pixel += 3) {
                const std::int32_t y = lumaOut[k][x];
                const std::uint8_t cbValue = cbOut[k][x], crValue = crOut[k][x];
                pixel[0] = Clamp(y + rgbTables.crToRed[crValue]);
                pixel[1] = Clamp(y + ((rgbTables.cbToGreen[cbValue] + rgbTables.crToGreen[crValue]) >> ScaleBits));
                pixel[2] = Clamp(y + rgbTables.cbToBlue[cbValue]);
            }
        }
    }
    return out;
}

}  // namespace orvanel
