// Analysis against its own decode for today's photo formats: for each of
// HEIC, AVIF, WebP, TIFF, JPEG XL, RAW (a DNG developed at half size, and a
// DNG with a full-size preview) and PNG, a photo-like picture of 12 and of 24
// megapixels is written once, then decoded alone and analysed whole (read,
// decode, the eighth-scale reduction, grey picture, signature), each RUNS
// times.
// Processor time of the whole process, medians. Formats named after RUNS or
// the mode ("WebP", "RAW preview") are the only ones measured.
//
// With `bound`, the same for a photo-like picture of 16000 x 8000 (128
// megapixels, just under the size bound; a RAW file's sensor has that size).
// With `hostile`, the analysis of small files that cost the most: a flat
// picture of that size, and each dimension bomb of the tests.
//
//   photo_formats [RUNS] [bound | hostile] [FORMAT...]

#include "engine/picture/PhotoDecoders.h"
#include "engine/picture/PictureDecoders.h"
#include "engine/picture/PictureFile.h"
#include "engine/signature/PictureAnalysis.h"
#include "tests/engine/PhotoPictureBytes.h"
#include "tests/engine/PictureBytes.h"
#include "tests/engine/TestPictures.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double MedianSeconds(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const double start = ProcessSeconds();
        work();
        times.push_back(ProcessSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The smooth test pattern with a sensor's grain on it, so that it compresses
// as a photo does rather than as a drawing.
QImage PhotoLike(int width, int height)
{
    QImage image = orvanel::test::PatternPicture(width, height, 5).convertToFormat(QImage::Format_RGB888);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int i = 0; i < 3 * width; ++i) {
            state = state * 1664525u + 1013904223u;
            row[i] = static_cast<uchar>(std::clamp(int(row[i]) + int(state >> 28) - 8, 0, 255));
        }
    }
    return image;
}

struct Format {
    const char* name;
    const char* fileName;
    std::function<std::string(const QImage&)> encode;
    std::function<void(std::span<const std::uint8_t>)> decode;
};

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string mode = argc > 2 ? argv[2] : "";
    const bool modeGiven = mode == "bound" || mode == "hostile";
    const std::vector<std::string> named(argv + std::min(argc, modeGiven ? 3 : 2), argv + argc);
    // The generators read a 128-megapixel preview back through Qt.
    QImageReader::setAllocationLimit(0);
    using namespace orvanel;
    std::vector<Format> formats = {
        {"HEIC", "p.heic", [](const QImage& p) { return test::Heic(p); },
         [](auto d) {
             DecodeBudget budget;
             DecodeHeif(d, budget);
         }},
        {"AVIF", "p.avif", [](const QImage& p) { return test::Avif(p); },
         [](auto d) {
             DecodeBudget budget;
             DecodeHeif(d, budget);
         }},
        {"WebP lossy", "p.webp", [](const QImage& p) { return test::Webp(p, false); },
         [](auto d) {
             DecodeBudget budget;
             DecodeWebp(d, budget);
         }},
        {"TIFF LZW", "p.tif", [](const QImage& p) { return test::Tiff(p, {.compression = COMPRESSION_LZW}); },
         [](auto d) {
             DecodeBudget budget;
             DecodeTiff(d, budget);
         }},
        {"JPEG XL", "p.jxl", [](const QImage& p) { return test::Jxl(p, false); },
         [](auto d) {
             DecodeBudget budget;
             DecodeJxl(d, budget);
         }},
        {"RAW half size", "p.dng", [](const QImage& p) { return test::Dng(p.scaled(p.size() / 2)); },
         [](auto d) {
             DecodeBudget budget;
             DecodeRaw(d, budget);
         }},
        {"RAW preview", "q.dng", [](const QImage& p) { return test::Dng(p.scaled(p.size() / 2), test::Jpeg(p, {})); },
         [](auto d) {
             DecodeBudget budget;
             DecodeRaw(d, budget);
         }},
        {"PNG", "p.png", [](const QImage& p) { return test::Png(p, 8, false); },
         [](auto d) {
             DecodeBudget budget;
             DecodePng(d, budget);
         }},
    };
    if (!named.empty())
        std::erase_if(formats, [&named](const Format& format) {
            return std::none_of(named.begin(), named.end(), [&format](const std::string& name) {
                return std::string(format.name).starts_with(name);
            });
        });
    QTemporaryDir dir;
    std::vector<std::pair<int, int>> sizes = {{4000, 3000}, {6000, 4000}};
    if (mode == "bound")
        sizes = {{16000, 8000}};
    else if (mode == "hostile")
        sizes.clear();
    if (!sizes.empty())
        std::printf("%-14s %5s %10s %11s %6s\n", "format", "MP", "decode s", "analysis s", "ratio");
    for (const auto& [width, height] : sizes) {
        const QImage picture = PhotoLike(width, height);
        for (const Format& format : formats) {
            const std::string path = dir.path().toStdString() + "/" + format.fileName;
            test::WriteFile(path, format.encode(picture));
            const double decode = MedianSeconds(runs, [&] {
                DecodeBudget budget;
                format.decode(ReadPictureFile(path, budget));
            });
            bool analysed = true;
            const double analysis = MedianSeconds(runs, [&] { analysed = AnalysePicture(path).has_value(); });
            std::printf("%-14s %5d %10.3f %11.3f %6.2f%s\n", format.name, width * height / 1000000, decode, analysis,
                        analysis / decode, analysed ? "" : "  (not analysed)");
            std::fflush(stdout);
        }
    }
    if (mode != "hostile")
        return 0;

    // A flat picture of the same size: a file of a few kilobytes that costs
    // what its pixels cost.
    QImage flat(16000, 8000, QImage::Format_RGB888);
    flat.fill(QColor(120, 130, 140));
    std::printf("%-14s %10s %11s\n", "flat 128 MP", "file kB", "analysis s");
    for (const Format& format : formats) {
        const std::string path = dir.path().toStdString() + "/flat-" + format.fileName;
        const std::string bytes = format.encode(flat);
        test::WriteFile(path, bytes);
        bool analysed = true;
        const double analysis = MedianSeconds(runs, [&] { analysed = AnalysePicture(path).has_value(); });
        std::printf("%-14s %10zu %11.3f%s\n", format.name, bytes.size() / 1000, analysis,
                    analysed ? "" : "  (not analysed)");
        std::fflush(stdout);
    }

    const std::pair<const char*, std::string> bombs[] = {
        {"huge.heic", test::HeicClaimingSize(40000, 40000)},  {"huge.webp", test::WebpClaimingSize(16384, 16384)},
        {"huge.tif", test::TiffClaimingSize(100000, 100000)}, {"huge.jxl", test::JxlClaimingSize(40000, 40000)},
        {"huge.dng", test::DngClaimingSize(100000, 100000)},
    };
    std::printf("\n%-14s %11s\n", "bomb", "analysis s");
    for (const auto& [name, bytes] : bombs) {
        const std::string path = dir.path().toStdString() + "/" + name;
        test::WriteFile(path, bytes);
        bool analysed = true;
        const double analysis = MedianSeconds(runs, [&] { analysed = AnalysePicture(path).has_value(); });
        std::printf("%-14s %11.3f%s\n", name, analysis, analysed ? "  (analysed)" : "");
        std::fflush(stdout);
    }
    return 0;
}
