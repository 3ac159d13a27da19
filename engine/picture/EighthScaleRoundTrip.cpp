#include "engine/picture/EighthScaleRoundTrip.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // libjpeg's FIX(): rounds the magnitude, as the library does, for either sign.
    return static_cast<std::int32_t>(x * (1 << ScaleBits) + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}

// RGB to YCbCr as the encoder converts. The chroma rounds with a half less
// one, so that it never reaches 256.
struct YccRow {
    std::uint8_t* y;
    std::uint8_t* cb;
    std::uint8_t* cr;
};

// A row's red, green and blue apart: each plane is then read in order, which
// the compiler turns into vector code.
struct RgbRow {
    std::vector<std::uint8_t> red, green, blue;
};

// A sample times a 16-bit factor, in 32 bits: a product the vector unit makes
// with its 16-bit multiplies. A term that libjpeg subtracts, -c x, is added
// here as c (255 - x), and 255 c is taken from the constant instead.
std::uint32_t Times(std::uint8_t sample, std::int32_t factor)
{
    return std::uint32_t(std::uint16_t(sample)) * std::uint16_t(factor);
}

std::uint8_t Complement(std::uint8_t sample)
{
    return static_cast<std::uint8_t>(255 - sample);
}

constexpr std::uint32_t ChromaConstant(std::int32_t first, std::int32_t second)
{
    return std::uint32_t(ChromaOffset + OneHalf - 1 - 255 * (first + second));
}

#if defined(__SSE2__)
// The same sums for sixteen pixels at once, each formed by PMADDWD from two
// pairs of 16-bit samples: the same integers as above, with the terms that
// libjpeg subtracts as negative factors and each factor above 32767 split
// into two equal halves.
constexpr std::int32_t FactorPair(std::int32_t low, std::int32_t high)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) |
                                     (static_cast<std::uint32_t>(low) & 0xFFFF));
}

// (a fa + b fb + c fc + d fd + constant) >> 16 for eight pixels, the pair
// factors as FactorPair gives them.
__m128i SumOfProducts(__m128i a, __m128i b, std::int32_t ab, __m128i c, __m128i d, std::int32_t cd,
                      std::int32_t constant)
{
    const __m128i abFactors = _mm_set1_epi32(ab), cdFactors = _mm_set1_epi32(cd), offset = _mm_set1_epi32(constant);
    const __m128i low = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), abFactors),
                                                    _mm_madd_epi16(_mm_unpacklo_epi16(c, d), cdFactors)),
                                      offset);
    const __m128i high = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), abFactors),
                                                     _mm_madd_epi16(_mm_unpackhi_epi16(c, d), cdFactors)),
                                       offset);
    return _mm_packs_epi32(_mm_srai_epi32(low, ScaleBits), _mm_srai_epi32(high, ScaleBits));
}

// Converts the first whole sixteens of `width` pixels; how many pixels that is.
int ConvertSixteens(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, int width, YccRow out)
{
    constexpr std::int32_t ChromaRounding = ChromaOffset + OneHalf - 1;
    constexpr std::int32_t YRedBlue = FactorPair(Fix(0.29900), Fix(0.11400));
    constexpr std::int32_t YGreen = FactorPair(Fix(0.58700) / 2, Fix(0.58700) - Fix(0.58700) / 2);
    constexpr std::int32_t CbRedGreen = FactorPair(-Fix(0.16874), -Fix(0.33126));
    constexpr std::int32_t CbBlue = FactorPair(Fix(0.50000) / 2, Fix(0.50000) / 2);
    constexpr std::int32_t CrRed = FactorPair(Fix(0.50000) / 2, Fix(0.50000) / 2);
    constexpr std::int32_t CrGreenBlue = FactorPair(-Fix(0.41869), -Fix(0.08131));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const auto load = [x](const std::uint8_t* plane) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + x));
        };
        const __m128i r = load(red), g = load(green), b = load(blue);
        const __m128i r0 = _mm_unpacklo_epi8(r, zero), r1 = _mm_unpackhi_epi8(r, zero);
        const __m128i g0 = _mm_unpacklo_epi8(g, zero), g1 = _mm_unpackhi_epi8(g, zero);
        const __m128i b0 = _mm_unpacklo_epi8(b, zero), b1 = _mm_unpackhi_epi8(b, zero);
        const auto store = [x](std::uint8_t* plane, __m128i first, __m128i second) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(plane + x), _mm_packus_epi16(first, second));
        };
        store(out.y, SumOfProducts(r0, b0, YRedBlue, g0, g0, YGreen, OneHalf),
              SumOfProducts(r1, b1, YRedBlue, g1, g1, YGreen, OneHalf));
        store(out.cb, SumOfProducts(r0, g0, CbRedGreen, b0, b0, CbBlue, ChromaRounding),
              SumOfProducts(r1, g1, CbRedGreen, b1, b1, CbBlue, ChromaRounding));
        store(out.cr, SumOfProducts(r0, r0, CrRed, g0, b0, CrGreenBlue, ChromaRounding),
              SumOfProducts(r1, r1, CrRed, g1, b1, CrGreenBlue, ChromaRounding));
    }
    return x;
}
#endif

// Converts `width` pixels and repeats the last one up to `paddedWidth`, as
// the encoder fills a row out to whole blocks.
void ConvertRow(const std::uint8_t* rgb, int width, int paddedWidth, RgbRow& apart, YccRow out)
{
    std::uint8_t* const red = apart.red.data();
    std::uint8_t* const green = apart.green.data();
    std::uint8_t* const blue = apart.blue.data();
    for (std::ptrdiff_t x = 0; x < width; ++x) {
        red[x] = rgb[3 * x];
        green[x] = rgb[3 * x + 1];
        blue[x] = rgb[3 * x + 2];
    }
#if defined(__SSE2__)
    const int converted = ConvertSixteens(red, green, blue, width, out);
#else
    const int converted = 0;
#endif
    constexpr std::uint32_t CbConstant = ChromaConstant(Fix(0.16874), Fix(0.33126));
    constexpr std::uint32_t CrConstant = ChromaConstant(Fix(0.41869), Fix(0.08131));
    for (int x = converted; x < width; ++x)
        out.y[x] = static_cast<std::uint8_t>(
            (Times(red[x], Fix(0.29900)) + Times(green[x], Fix(0.58700)) + Times(blue[x], Fix(0.11400)) + OneHalf) >>
            ScaleBits);
    for (int x = converted; x < width; ++x)
        out.cb[x] = static_cast<std::uint8_t>((Times(Complement(red[x]), Fix(0.16874)) +
                                               Times(Complement(green[x]), Fix(0.33126)) +
                                               Times(blue[x], Fix(0.50000)) + CbConstant) >>
                                              ScaleBits);
    for (int x = converted; x < width; ++x)
        out.cr[x] = static_cast<std::uint8_t>((Times(red[x], Fix(0.50000)) + Times(Complement(green[x]), Fix(0.41869)) +
                                               Times(Complement(blue[x]), Fix(0.08131)) + CrConstant) >>
                                              ScaleBits);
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

// Chroma blocks are transformed sixteen at a time, each step over all
// sixteen in turn, which the compiler makes vector code of: value i (row
// times 8 plus column) of block b is `group[i][b]`.
constexpr int GroupBlocks = 16;
using BlockGroup = std::array<std::array<float, GroupBlocks>, 64>;

// One pass of the float forward DCT (Arai, Agui and Nakajima) over the eight
// values at `first`, `first` + `step`, ... of every block, in place, with
// libjpeg's order of operations so that every rounding is the same. The even
// outputs 2, 4 and 6 are not computed: nothing reads them.
void ForwardDctPass(BlockGroup& group, int first, int step)
{
    const auto at = [&group, first, step](int i) -> std::array<float, GroupBlocks>& {
        return group[std::size_t(first) + std::size_t(i) * std::size_t(step)];
    };
    for (int b = 0; b < GroupBlocks; ++b) {
        const float tmp0 = at(0)[b] + at(7)[b], tmp7 = at(0)[b] - at(7)[b];
        const float tmp1 = at(1)[b] + at(6)[b], tmp6 = at(1)[b] - at(6)[b];
        const float tmp2 = at(2)[b] + at(5)[b], tmp5 = at(2)[b] - at(5)[b];
        const float tmp3 = at(3)[b] + at(4)[b], tmp4 = at(3)[b] - at(4)[b];

        at(0)[b] = (tmp0 + tmp3) + (tmp1 + tmp2);

        const float odd10 = tmp4 + tmp5, odd11 = tmp5 + tmp6, odd12 = tmp6 + tmp7;
        const float z5 = (odd10 - odd12) * 0.382683433f;
        const float z2 = 0.541196100f * odd10 + z5;
        const float z4 = 1.306562965f * odd12 + z5;
        const float z3 = odd11 * 0.707106781f;
        const float z11 = tmp7 + z3, z13 = tmp7 - z3;
        at(5)[b] = z13 + z2;
        at(3)[b] = z13 - z2;
        at(1)[b] = z11 + z4;
        at(7)[b] = z11 - z4;
    }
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

// jpeg_idct_2x2 on dequantised coefficients [v][u] (frequencies as in
// ReadFrequencies): `out[0]`, `out[1]` the top row, `out[2]`, `out[3]` the bottom one.
void InverseTwoByTwo(const std::array<std::int64_t, 25>& coefficient, std::array<std::uint8_t, 4>& out)
{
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
    for (std::size_t r = 0; r < 2; ++r) {
        const std::array<std::int64_t, 5>& w = work[r];
        const std::int64_t even = w[0] * (std::int64_t(1) << (ConstBits + 2));
        const std::int64_t odd = OddPart(w[1], w[2], w[3], w[4]);
        out[2 * r] = IdctRangeLimit(Descale(even + odd, ConstBits + Pass1Bits + 3 + 2));
        out[2 * r + 1] = IdctRangeLimit(Descale(even - odd, ConstBits + Pass1Bits + 3 + 2));
    }
}

// The downsampled chroma of a band, laid out for the transform: sample (row
// r, column c) of block b at `(r * 8 + c) * blocksApart + b`.
struct ChromaSamples {
    int blocksApart = 0;  // the band's blocks, rounded up to whole groups
    std::vector<std::uint8_t> samples;

    std::uint8_t& At(int row, int column, int block)
    {
        return samples[std::size_t(row * 8 + column) * blocksApart + block];
    }
};

// The 2 x 2 pixels after the round trip of `count` chroma blocks from block
// `first` of `band`: block b's top row to `top[2 b]`, `top[2 b + 1]`, its
// bottom row to `bottom`.
void ReduceChromaBlocks(ChromaSamples& band, int first, int count, const ChromaQuantiser& quantiser, std::uint8_t* top,
                        std::uint8_t* bottom)
{
    BlockGroup group;
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t* samples = &band.At(i / 8, i % 8, first);
        for (int b = 0; b < GroupBlocks; ++b)
            group[std::size_t(i)][b] = static_cast<float>(samples[b] - 128);
    }
    for (int r = 0; r < 8; ++r)
        ForwardDctPass(group, r * 8, 1);
    for (int column : ReadFrequencies)
        ForwardDctPass(group, column, 8);

    // Quantised, then multiplied back by the decoder: coefficient [v][u] of each block.
    std::array<std::array<std::int32_t, GroupBlocks>, 25> quantised;
    for (int v = 0; v < 5; ++v)
        for (int u = 0; u < 5; ++u) {
            const int i = v * 5 + u;
            const std::array<float, GroupBlocks>& scaled =
                group[std::size_t(ReadFrequencies[v]) * 8 + std::size_t(ReadFrequencies[u])];
            for (int b = 0; b < GroupBlocks; ++b)
                quantised[i][b] = RoundHalfEven(scaled[b] * quantiser.divisors[i]) * quantiser.steps[i];
        }
    for (std::ptrdiff_t b = 0; b < count; ++b) {
        std::array<std::int64_t, 25> coefficient;
        for (int i = 0; i < 25; ++i)
            coefficient[i] = quantised[i][b];
        std::array<std::uint8_t, 4> pixels;
        InverseTwoByTwo(coefficient, pixels);
        top[2 * b] = pixels[0], top[2 * b + 1] = pixels[1];
        bottom[2 * b] = pixels[2], bottom[2 * b + 1] = pixels[3];
    }
}

// h2v2 downsampling of two full-size rows into row `row` of `band`: the mean
// of each 2 x 2, its rounding bias 1 then 2 along the row. The means are
// formed along the row into `means` first, which the compiler makes vector
// code of, then dealt out to the blocks.
void DownsampleRow(const std::uint8_t* upper, const std::uint8_t* lower, int blocks, int row, std::uint8_t* means,
                   ChromaSamples& band)
{
    const std::ptrdiff_t count = std::ptrdiff_t(8) * blocks;
    for (std::ptrdiff_t i = 0; i < count; ++i)
        means[i] = static_cast<std::uint8_t>(
            (upper[2 * i] + upper[2 * i + 1] + lower[2 * i] + lower[2 * i + 1] + 1 + (i & 1)) >> 2);
    for (int c = 0; c < 8; ++c) {
        std::uint8_t* const out = &band.At(row, c, 0);
        for (std::ptrdiff_t b = 0; b < blocks; ++b)
            out[b] = means[8 * b + c];
    }
}

}  // namespace

RgbImage EighthScaleRoundTrip(const RgbImage& full, DecodeBudget& budget)
{
    static const RgbTables rgbTables;
    static const ChromaQuantiser chromaQuantiser;
    const float lumaDivisor = Divisor(LumaDcStep, 0, 0);

    const int width = full.width, height = full.height;
    const int chromaBlocksWide = (width + 15) / 16;
    const int groupedBlocks = (chromaBlocksWide + GroupBlocks - 1) / GroupBlocks * GroupBlocks;
    const int paddedWidth = chromaBlocksWide * 16;   // each row filled out to whole chroma blocks
    const int lastChromaRow = (height + 1) / 2 - 1;  // below it, the encoder repeats it

    RgbImage out;
    if (width <= 0 || height <= 0)
        return out;
    out.width = (width + 7) / 8;
    out.height = (height + 7) / 8;
    const std::size_t outBytes = std::size_t(out.width) * out.height * 3;
    const std::size_t bandBytes = std::size_t(paddedWidth) * BandRows * 3 + std::size_t(groupedBlocks) * 64 * 2 +
        std::size_t(paddedWidth) * sizeof(std::int32_t) + std::size_t(width) * 3 + std::size_t(paddedWidth) / 2;
    budget.Claim(outBytes + bandBytes);
    out.pixels.resize(outBytes);

    // The band's rows converted to YCbCr, then its chroma downsampled.
    std::vector<std::uint8_t> luma(std::size_t(paddedWidth) * BandRows);
    std::vector<std::uint8_t> cb(luma.size()), cr(luma.size());
    ChromaSamples smallCb{groupedBlocks, std::vector<std::uint8_t>(std::size_t(groupedBlocks) * 64)}, smallCr = smallCb;
    std::vector<std::int32_t> columnSums(paddedWidth);
    std::vector<std::uint8_t> chromaMeans(std::size_t(paddedWidth) / 2);
    RgbRow apart{std::vector<std::uint8_t>(width), std::vector<std::uint8_t>(width), std::vector<std::uint8_t>(width)};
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
            ConvertRow(full.Pixel(top + r, 0), width, paddedWidth, apart, {rowOf(luma, r), rowOf(cb, r), rowOf(cr, r)});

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
            DownsampleRow(rowOf(cb, upper), rowOf(cb, lower), chromaBlocksWide, j, chromaMeans.data(), smallCb);
            DownsampleRow(rowOf(cr, upper), rowOf(cr, lower), chromaBlocksWide, j, chromaMeans.data(), smallCr);
        }
        for (int bx = 0; bx < chromaBlocksWide; bx += GroupBlocks) {
            const int count = std::min(GroupBlocks, chromaBlocksWide - bx);
            const std::size_t column = 2 * std::size_t(bx);
            ReduceChromaBlocks(smallCb, bx, count, chromaQuantiser, &cbOut[0][column], &cbOut[1][column]);
            ReduceChromaBlocks(smallCr, bx, count, chromaQuantiser, &crOut[0][column], &crOut[1][column]);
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
