/*
 * Turns JPEG files into RGB pixels, cuts and resamples regions of them, and writes the results
 * back as JPEG. Crop works in memory on a decoded picture: Taps works out the filter weights for
 * each axis, a horizontal pass fills a float buffer, and a vertical pass adds grain, applies the
 * tone curve and rounds to bytes. The decoder and the encoder both drive libjpeg, whose fatal
 * errors come back through setjmp and leave as exceptions. Pixels are packed three bytes each,
 * with no padding between rows.
 */
#include "bench/BenchPictures.h"
#include "bench/JpegErrors.h"

#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const std::string& path, const char* mode)
{
    File file(std::fopen(path.c_str(), mode));
    if (!file)
        throw std::runtime_error("cannot open " + path);
    return file;
}

// Source pixels and weights that make up one output sample along one axis.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

// Gives each output sample its triangle of source weights. Shrinking widens the triangle to the
// scale; enlarging keeps a radius of 1, which is plain linear interpolation. With start 0, length
// 8 and 4 outputs, scale and radius are 2 and sample 0 has its centre at 0.5, so it takes pixels
// -1 to 2 with weights 0.125, 0.375, 0.375, 0.125. Indices may fall outside the picture; Crop
// clamps them.
std::vector<Tap> Taps(double start, double length, int outputLength)
{
    const double scale = length / outputLength;
    const double radius = std::max(1.0, scale);
    std::vector<Tap> taps(outputLength);
    for (int i = 0; i < outputLength; ++i) {
        // Pixel centres lie at half positions, hence the two halves. At scale 1 and start 0 the
        // centre is exactly i, and the sample copies a single pixel unchanged.
        const double centre = start + (i + 0.5) * scale - 0.5;
        // The bounds take only pixels strictly inside the radius, as those on its edge would weigh
        // 0.
        const int from = static_cast<int>(std::floor(centre - radius)) + 1;
        const int to = static_cast<int>(std::ceil(centre + radius)) - 1;
        Tap& tap = taps[i];
        tap.first = from;
        double total = 0;
        for (int s = from; s <= to; ++s) {
            const double w = std::max(0.0, 1.0 - std::abs(s - centre) / radius);
            tap.weights.push_back(static_cast<float>(w));
            total += w;
        }
        // Normalising to a sum of 1 keeps flat areas at their own brightness wherever the centre
        // falls between pixels.
        for (float& w : tap.weights)
            w = static_cast<float>(w / total);
    }
    return taps;
}

}  // namespace

RgbPicture DecodeJpegFile(const std::string& path)
{
    File file = OpenFile(path, "rb");
    jpeg_decompress_struct info{};
    bench::JpegErrorManager errors{};
    // The error manager must be in place before jpeg_create_decompress, which can already report
    // an error through it.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = bench::JumpOnJpegError;
    // A fatal libjpeg error lands here a second time with a nonzero value. The codec is released
    // by hand; the file closes when the exception unwinds.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        throw std::runtime_error("cannot decode " + path);
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    // Set between reading the header, which picks a default colour space, and starting, which
    // fixes it. Greyscale files thus also give the three bytes per pixel that the buffer is sized
    // for.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    RgbPicture picture;
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.pixels.data() + static_cast<std::size_t>(info.output_scanline) * picture.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

// Needs a source with pixels and output sizes of at least 1, since the clamps and rows.front()
// have no meaning without them.
RgbPicture Crop(const RgbPicture& source, const CropRequest& request)
{
    const std::vector<Tap> columns = Taps(request.left, request.regionWidth, request.outputWidth);
    const std::vector<Tap> rows = Taps(request.top, request.regionHeight, request.outputHeight);
    // Taps past an edge repeat the border pixel, so a region touching the border does not darken.
    const auto clampColumn = [&](int x) { return std::clamp(x, 0, source.width - 1); };
    const auto clampRow = [&](int y) { return std::clamp(y, 0, source.height - 1); };

    // Horizontal pass over the source rows that the vertical taps reach.
    const int firstRow = clampRow(rows.front().first);
    // Tap positions grow with the output row, so the first and last taps bound all source rows
    // needed. A small region of a large picture filters only those rows.
    const int lastRow = clampRow(rows.back().first + static_cast<int>(rows.back().weights.size()) - 1);
    const int outW = request.outputWidth;
    std::vector<float> across(static_cast<std::size_t>(lastRow - firstRow + 1) * outW * 3);
    for (int y = firstRow; y <= lastRow; ++y) {
        const std::uint8_t* in = source.pixels.data() + static_cast<std::size_t>(y) * source.width * 3;
        float* out = across.data() + static_cast<std::size_t>(y - firstRow) * outW * 3;
        for (int x = 0; x < outW; ++x) {
            const Tap& tap = columns[x];
            float r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const std::uint8_t* p = in + clampColumn(tap.first + static_cast<int>(k)) * 3;
                r += tap.weights[k] * p[0];
                g += tap.weights[k] * p[1];
                b += tap.weights[k] * p[2];
            }
            // Mirroring only changes where the finished sample is stored: with outW 4, sample 0
            // goes to column 3.
            const int at = (request.mirror ? outW - 1 - x : x) * 3;
            out[at] = r;
            out[at + 1] = g;
            out[at + 2] = b;
        }
    }

    // The curve is tabulated once for the 256 possible levels. With gamma 2, level 64 becomes 16;
    // with gamma 1 the table changes nothing.
    std::array<std::uint8_t, 256> tone{};
    for (int v = 0; v < 256; ++v)
        tone[v] = static_cast<std::uint8_t>(std::lround(255.0 * std::pow(v / 255.0, request.gamma)));

    RgbPicture picture;
    picture.width = outW;
    picture.height = request.outputHeight;
    picture.pixels.resize(static_cast<std::size_t>(outW) * picture.height * 3);
    std::vector<float> sum(static_cast<std::size_t>(outW) * 3);
    std::uint64_t state = request.seed * 0x9E3779B97F4A7C15ull + 1;
    const auto noise = [&state, &request] {
        // Triangular noise from two uniform draws of a 64-bit LCG.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Both draws take 24 bits, from the top and from the middle of the state, giving values
        // from 0 to just under 1. The lowest bits of such a generator repeat quickly and are left
        // out.
        const float a = static_cast<float>(state >> 40) / 16777216.0f;
        const float b = static_cast<float>((state >> 16) & 0xFFFFFF) / 16777216.0f;
        // The sum less 1 is a triangle from -1 to 1 with standard deviation of about 0.41, so the
        // factor 2.4 makes it about `grain`. A grain of 5 stays within 12 levels either way.
        return (a + b - 1.0f) * static_cast<float>(request.grain) * 2.4f;
    };
    for (int y = 0; y < picture.height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const Tap& tap = rows[y];
        for (std::size_t k = 0; k < tap.weights.size(); ++k) {
            const float w = tap.weights[k];
            const float* in = across.data() +
                static_cast<std::size_t>(clampRow(tap.first + static_cast<int>(k)) - firstRow) * outW * 3;
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += w * in[i];
        }
        std::uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * outW * 3;
        for (std::size_t i = 0; i < sum.size(); i += 3) {
            // One draw serves all three channels, so grain shifts brightness rather than colour.
            // Draws follow output order, which makes the result repeat for the same seed.
            const float shared = request.grain > 0 ? noise() : 0.0f;
            // Grain goes in before the tone curve, so the curve shapes it too. The clamp keeps the
            // rounded value a valid table index.
            for (std::size_t c = i; c < i + 3; ++c)
                out[c] = tone[static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] + shared), 0L, 255L))];
        }
    }
    return picture;
}

void WriteJpegFile(const RgbPicture& picture, const std::string& path, int quality, bool fullChroma)
{
    File file = OpenFile(path, "wb");
    jpeg_compress_struct info{};
    bench::JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = bench::JumpOnJpegError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        throw std::runtime_error("cannot encode " + path);
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the settings that follow would
    // be overwritten if they came earlier.
    jpeg_set_defaults(&info);
    info.dct_method = JDCT_ISLOW;
    jpeg_set_quality(&info, quality, TRUE);
    // The defaults sample luma at 2x2 against 1x1 for chroma. Lowering luma to 1x1 makes them
    // equal, so chroma keeps full resolution.
    if (fullChroma)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.pixels.data() +
                                            static_cast<std::size_t>(info.next_scanline) * picture.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // FileCloser drops the result of fclose, so buffered bytes are pushed out here, where a
    // failure can still be thrown.
    if (std::fflush(file.get()) != 0)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> ListJpegFiles(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string extension = entry.path().extension().string();
        // The unsigned char parameter matters: tolower is undefined for negative values, which
        // bytes of non-ASCII names can be.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".jpg" || extension == ".jpeg")
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified. Callers that pick files by index need the same order on each
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace bench
