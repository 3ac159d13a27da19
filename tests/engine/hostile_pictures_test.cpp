// Pictures meant to break the loader: cut short, claiming enormous sizes, or
// not files at all. Each is passed over or decoded the same way every time,
// without crashing, hanging or taking the memory its header claims.

#include "tests/engine/ChildProcess.h"
#include "engine/picture/DecodeLimits.h"
#include "engine/signature/PictureAnalysis.h"
#include "tests/engine/PictureBytes.h"
#include "engine/picture/PictureDecoders.h"
#include "engine/picture/PictureFile.h"
#include "engine/picture/PictureNormaliser.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <span>

namespace orvanel {
namespace {

std::span<const std::uint8_t> AsBytes(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The decode of `bytes`, or empty pixels when it is refused.
using Decoder = RgbImage (*)(std::span<const std::uint8_t>, MemoryAllowance&);
std::vector<std::uint8_t> PixelsOrNothing(Decoder decode, std::span<const std::uint8_t> bytes)
{
    try {
        return decode(bytes, UnlimitedMemory()).pixels;
    } catch (const PictureError&) {
        return {};
    }
}

TEST(HostilePictures, GifsCutShortAnywhereDecodeTheSameEveryTime)
{
    const std::string gif = test::Gif(test::PatternPicture(40, 30, 1), 2, true);
    const std::span<const std::uint8_t> all = AsBytes(gif);
    for (std::size_t length = 0; length < gif.size(); ++length) {
        const auto cut = all.first(length);
        EXPECT_EQ(PixelsOrNothing(&DecodeGif, cut), PixelsOrNothing(&DecodeGif, cut)) << length;
    }
    EXPECT_THROW(DecodeGif(AsBytes(std::string("GIF89a\x01", 7))), PictureError);
}

TEST(HostilePictures, MissingRowsTakeTheBackgroundOrBlack)
{
    // GIF: the background is entry 3 of the global colour table, (3, 252, 1).
    const std::string gif = test::Gif(test::PatternPicture(40, 32, 3));
    const RgbImage fromGif = DecodeGif(AsBytes(gif).first(gif.size() - 100));
    const std::uint8_t* last = fromGif.Pixel(31, 39);
    EXPECT_EQ((std::vector<int>{last[0], last[1], last[2]}), (std::vector<int>{3, 252, 1}));

    // BMP rows run from the bottom: the top rows are the ones cut off.
    QImage picture(40, 32, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const std::string bmp = test::Encoded(picture, "BMP");
    const RgbImage fromBmp = DecodeBmp(AsBytes(bmp).first(bmp.size() / 2));
    EXPECT_EQ(fromBmp.Pixel(0, 0)[0], 0);
    EXPECT_EQ(fromBmp.Pixel(31, 0)[0], 255);
}

struct Bomb {
    const char* name;
    std::string fileName;
    std::string bytes;
};

class SizeBound : public ::testing::TestWithParam<Bomb> {};

TEST_P(SizeBound, HugePicturesArePassedOverWithoutTheirMemory)
{
    QTemporaryDir dir;
    const std::string path = test::FolderRow(dir) + GetParam().fileName;
    test::WriteFile(path, GetParam().bytes);
    const test::ChildResult run = test::RunInChild([&path] { AnalysePicture(path); }, 60);
    ASSERT_TRUE(run.finished);
    EXPECT_LT(run.peakKilobytes, 400 * 1024);
    EXPECT_FALSE(AnalysePicture(path).has_value());
}

INSTANTIATE_TEST_SUITE_P(Bombs, SizeBound,
                         ::testing::Values(Bomb{"GifScreen", "screen.gif", test::GifScreenOnly(30000, 30000)},
                                           Bomb{"PngHeader", "header.png", test::PngHeaderOnly(46340, 46340)},
                                           Bomb{"BmpHeader", "header.bmp", test::BmpHeaderOnly(100000, -100000)},
                                           Bomb{"ProgressiveJpeg", "coefficients.jpg",
                                                test::WithJpegSize(test::Jpeg(test::PatternPicture(64, 64, 2),
                                                                              {.progressive = true}),
                                                                   40000, 40000)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostilePictures, AnimatedGifCostsOneFrame)
{
    // Forty frames of a megapixel each: decoding them all would hold 40 MB
    // more than decoding the first alone. The file's own bytes are read whole
    // and do not count.
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    const QImage picture = test::PatternPicture(1000, 1000, 4);
    test::WriteFile(root + "still.gif", test::Gif(picture, 1));
    test::WriteFile(root + "animated.gif", test::Gif(picture, 40));
    const auto peak = [&root](const char* name) {
        const std::string path = root + name;
        const test::ChildResult run = test::RunInChild([&path] { AnalysePicture(path); }, 60);
        EXPECT_TRUE(run.finished) << name;
        struct stat status {};
        ::stat(path.c_str(), &status);
        return run.peakKilobytes - static_cast<long>(status.st_size / 1024);
    };
    EXPECT_LT(peak("animated.gif"), peak("still.gif") + 20 * 1024);
    EXPECT_TRUE(AnalysePicture(root + "animated.gif").has_value());
}

TEST(HostilePictures, FifosAndDevicesAreRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    ASSERT_EQ(::mkfifo((root + "fifo.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (root + "zero.png").c_str()), 0);
    for (const std::string name : {"fifo.jpg", "zero.png"}) {
        const std::string path = root + name;
        ASSERT_TRUE(test::RunInChild([&path] { AnalysePicture(path); }, 20).finished) << name;
        EXPECT_THROW(ReadPictureFile(path), PictureError) << name;
    }
}

TEST(HostilePictures, BitmapsAreReadAsBytesWhateverTheNameOrSize)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    // Not UTF-8: the name's bytes must reach the file system unchanged.
    const std::string oddName = root + "\xff\xfe picture.bmp";
    test::WriteFile(oddName, test::Encoded(test::PatternPicture(120, 90, 6), "BMP"));
    EXPECT_TRUE(AnalysePicture(oddName).has_value());
    ::unlink(oddName.c_str());  // a name QTemporaryDir cannot remove

    // 36 megapixels: more than a 128 MB picture of four bytes a pixel, well
    // within the size bound. Only its top rows are in the file.
    std::string big = test::BmpHeaderOnly(6000, -6000);
    const std::string rows = test::Encoded(test::PatternPicture(6000, 100, 6), "BMP").substr(54);
    big += rows;
    const std::string path = root + "scan.bmp";
    test::WriteFile(path, big);
    const std::optional<PictureAnalysis> analysis = AnalysePicture(path);
    ASSERT_TRUE(analysis.has_value());
    EXPECT_EQ(analysis->Width, 750);
}

}  // namespace
}  // namespace orvanel
