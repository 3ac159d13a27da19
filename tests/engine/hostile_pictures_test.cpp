// Pictures meant to break the loader: cut short, claiming enormous sizes, or
// not files at all. Each is passed over or decoded the same way every time,
// without crashing, hanging or taking the memory its header claims.

#include "tests/engine/ChildProcess.h"
#include "engine/picture/DecodeLimits.h"
#include "engine/signature/PictureAnalysis.h"
#include "tests/engine/PictureBytes.h"
#include "engine/picture/PictureDecoders.h"
#include "engine/picture/PictureFile.h"
#include "engine/picture/JpegCodec.h"
#include "engine/picture/PictureNormaliser.h"
#include "tests/engine/PhotoPictureBytes.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <span>
#include <stop_token>
#include <thread>
#include <utility>

namespace orvanel {
namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

std::span<const std::uint8_t> AsBytes(const std::string& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The decode of `bytes`, or empty pixels when it is refused.
using Decoder = RgbImage (*)(PictureBytes, DecodeBudget&);
std::vector<std::uint8_t> PixelsOrNothing(Decoder decode, std::span<const std::uint8_t> bytes)
{
    try {
        DecodeBudget budget;
        return decode(bytes, budget).pixels;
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
    DecodeBudget budget;
    EXPECT_THROW(DecodeGif(AsBytes(std::string("GIF89a\x01", 7)), budget), PictureError);
}

TEST(HostilePictures, MissingRowsTakeTheBackgroundOrBlack)
{
    // GIF: the background is entry 3 of the global colour table, (3, 252, 1).
    const std::string gif = test::Gif(test::PatternPicture(40, 32, 3));
    DecodeBudget budget;
    const RgbImage fromGif = DecodeGif(AsBytes(gif).first(gif.size() - 100), budget);
    const std::uint8_t* last = fromGif.Pixel(31, 39);
    EXPECT_EQ((std::vector<int>{last[0], last[1], last[2]}), (std::vector<int>{3, 252, 1}));

    // BMP rows run from the bottom: the top rows are the ones cut off.
    QImage picture(40, 32, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const std::string bmp = test::Encoded(picture, "BMP");
    const RgbImage fromBmp = DecodeBmp(AsBytes(bmp).first(bmp.size() / 2), budget);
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
    EXPECT_LT(run.cpuSeconds, 1.0);
    EXPECT_FALSE(AnalysePicture(path).has_value());
}

TEST(HostilePictures, PngTextChunksAreSkippedUnread)
{
    // Two hundred text chunks that each inflate to 8 MB: before, libpng
    // inflated every one (seconds of processor time for a 1.6 MB file).
    std::string texts;
    const std::string text = test::PngCompressedText(8'000'000);
    for (int k = 0; k < 200; ++k)
        texts += text;
    QTemporaryDir dir;
    const std::string path = test::FolderRow(dir) + "texts.png";
    test::WriteFile(path, test::PngWithChunk(test::PatternPicture(64, 64, 1), texts));
    const test::ChildResult run = test::RunInChild([&path] { AnalysePicture(path); }, 60);
    ASSERT_TRUE(run.finished);
    EXPECT_LT(run.cpuSeconds, 0.5);
    EXPECT_TRUE(AnalysePicture(path).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Bombs, SizeBound,
    ::testing::Values(Bomb{"GifScreen", "screen.gif", test::GifScreenOnly(30000, 30000)},
                      Bomb{"PngHeader", "header.png", test::PngHeaderOnly(46340, 46340)},
                      Bomb{"BmpHeader", "header.bmp", test::BmpHeaderOnly(100000, -100000)},
                      Bomb{"PngTextLength", "text-length.png",
                           test::PngWithChunk(test::PatternPicture(64, 64, 1),
                                              test::PngChunkBytes("tEXt", std::string("Comment\0x", 9), 0x7ffffff0))},
                      Bomb{"ProgressiveJpeg", "coefficients.jpg",
                           test::WithJpegSize(test::Jpeg(test::PatternPicture(64, 64, 2), {.progressive = true}), 40000,
                                              40000)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostilePictures, PngAncillaryChunksDoNotChangeThePicture)
{
    const QImage picture = test::PatternPicture(64, 48, 2);
    DecodeBudget budget;
    const std::string plain = test::Png(picture, 8, false);
    const std::string texts = test::PngWithChunk(picture, test::PngCompressedText(1000));
    EXPECT_EQ(DecodePng(AsBytes(texts), budget).pixels, DecodePng(AsBytes(plain), budget).pixels);
}

TEST(HostilePictures, ProgressiveScansAreBoundedByTheWorkLimit)
{
    // Ten empty scans are a picture like any other; three thousand pass the
    // work limit after about a thousand, which without it would take seconds.
    DecodeBudget few;
    const RgbImage decoded = DecodeJpegEighth(AsBytes(test::JpegScanBomb(2000, 2000, 10)), few);
    EXPECT_EQ(decoded.width, 250);
    EXPECT_NEAR(decoded.Pixel(100, 100)[0], 128, 3);  // a DC of nothing is the middle grey

    DecodeBudget many;
    try {
        DecodeJpegEighth(AsBytes(test::JpegScanBomb(2000, 2000, 3000)), many);
        ADD_FAILURE() << "decoded to the end";
    } catch (const PictureError& error) {
        EXPECT_STREQ(error.what(), "The picture takes too much work to decode");
    }
    EXPECT_LE(many.Spent(), DecodeBudget::WorkLimit);
}

// Progressive pictures under the size bound take their coefficients' memory
// from the budget like any other load. Before, libjpeg's working memory was
// capped at 384 MB, and these two were passed over.
TEST(HostilePictures, LargeProgressiveJpegsClaimTheirWholeWorkingMemory)
{
    struct Claimed {};
    class StopAtClaim : public MemoryAllowance {
    public:
        void Claim(std::size_t bytes) override
        {
            claimed = bytes;
            throw Claimed{};
        }
        std::size_t claimed = 0;
    };
    const struct {
        int width, height;
        bool fullChroma;
        std::size_t blocks;
    } cases[] = {{12000, 8000, true, 3 * 1500 * 1000}, {16000, 9000, false, 2000 * 1125 + 2 * 1000 * 563}};
    for (const auto& c : cases) {
        const std::string jpeg = test::WithJpegSize(
            test::Jpeg(test::PatternPicture(64, 64, 2), {.progressive = true, .fullChroma = c.fullChroma}), c.width,
            c.height);
        StopAtClaim memory;
        DecodeBudget budget(memory);
        EXPECT_THROW(DecodeJpegEighth(AsBytes(jpeg), budget), Claimed) << c.width;
        EXPECT_EQ(memory.claimed, c.blocks * 128 + std::size_t(c.width / 8) * (c.height / 8) * 3) << c.width;
    }
}

TEST(HostilePictures, GifFrameIsDecodedOnlyAsFarAsTheScreenReaches)
{
    for (const bool interlaced : {false, true}) {
        DecodeBudget budget;
        const RgbImage image = DecodeGif(AsBytes(test::GifFrameBeyondScreen(16, 16, 3000, 3000, interlaced)), budget);
        ASSERT_EQ(image.width, 16);
        EXPECT_EQ((std::vector<int>{image.Pixel(15, 15)[0], image.Pixel(15, 15)[1], image.Pixel(15, 15)[2]}),
                  (std::vector<int>{200, 100, 50}));
        // Sixteen rows of 3000 pixels, two units each, or the passes up to
        // the last of them (three passes whole and eight rows of the fourth).
        EXPECT_LT(budget.Spent(), 2 * 3000u * (interlaced ? 1600 : 16) + 1000) << interlaced;
    }
}

// Every decoder looks for a stop before it does any work, and the JPEG
// decoder between the scans of a progressive picture too.
TEST(DecodeStop, EndsEveryDecodeWithDecodeStopped)
{
    const QImage picture = test::PatternPicture(64, 48, 2);
    const std::string bmp = test::Encoded(picture, "BMP"), gif = test::Gif(picture), png = test::Png(picture, 8, false),
                      jpeg = test::Jpeg(picture, {.progressive = true});
    std::stop_source stop;
    stop.request_stop();
    for (const auto& [decode, bytes] :
         std::vector<std::pair<Decoder, const std::string*>>{{&DecodeBmp, &bmp},
                                                             {&DecodeGif, &gif},
                                                             {&DecodePng, &png},
                                                             {&DecodeJpegEighth, &jpeg}}) {
        DecodeBudget budget(UnlimitedMemory(), stop.get_token());
        EXPECT_THROW(decode(AsBytes(*bytes), budget), DecodeStopped) << bytes->substr(0, 3);
    }

    const std::string bomb = test::JpegScanBomb(2000, 2000, 1500);
    std::stop_source later;
    std::jthread stopper([&later] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        later.request_stop();
    });
    DecodeBudget budget(UnlimitedMemory(), later.get_token());
    EXPECT_THROW(DecodeJpegEighth(AsBytes(bomb), budget), DecodeStopped);
}

TEST(HostilePictures, BitmapWiderThanAJpegIsAnalysed)
{
    // Before, the re-encoding as a JPEG refused a side beyond 65,500 pixels
    // and the picture was passed over.
    constexpr int Width = 70000, Height = 40;
    std::string bmp = test::BmpHeaderOnly(Width, -Height);
    for (int r = 0; r < Height; ++r)
        for (int c = 0; c < Width; ++c)
            bmp += std::string{char(c / 300), char(r * 6), char(c / 300 + r)};
    QTemporaryDir dir;
    const std::string path = test::FolderRow(dir) + "wide.bmp";
    test::WriteFile(path, bmp);
    const std::optional<PictureAnalysis> analysis = AnalysePicture(path);
    ASSERT_TRUE(analysis.has_value());
    EXPECT_EQ(analysis->Width, 8750);
    EXPECT_EQ(analysis->Height, 5);
}

TEST(HostilePictures, JunkNamedLikeAPictureIsNotRead)
{
    QTemporaryDir dir;
    const std::string path = test::FolderRow(dir) + "junk.bmp";
    test::WriteFile(path, "junk");
    ASSERT_EQ(::truncate(path.c_str(), 300 << 20), 0);
    // A child starts with its parent's pages, many more under the sanitizers.
    const long idle = test::RunInChild([] {}, 60).peakKilobytes;
    const test::ChildResult run = test::RunInChild([&path] { AnalysePicture(path); }, 60);
    ASSERT_TRUE(run.finished);
    EXPECT_LT(run.peakKilobytes, idle + 100 * 1024);
    EXPECT_FALSE(AnalysePicture(path).has_value());
}

TEST(HostilePictures, LargeFilesAreReadWhileDecodedNotHeldWhole)
{
    // Before, a file's bytes and the picture decoded from them were held at
    // once: a picture under the size bound could take over 1 GB.
    constexpr int Side = 4000;
    constexpr long PictureKilobytes = long(Side) * Side * 3 / 1024;
    std::string bmp = test::BmpHeaderOnly(Side, -Side);
    bmp.reserve(bmp.size() + std::size_t(Side) * Side * 3);
    for (int r = 0; r < Side; ++r)
        for (int c = 0; c < Side; ++c)
            bmp += std::string{char(c / 16), char(r / 16), char((c + r) / 32)};
    QImage smooth(Side, Side, QImage::Format_RGB888);
    for (int r = 0; r < Side; ++r)
        std::memcpy(smooth.scanLine(r), bmp.data() + bmp.size() - std::size_t(Side - r) * Side * 3, Side * 3);
    const std::string tiff = test::Tiff(smooth);

    QTemporaryDir dir;
    const long idle = test::RunInChild([] {}, 60).peakKilobytes;
    for (const auto& [name, bytes] :
         {std::pair<const char*, const std::string*>{"big.bmp", &bmp}, {"big.tif", &tiff}}) {
        const std::string path = test::FolderRow(dir) + name;
        test::WriteFile(path, *bytes);
        const test::ChildResult run = test::RunInChild([&path] { AnalysePicture(path); }, 120);
        ASSERT_TRUE(run.finished) << name;
        // The decoded picture (and TIFF's RGBA raster) is held, the file is
        // not. AddressSanitizer keeps freed memory in quarantine, so there the
        // peak shows nothing.
        if (!UnderAddressSanitizer) {
            EXPECT_LT(run.peakKilobytes - idle, PictureKilobytes * 7 / 4) << name;
        }
        EXPECT_TRUE(AnalysePicture(path).has_value()) << name;
    }
}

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
        DecodeBudget budget;
        EXPECT_THROW(ReadPictureFile(path, budget), PictureError) << name;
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
