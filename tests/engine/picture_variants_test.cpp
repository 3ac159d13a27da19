// Every kind of picture file the loader meets, made at test time from one
// generated picture: each is analysed or passed over as the table says, the
// same way on every run, and variants that hold the same pixels give the same
// signature.

#include "engine/picture/JpegCodec.h"
#include "engine/signature/PictureAnalysis.h"
#include "tests/engine/PictureBytes.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <map>
#include <span>

namespace orvanel {
namespace {

// Either turns off the check for a result, leaving only the sameAs comparison to judge the
// variant.
enum class Outcome { Analysed, PassedOver, Either };

// name is the key of the results map and must be unique. The extension of fileName matters as much
// as the bytes, since the table expects PNG bytes under a .jpg name to be passed over.
struct Variant {
    const char* name;
    const char* fileName;
    std::string bytes;
    Outcome outcome;
    // Must name an earlier entry of the table, because the comparison looks up a result already
    // stored; null means no comparison.
    const char* sameAs = nullptr;  // a variant holding the same pixels
};

// Two pictures that were both passed over count as the same, so this also serves files that may
// not decode at all.
bool SameAnalysis(const std::optional<PictureAnalysis>& a, const std::optional<PictureAnalysis>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Both are empty here, since the check above has ruled out a mismatch; past this line both can
    // be dereferenced.
    if (!a)
        return true;
    // The four-iterator form of std::equal compares lengths too, so a list that is only the
    // beginning of the other does not match.
    const auto same = [](std::span<const TWaveletPoint> x, std::span<const TWaveletPoint> y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end());
    };
    return a->Height == b->Height && a->Width == b->Width && same(a->Signature.Positive(), b->Signature.Positive()) &&
        same(a->Signature.Negative(), b->Signature.Negative());
}

std::string TopDownBmp(const QImage& picture)
{
    // The same rows as Qt's bottom-up file, stored top row first under a
    // negative height.
    std::string bmp = test::Encoded(picture, "BMP");
    const int width = picture.width(), height = picture.height();
    // BMP rows are padded to a multiple of 4 bytes: 200 pixels take 600 bytes as they are, while
    // 201 would take 603, padded to 604.
    const std::size_t rowBytes = (std::size_t(width) * 3 + 3) / 4 * 4;
    // The first 54 bytes are the 14-byte file header and the 40-byte info header. The pixels
    // follow directly only when there is no palette, so the picture has to be one Qt writes with
    // 24 bits a pixel.
    std::string flipped = bmp.substr(0, 54);
    for (int r = height - 1; r >= 0; --r)
        flipped += bmp.substr(54 + r * rowBytes, rowBytes);
    // The height field is a signed little-endian number at offset 22. For 150 rows, -150 becomes
    // 0xFFFFFF6A, stored as 6A FF FF FF.
    const std::uint32_t negative = static_cast<std::uint32_t>(-height);
    for (int k = 0; k < 4; ++k)
        flipped[22 + k] = char(negative >> (8 * k) & 0xff);
    return flipped;
}

// Overwrites the info header's count of palette colours, at offset 46, and leaves the palette
// itself alone. The count 1 << 30 is stored as 00 00 00 40, far more entries than the file holds.
std::string WithPaletteCount(std::string bmp, std::uint32_t count)
{
    for (int k = 0; k < 4; ++k)
        bmp[46 + k] = char(count >> (8 * k) & 0xff);
    return bmp;
}

std::vector<Variant> Variants()
{
    const QImage picture = test::PatternPicture(200, 150, 8);
    QImage translucent = picture.convertToFormat(QImage::Format_ARGB32);
    // Only the alpha byte is replaced, by (x + y) % 256, so it runs from clear to opaque along the
    // diagonals and wraps: the last pixel, (199, 149), gets 348 % 256 = 92.
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, (translucent.pixel(x, y) & 0xffffff) | uint((x + y) % 256) << 24);
    const QImage palette = picture.convertToFormat(QImage::Format_Indexed8);
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // Used twice below, as a.png and as png.jpg, so that those two entries differ in nothing but
    // the file name.
    const std::string png = test::Encoded(picture, "PNG");
    // Order matters: Png, Gif and Bmp have to stand before the entries that refer to them.
    return {
        {"JpegBaseline", "a.jpg", test::Jpeg(picture, {}), Outcome::Analysed},
        {"JpegProgressive", "b.jpg", test::Jpeg(picture, {.progressive = true}), Outcome::Analysed},
        {"JpegArithmetic", "c.jpeg", test::Jpeg(picture, {.arithmetic = true}), Outcome::Analysed},
        {"JpegGrey", "d.jpg", test::Jpeg(picture, {.grey = true}), Outcome::Analysed},
        {"JpegCmyk", "e.jpg", test::Jpeg(picture, {.cmyk = true}), Outcome::PassedOver},
        {"Png", "a.png", png, Outcome::Analysed},
        {"Png8Bit", "b.png", test::Png(picture, 8, false), Outcome::Analysed, "Png"},
        {"Png16Bit", "c.png", test::Png(picture, 16, false), Outcome::Analysed, "Png"},
        {"PngInterlaced", "d.png", test::Png(picture, 8, true), Outcome::Analysed, "Png"},
        {"PngInterlaced16Bit", "e.png", test::Png(picture, 16, true), Outcome::Analysed, "Png"},
        {"PngPalette", "f.png", test::Encoded(palette, "PNG"), Outcome::Analysed},
        {"PngGrey", "g.png", test::Encoded(grey, "PNG"), Outcome::Analysed},
        {"PngAlpha", "h.png", test::Encoded(translucent, "PNG"), Outcome::Analysed},
        {"Gif", "a.gif", test::Gif(picture), Outcome::Analysed},
        {"GifInterlaced", "b.gif", test::Gif(picture, 1, true), Outcome::Analysed, "Gif"},
        {"GifAnimated", "c.gif", test::Gif(picture, 5), Outcome::Analysed, "Gif"},
        {"Bmp", "a.bmp", test::Encoded(picture, "BMP"), Outcome::Analysed},
        {"BmpTopDown", "b.bmp", TopDownBmp(picture), Outcome::Analysed, "Bmp"},
        {"BmpPalette", "c.bmp", test::Encoded(palette, "BMP"), Outcome::Analysed},
        {"BmpAbsurdPaletteCount", "d.bmp", WithPaletteCount(test::Encoded(palette, "BMP"), 1u << 30),
         Outcome::PassedOver},
        {"BmpRunLength", "e.bmp", test::BmpRle8(300, 200), Outcome::Analysed},
        {"BmpBitFields", "f.bmp", test::BmpBitFields565(300, 200), Outcome::Analysed},
        {"PngNamedJpg", "png.jpg", png, Outcome::PassedOver},
        {"JpegNamedTxt", "a.txt", test::Jpeg(picture, {}), Outcome::PassedOver},
        {"EmptyJpg", "empty.jpg", "", Outcome::PassedOver},
        {"EmptyPng", "empty.png", "", Outcome::PassedOver},
        {"EmptyGif", "empty.gif", "", Outcome::PassedOver},
        {"EmptyBmp", "empty.bmp", "", Outcome::PassedOver},
    };
}

class PictureVariants : public ::testing::Test {
protected:
    std::optional<PictureAnalysis> Analyse(const std::string& name, const std::string& bytes)
    {
        // The name is appended without a separator, so the folder row has to end in one. A
        // repeated name reuses the same path.
        const std::string path = test::FolderRow(dir_) + name;
        test::WriteFile(path, bytes);
        return AnalysePicture(path);
    }
    // GoogleTest makes a new fixture for each test, so each gets its own folder, which Qt removes
    // with the object.
    QTemporaryDir dir_;
};

TEST_F(PictureVariants, EachIsAnalysedOrPassedOverAsExpected)
{
    std::map<std::string, std::optional<PictureAnalysis>> results;
    for (const Variant& v : Variants()) {
        const std::optional<PictureAnalysis> analysis = Analyse(v.fileName, v.bytes);
        // Stored before the sameAs lookup, so that later variants can find it.
        results[v.name] = analysis;
        if (v.outcome != Outcome::Either) {
            EXPECT_EQ(analysis.has_value(), v.outcome == Outcome::Analysed) << v.name;
        }
        if (v.sameAs) {
            // at() throws for a name not stored yet, so a misspelt or misplaced sameAs fails the
            // test rather than comparing with an empty result.
            EXPECT_TRUE(SameAnalysis(analysis, results.at(v.sameAs))) << v.name << " differs from " << v.sameAs;
        }
    }
}

TEST_F(PictureVariants, DamagedCopiesAreHandledTheSameWayEveryTime)
{
    const QImage picture = test::PatternPicture(160, 120, 9);
    const std::pair<const char*, std::string> good[] = {{"x.jpg", test::Jpeg(picture, {.progressive = true})},
                                                        {"x.png", test::Png(picture, 8, true)},
                                                        {"x.gif", test::Gif(picture)},
                                                        {"x.bmp", test::BmpRle8(160, 120)}};
    for (const auto& [name, bytes] : good) {
        // Steps 1 to 23 keep the cut neither empty nor whole, and the flipped byte's index inside
        // the file.
        for (int step = 1; step < 24; ++step) {
            const std::string cut = bytes.substr(0, bytes.size() * step / 24);
            std::string flipped = bytes;
            // Flips one bit, a different one from step to step: step 9 flips bit 1, mask 0x02.
            flipped[flipped.size() * step / 24] ^= char(1 << (step % 8));
            // Whether a damaged copy still gives a result is left open; only a difference between
            // two runs on the same bytes fails.
            for (const std::string& damaged : {cut, flipped}) {
                const auto first = Analyse(name, damaged);
                EXPECT_TRUE(SameAnalysis(first, Analyse(name, damaged))) << name << " step " << step;
            }
        }
    }
}

// libjpeg's own decode at one-eighth scale with the fast integer IDCT, with
// block smoothing or without. Data that ends early is only a warning.
std::vector<std::uint8_t> LibjpegEighth(const std::string& jpeg, bool blockSmoothing)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // through it. Fatal errors keep the standard handler, which ends the process, so the data must
    // at least hold a readable header.
    cinfo.err = jpeg_std_error(&errors);
    errors.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from the string, which must outlive the decoding. When the bytes run
    // out, this source supplies an end-of-image marker, so a cut file still yields all its rows.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // These settings belong between the two calls: jpeg_read_header fills in defaults that would
    // overwrite them, and jpeg_start_decompress fixes the output size from them.
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_block_smoothing = blockSmoothing ? TRUE : FALSE;
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The output size is known only now. A 640 x 480 picture gives 80 x 60, so 240 bytes a row and
    // 14,400 in all.
    const std::size_t rowBytes = std::size_t(cinfo.output_width) * 3;
    std::vector<std::uint8_t> pixels(rowBytes * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the target row is worked out afresh
        // each time.
        JSAMPROW row = pixels.data() + cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

// A progressive JPEG cut short holds only the coarse scans; libjpeg's block
// smoothing guesses the missing detail from the neighbouring blocks, and the
// signatures of such files depend on it.
TEST(TruncatedProgressiveJpeg, IsDecodedWithBlockSmoothing)
{
    const std::string jpeg = test::Jpeg(test::PatternPicture(640, 480, 4), {.progressive = true});
    int cutsWhereSmoothingShows = 0;
    for (int step = 1; step < 8; ++step) {
        const std::string cut = jpeg.substr(0, jpeg.size() * step / 8);
        const std::vector<std::uint8_t> smoothed = LibjpegEighth(cut, true);
        DecodeBudget budget;
        const RgbImage decoded =
            DecodeJpegEighth(std::span(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()), budget);
        // Compared inside EXPECT_TRUE so that a failure prints this message and not thousands of
        // bytes.
        EXPECT_TRUE(decoded.pixels == smoothed) << "cut at " << step << "/8 is not decoded with block smoothing";
        // Adds 1 when smoothing changes the pixels of this cut.
        cutsWhereSmoothingShows += smoothed != LibjpegEighth(cut, false);
    }
    // Without this the test could pass emptily: where smoothing changes nothing, a decoder that
    // leaves it out matches as well. At least 3 of the 7 cuts must show a difference.
    EXPECT_GE(cutsWhereSmoothingShows, 3) << "the fixture does not show block smoothing";
}

}  // namespace
}  // namespace orvanel
