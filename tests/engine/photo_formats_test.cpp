// Today's photo formats: each variant analysed, lossless ones with the
// signature of the same pixels in PNG, lossy copies of a photo paired with
// it, huge headers passed over without their memory, and damaged files
// handled the same way on every run.

#include "engine/picture/PhotoDecoders.h"
#include "engine/picture/PictureFile.h"
#include "engine/search/SearchDriver.h"
#include "engine/signature/PictureAnalysis.h"
#include "tests/engine/ChildProcess.h"
#include "tests/engine/FakeObserver.h"
#include "tests/engine/PhotoPictureBytes.h"
#include "tests/engine/PictureBytes.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <tiffio.h>

#include <cmath>
#include <map>
#include <span>

namespace orvanel {
namespace {

// The span points into the string's own memory and copies nothing, so the string has to outlive
// it; the callers below each pass a named variable.
std::span<const std::uint8_t> AsBytes(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Two failed analyses count as equal, while a failure never equals a success, so a damaged file
// that is rejected twice passes. Otherwise the size and both sign lists have to agree, entry by
// entry and in order.
bool SameAnalysis(const std::optional<PictureAnalysis>& a, const std::optional<PictureAnalysis>& b)
{
    if (!a || !b)
        return !a && !b;
    // The four-iterator form of std::equal compares the lengths too; the three-iterator form would
    // read past the end of a shorter second list.
    const auto same = [](std::span<const TWaveletPoint> x, std::span<const TWaveletPoint> y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end());
    };
    return a->Height == b->Height && a->Width == b->Width && same(a->Signature.Positive(), b->Signature.Positive()) &&
        same(a->Signature.Negative(), b->Signature.Negative());
}

class PhotoFormats : public ::testing::Test {
protected:
    // The extension in the name picks the decoder, so a caller has to give one that fits the
    // bytes.
    std::optional<PictureAnalysis> Analyse(const std::string& name, const std::string& bytes)
    {
        const std::string path = test::FolderRow(dir_) + name;
        test::WriteFile(path, bytes);
        return AnalysePicture(path);
    }
    // gtest builds a new fixture object for each test, so the folder is fresh each time and is
    // deleted with the object.
    QTemporaryDir dir_;
};

struct Variant {
    const char* name;
    const char* fileName;
    std::string bytes;
    // Has to name a variant that stands earlier in the table, as results.at() throws for one not
    // analysed yet. Null for the variants that only have to be analysed at all.
    const char* sameAs = nullptr;  // a PNG of the same pixels
};

TEST_F(PhotoFormats, EachVariantIsAnalysedAndLosslessOnesMatchPng)
{
    const QImage picture = test::PatternPicture(200, 150, 8);
    QImage translucent = picture.convertToFormat(QImage::Format_ARGB32);
    // Gives each pixel its own alpha in the top byte and keeps its colour in the lower three. At x
    // = 10, y = 20 the alpha is 50; the sum reaches 497, so it wraps at 256. ARGB32 is not
    // premultiplied, so the colour bits stay valid beside any alpha, even 0.
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, (translucent.pixel(x, y) & 0xffffff) | uint((x + 2 * y) % 256) << 24);
    // The two PNG rows come first because later rows are compared with them. The copies with
    // orientation 6 also have to match the unturned PNG, as the analysis leaves the stored
    // orientation alone, and the files of three frames or pages have to match the single picture.
    const Variant variants[] = {
        {"Png", "a.png", test::Encoded(picture, "PNG")},
        {"PngAlpha", "b.png", test::Encoded(translucent, "PNG")},
        {"Heic8Bit", "a.heic", test::Heic(picture, 8)},
        {"Heic10Bit", "b.HEIF", test::Heic(picture, 10)},
        {"Avif", "a.avif", test::Avif(picture)},
        {"WebpLossy", "a.webp", test::Webp(picture, false)},
        {"WebpLossless", "b.webp", test::Webp(picture, true), "Png"},
        {"WebpAnimated", "c.webp", test::Webp(picture, true, 3), "Png"},
        {"WebpAlpha", "d.webp", test::Webp(translucent, true), "PngAlpha"},
        {"WebpTurnedByExif", "e.webp", test::Webp(picture, true, 1, 6), "Png"},
        {"Tiff8Bit", "a.tif", test::Tiff(picture), "Png"},
        {"Tiff16BitLzw", "b.tiff", test::Tiff(picture, {.bitsPerSample = 16, .compression = COMPRESSION_LZW}), "Png"},
        {"TiffDeflate", "c.TIF", test::Tiff(picture, {.compression = COMPRESSION_ADOBE_DEFLATE}), "Png"},
        {"TiffMultipage", "d.tif", test::Tiff(picture, {.pages = 3}), "Png"},
        {"TiffTiled", "e.tif", test::Tiff(picture, {.compression = COMPRESSION_LZW, .tiled = true}), "Png"},
        {"TiffTurned", "f.tif", test::Tiff(picture, {.orientation = 6}), "Png"},
        {"TiffAlpha", "g.tif", test::Tiff(translucent, {.alpha = true}), "PngAlpha"},
        {"TiffHalfFloat", "h.tif", test::Tiff(picture, {.bitsPerSample = 16, .floatingPoint = true}), "Png"},
        {"TiffFloat", "i.tif", test::Tiff(picture, {.bitsPerSample = 32, .floatingPoint = true}), "Png"},
        {"TiffDoubleTiled", "j.tif",
         test::Tiff(
             picture,
             {.bitsPerSample = 64, .floatingPoint = true, .compression = COMPRESSION_ADOBE_DEFLATE, .tiled = true}),
         "Png"},
        {"TiffFloatAlpha", "k.tif",
         test::Tiff(translucent, {.bitsPerSample = 32, .floatingPoint = true, .alpha = true}), "PngAlpha"},
        {"JxlLossless", "a.jxl", test::Jxl(picture, true), "Png"},
        {"JxlLossy", "b.jxl", test::Jxl(picture, false)},
        {"Dng", "a.dng", test::Dng(picture)},
        {"DngWithPreview", "b.dng", test::Dng(picture, test::Jpeg(test::PatternPicture(400, 300, 8), {}))},
    };
    std::map<std::string, std::optional<PictureAnalysis>> results;
    for (const Variant& v : variants) {
        const std::optional<PictureAnalysis> analysis = Analyse(v.fileName, v.bytes);
        results[v.name] = analysis;
        EXPECT_TRUE(analysis.has_value()) << v.name;
        if (v.sameAs) {
            EXPECT_TRUE(SameAnalysis(analysis, results.at(v.sameAs))) << v.name << " differs from " << v.sameAs;
        }
    }
}

// The preview a camera stores stands for the RAW file when it covers at least
// a quarter of the sensor's pixels: the file is analysed as that JPEG is.
TEST_F(PhotoFormats, RawTakesALargeEnoughPreviewElseTheHalfSizeDecode)
{
    // The sensor has 400 x 300 = 120000 pixels, so a quarter is 30000. The 200 x 150 preview has
    // exactly that many and is still taken.
    const QImage picture = test::PatternPicture(200, 150, 3);  // a sensor of 400 x 300
    const std::string large = test::Dng(picture, test::Jpeg(test::PatternPicture(200, 150, 3), {}));
    DecodeBudget budget;
    const RawPicture fromLarge = DecodeRaw(AsBytes(large), budget);
    ASSERT_FALSE(fromLarge.jpeg.empty());
    EXPECT_EQ(fromLarge.sensorWidth, 400);
    EXPECT_EQ(fromLarge.sensorHeight, 300);
    // The preview's bytes are written out as a JPEG file of their own, so that the DNG and its
    // preview can go through the same analysis and be compared.
    const std::string previewFile(reinterpret_cast<const char*>(fromLarge.jpeg.data()), fromLarge.jpeg.size());
    EXPECT_TRUE(SameAnalysis(Analyse("large.dng", large), Analyse("preview.jpg", previewFile)));

    // 180 x 150 = 27000 pixels fall short of the 30000 needed, so no JPEG comes back and the
    // pixels are decoded from the sensor data at half size, 200 x 150.
    const std::string small = test::Dng(picture, test::Jpeg(test::PatternPicture(180, 150, 3), {}));
    const RawPicture fromSmall = DecodeRaw(AsBytes(small), budget);
    EXPECT_TRUE(fromSmall.jpeg.empty());
    EXPECT_EQ(fromSmall.pixels.width, 200);
    EXPECT_EQ(fromSmall.pixels.height, 150);
    EXPECT_TRUE(Analyse("small.dng", small).has_value());
}

// Each picture pairs with the nearest earlier one alone, so each copy is
// searched beside the photo on its own.
TEST(PhotoCopies, APhotoPairsWithItsCopyInEveryFormat)
{
    const QImage photo = test::PatternPicture(640, 480, 21);
    const std::pair<const char*, std::string> copies[] = {
        {"copy.heic", test::Heic(photo)},
        {"copy.avif", test::Avif(photo)},
        {"copy.webp", test::Webp(photo, false)},
        {"copy.jxl", test::Jxl(photo, false)},
    };
    SearchRequest request;
    // The JPEG switch is left at its default, on which finding photo.jpg depends.
    request.Types.SearchHEIC = request.Types.SearchAVIF = request.Types.SearchWebP = request.Types.SearchJXL = true;
    for (const auto& [name, bytes] : copies) {
        QTemporaryDir dir;
        const std::string root = test::FolderRow(dir);
        test::SavePicture(photo, root + "photo.jpg");
        test::WriteFile(root + name, bytes);
        request.Rows = {root};
        test::FakeObserver observer;
        const SearchResult result = RunSearch(request, observer);
        ASSERT_EQ(result.Found.PairList.size(), 1u) << name;
        // The copies are lossy, so some coefficients differ from the photo's; a lower bound is
        // checked and not an exact figure.
        EXPECT_GE(result.Found.PairList[0].Similarity, 50) << name;
    }
    // And an unrelated picture pairs with neither.
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    test::SavePicture(photo, root + "photo.jpg");
    // Only the seed differs from the photo, 22 in place of 21. The WebP switch is still on from
    // above; without it the file would be ignored and an empty pair list would prove nothing.
    test::WriteFile(root + "other.webp", test::Webp(test::PatternPicture(640, 480, 22), false));
    request.Rows = {root};
    test::FakeObserver observer;
    EXPECT_TRUE(RunSearch(request, observer).Found.PairList.empty());
}

TEST_F(PhotoFormats, EveryNewTypeIsOffByDefaultAndFoundWhenChosen)
{
    const std::string root = test::FolderRow(dir_);
    // The same TIFF bytes go under all 18 names. Being listed in PicList depends on the extension
    // alone, so the content need not fit it.
    const std::string tiff = test::Tiff(test::PatternPicture(64, 64, 1));
    for (const char* name : {"a.heic", "b.heif", "c.avif", "d.webp", "e.tif", "f.TIFF", "g.jxl", "h.dng", "i.cr2",
                             "j.CR3", "k.nef", "l.nrw", "m.arw", "n.orf", "o.rw2", "p.raf", "q.pef", "r.srw"})
        test::WriteFile(root + name, tiff);
    SearchRequest request;
    request.Rows = {root};
    test::FakeObserver observer;
    request.Types.SearchPNG = true;  // something to search for
    // The folder holds no PNG, so a picture listed here could only come from a new type that is on
    // by default.
    EXPECT_TRUE(RunSearch(request, observer).Found.PicList.empty());
    request.Types.SearchHEIC = request.Types.SearchAVIF = request.Types.SearchWebP = request.Types.SearchTIFF =
        request.Types.SearchJXL = request.Types.SearchRAW = true;
    // Six switches cover the 18 names: two each for HEIC and TIFF, one each for AVIF, WebP and
    // JPEG XL, and eleven for RAW.
    EXPECT_EQ(RunSearch(request, observer).Found.PicList.size(), 18u);
}

// The name becomes the test's suffix, where gtest takes letters, digits and underscores but no
// dot, so the file name is kept apart from it.
struct Bomb {
    const char* name;
    std::string fileName;
    std::string bytes;
};

class PhotoSizeBound : public ::testing::TestWithParam<Bomb> {};

TEST_P(PhotoSizeBound, HugePicturesArePassedOverWithoutTheirMemory)
{
    QTemporaryDir dir;
    const std::string path = test::FolderRow(dir) + GetParam().fileName;
    test::WriteFile(path, GetParam().bytes);
    // A process's peak memory never goes down, so a measurement in this process would include
    // whatever earlier tests used. The child does the analysis on its own; its answer is dropped,
    // and the call is repeated below for the result.
    const test::ChildResult run = test::RunInChild([&path] { AnalysePicture(path); }, 60);
    ASSERT_TRUE(run.finished);
    // The limit is 400 MiB. Even the smallest size claimed below, 16384 x 16384, would take 768
    // MiB at three bytes a pixel, so a decoder that allocates the whole picture before refusing it
    // goes over.
    EXPECT_LT(run.peakKilobytes, 400 * 1024);
    EXPECT_FALSE(AnalysePicture(path).has_value());
}

INSTANTIATE_TEST_SUITE_P(PhotoBombs, PhotoSizeBound,
                         ::testing::Values(Bomb{"Heic", "huge.heic", test::HeicClaimingSize(40000, 40000)},
                                           Bomb{"Webp", "huge.webp", test::WebpClaimingSize(16384, 16384)},
                                           Bomb{"Tiff", "huge.tif", test::TiffClaimingSize(100000, 100000)},
                                           Bomb{"Jxl", "huge.jxl", test::JxlClaimingSize(40000, 40000)},
                                           Bomb{"Dng", "huge.dng", test::DngClaimingSize(100000, 100000)},
                                           // 2.8 kB that made libheif draw an overlay on a canvas of
                                           // gigabytes, found by the fuzzer
                                           Bomb{"HeicOverlay", "overlay.heic",
                                                test::ReadFile(FUZZ_CORPUS_DIR "/heif/oom-overlay-canvas")}),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither success nor failure is demanded, just the same outcome twice for the same bytes. Pixels
// left uninitialised, or a result that hangs on thread timing, could show up as a difference.
TEST_F(PhotoFormats, DamagedCopiesAreHandledTheSameWayEveryTime)
{
    const QImage picture = test::PatternPicture(160, 120, 9);
    const std::pair<const char*, std::string> good[] = {
        {"x.heic", test::Heic(picture)},
        {"x.avif", test::Avif(picture)},
        {"x.webp", test::Webp(picture, false)},
        {"y.webp", test::Webp(picture, true, 2)},
        {"x.tif", test::Tiff(picture, {.compression = COMPRESSION_LZW})},
        {"x.jxl", test::Jxl(picture, false)},
        {"x.dng", test::Dng(picture)},
    };
    for (const auto& [name, bytes] : good) {
        // Stops at 11, because at 12 the cut would be the whole file and the flipped byte would
        // lie one past the end.
        for (int step = 1; step < 12; ++step) {
            const std::string cut = bytes.substr(0, bytes.size() * step / 12);
            std::string flipped = bytes;
            // Flips a single bit, a different one from step to step. For a file of 1200 bytes,
            // step 3 cuts it to 300 bytes and, in the other copy, flips bit 3 of byte 300.
            flipped[flipped.size() * step / 12] ^= char(1 << (step % 8));
            for (const std::string& damaged : {cut, flipped}) {
                const auto first = Analyse(name, damaged);
                EXPECT_TRUE(SameAnalysis(first, Analyse(name, damaged))) << name << " step " << step;
            }
        }
    }
}

// The analysis takes a picture as stored; the preview turns it upright.
TEST(PhotoOrientation, UprightDecodesTurnTheStoredPicture)
{
    QImage picture(60, 40, QImage::Format_RGB888);
    picture.fill(Qt::black);
    for (int x = 0; x < 10; ++x)
        picture.setPixelColor(x, 0, Qt::white);  // a mark at the top left
    // Lossless, so that the mark keeps its exact value of 255 and can be tested for equality.
    const std::string webp = test::Webp(picture, true, 1, 6);
    const std::string tiff = test::Tiff(picture, {.orientation = 6});
    DecodeBudget budget;
    // Without an orientation argument the decoders ignore the tag: the width stays 60 and the mark
    // stays in the first row.
    for (const RgbImage& stored : {DecodeWebp(AsBytes(webp), budget), DecodeTiff(AsBytes(tiff), budget)}) {
        EXPECT_EQ(stored.width, 60);
        EXPECT_EQ(stored.Pixel(0, 0)[0], 255);
    }
    // Orientation 6: the stored top row becomes the right column.
    for (const RgbImage& upright : {DecodeWebp(AsBytes(webp), budget, Orientation::Upright),
                                    DecodeTiff(AsBytes(tiff), budget, Orientation::Upright)}) {
        // Pixel takes the row first. The stored pixel at row r, column c lands at row c, column 39
        // - r, so the mark's start at (0, 0) moves to (0, 39). The upright (0, 0) comes from the
        // stored bottom left corner, which is black.
        EXPECT_EQ(upright.width, 40);
        EXPECT_EQ(upright.height, 60);
        EXPECT_EQ(upright.Pixel(0, 39)[0], 255);
        EXPECT_EQ(upright.Pixel(0, 0)[0], 0);
    }
}

// A grey TIFF of 32-bit floating-point samples, one row, black at 0 or at 1.
std::string FloatTiffRow(const std::vector<float>& samples, int photometric)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/f.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    // TIFFSetField is variadic and converts nothing, so the width and length have to be passed as
    // 32-bit unsigned values already.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(samples.size()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // libtiff takes a pointer to non-const data and may change the buffer while writing, so it
    // gets a copy.
    std::vector<float> row = samples;
    TIFFWriteScanline(tif, row.data(), 0, 0);
    // Closing writes the directory that makes the file readable, so it has to come before the file
    // is read back.
    TIFFClose(tif);
    return test::ReadFile(path);
}

// Samples outside [0, 1] are clamped and a NaN is black; layouts other than
// the common ones are refused, not misread.
TEST(PhotoFloatTiff, SamplesAreClampedAndRoundedAndOtherLayoutsRefused)
{
    const std::string contiguous = FloatTiffRow({-0.5f, 0.5f, 1.5f, NAN, 0.2f}, PHOTOMETRIC_MINISBLACK);
    DecodeBudget budget;
    const RgbImage grey = DecodeTiff(AsBytes(contiguous), budget);
    ASSERT_EQ(grey.width, 5);
    // 0.5 gives 127.5, which rounds up to 128, where truncation would give 127; 0.2 gives 51. The
    // values -0.5 and 1.5 are clamped to 0 and 255.
    const std::uint8_t expected[] = {0, 128, 255, 0, 51};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(std::vector<std::uint8_t>(grey.Pixel(0, x), grey.Pixel(0, x) + 3),
                  std::vector<std::uint8_t>(3, expected[x]))
            << x;
    const std::string whiteIsZero = FloatTiffRow({0.5f, 0.5f}, PHOTOMETRIC_MINISWHITE);
    // Read as if 0 were black, this row would come out inverted, hence an error and not a picture.
    EXPECT_THROW(DecodeTiff(AsBytes(whiteIsZero), budget), PictureError);
}

TEST(PhotoTypes, ExtensionsNameTheirDecoderInAnyCase)
{
    EXPECT_EQ(PictureTypeOf("/a/b.HeIc"), PictureType::Heic);
    EXPECT_EQ(PictureTypeOf("b.heif"), PictureType::Heic);
    EXPECT_EQ(PictureTypeOf("b.avif"), PictureType::Avif);
    EXPECT_EQ(PictureTypeOf("b.WEBP"), PictureType::Webp);
    EXPECT_EQ(PictureTypeOf("b.tif"), PictureType::Tiff);
    EXPECT_EQ(PictureTypeOf("b.tiff"), PictureType::Tiff);
    EXPECT_EQ(PictureTypeOf("b.jxl"), PictureType::Jxl);
    EXPECT_EQ(PictureTypeOf("b.Rw2"), PictureType::Raw);
    // RAW files are known by the cameras' own extensions; a plain .raw is not among them.
    EXPECT_EQ(PictureTypeOf("b.raw"), PictureType::Unknown);
    EXPECT_EQ(PictureTypeName(PictureType::Webp), "WebP");
    EXPECT_EQ(PictureTypeName(PictureType::Jpeg), "");
}

}  // namespace
}  // namespace orvanel
