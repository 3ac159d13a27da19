// The eighth-scale round trip against libjpeg-turbo's own: each picture
// encoded as a JPEG of quality 90 with the float DCT and decoded at one eighth
// must give the same bytes. The library's vector code must be on (the default
// on x86-64): its quantiser rounds ties to even, which the round trip follows.

#include "engine/picture/EighthScaleRoundTrip.h"
#include "engine/picture/JpegCodec.h"
#include "tests/engine/PictureBytes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <random>
#include <stop_token>

namespace orvanel {
namespace {

enum class Pattern { Noise, Gradient, Saturated, Flat, NoisyGradient, Checkerboard };

RgbImage Generated(int width, int height, Pattern pattern, unsigned seed)
{
    RgbImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    std::mt19937 random(seed);
    const auto byte = [&random](int low, int high) {
        return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(low, high)(random));
    };
    const std::uint8_t flat[3] = {byte(0, 255), byte(0, 255), byte(0, 255)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[(std::size_t(y) * width + x) * 3];
            const int ramp = (x * 255) / std::max(1, width - 1), fall = (y * 255) / std::max(1, height - 1);
            for (int c = 0; c < 3; ++c) {
                switch (pattern) {
                case Pattern::Noise:
                    p[c] = byte(0, 255);
                    break;
                case Pattern::Gradient:
                    p[c] = static_cast<std::uint8_t>(c == 0 ? ramp : c == 1 ? fall : (ramp + fall) / 2);
                    break;
                case Pattern::Saturated:  // pure colours in 5 x 3 patches
                    p[c] = ((x / 5 + 3 * (y / 3) + c) % 4) < 2 ? 255 : 0;
                    break;
                case Pattern::Flat:
                    p[c] = flat[c];
                    break;
                case Pattern::NoisyGradient:
                    p[c] = static_cast<std::uint8_t>(std::clamp(ramp + byte(0, 40) - 20, 0, 255));
                    break;
                case Pattern::Checkerboard:  // the strongest high frequencies
                    p[c] = ((x + y + (c == 1)) & 1) ? 255 : 0;
                    break;
                }
            }
        }
    return image;
}

// What libjpeg makes of the picture.
RgbImage ThroughLibjpeg(const RgbImage& picture)
{
    const QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
    const std::string jpeg = test::Jpeg(image, {.floatDct = true});
    DecodeBudget budget;
    return DecodeJpegEighth(std::span(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()), budget);
}

void ExpectSameAsLibjpeg(const RgbImage& picture, const std::string& what)
{
    DecodeBudget budget;
    const RgbImage ours = EighthScaleRoundTrip(picture, budget);
    const RgbImage theirs = ThroughLibjpeg(picture);
    ASSERT_EQ(ours.width, theirs.width) << what;
    ASSERT_EQ(ours.height, theirs.height) << what;
    const auto differs = std::mismatch(ours.pixels.begin(), ours.pixels.end(), theirs.pixels.begin());
    if (differs.first != ours.pixels.end()) {
        const std::size_t at = (differs.first - ours.pixels.begin()) / 3;
        ADD_FAILURE() << what << ": first difference at column " << at % ours.width << ", row " << at / ours.width
                      << ": " << int(*differs.first) << " against " << int(*differs.second);
    }
}

constexpr Pattern AllPatterns[] = {Pattern::Noise, Pattern::Gradient,      Pattern::Saturated,
                                   Pattern::Flat,  Pattern::NoisyGradient, Pattern::Checkerboard};

TEST(EighthScaleRoundTrip, EqualsLibjpegOnEverySizeAndPattern)
{
    // Odd and even sides around the block (8) and chroma block (16) edges,
    // and a few larger pictures.
    const std::pair<int, int> sizes[] = {{1, 1},   {1, 23},   {23, 1},  {2, 2},   {7, 9},     {8, 8},
                                         {9, 7},   {15, 17},  {16, 16}, {17, 33}, {31, 15},   {32, 48},
                                         {33, 47}, {100, 75}, {129, 3}, {5, 130}, {1023, 769}};
    unsigned seed = 1;
    for (const auto& [width, height] : sizes)
        for (const Pattern pattern : AllPatterns)
            ExpectSameAsLibjpeg(Generated(width, height, pattern, seed++),
                                std::to_string(width) + "x" + std::to_string(height) + " pattern " +
                                    std::to_string(int(pattern)));

    // And many more of random sizes.
    std::mt19937 random(2024);
    for (int i = 0; i < 300; ++i) {
        const int width = std::uniform_int_distribution<int>(1, 90)(random);
        const int height = std::uniform_int_distribution<int>(1, 90)(random);
        const Pattern pattern = AllPatterns[i % std::size(AllPatterns)];
        ExpectSameAsLibjpeg(Generated(width, height, pattern, seed++),
                            "random " + std::to_string(width) + "x" + std::to_string(height));
    }
}

TEST(EighthScaleRoundTrip, PictureWiderThanAJpegEqualsItsJpegTilesSideBySide)
{
    // A JPEG is at most 65,500 pixels wide. A tile 16 x k wide covers whole
    // blocks of every component, so its eighth-scale picture ends where the
    // next tile's begins: the whole picture's is theirs laid side by side.
    constexpr int Tile = 65488, Width = 65600, Height = 20;
    const RgbImage picture = Generated(Width, Height, Pattern::NoisyGradient, 5);
    const auto part = [&picture](int left, int width) {
        RgbImage out{width, picture.height, {}};
        for (int y = 0; y < picture.height; ++y)
            out.pixels.insert(out.pixels.end(), picture.Pixel(y, left), picture.Pixel(y, left) + width * 3);
        return ThroughLibjpeg(out);
    };
    const RgbImage left = part(0, Tile), right = part(Tile, Width - Tile);

    DecodeBudget budget;
    const RgbImage whole = EighthScaleRoundTrip(picture, budget);
    ASSERT_EQ(whole.width, left.width + right.width);
    for (int y = 0; y < whole.height; ++y) {
        ASSERT_TRUE(std::equal(left.Pixel(y, 0), left.Pixel(y, 0) + left.width * 3, whole.Pixel(y, 0))) << y;
        ASSERT_TRUE(std::equal(right.Pixel(y, 0), right.Pixel(y, 0) + right.width * 3, whole.Pixel(y, left.width)))
            << y;
    }
}

TEST(EighthScaleRoundTrip, ChargesItsWorkAndStops)
{
    const RgbImage picture = Generated(300, 200, Pattern::Gradient, 3);
    DecodeBudget budget;
    EighthScaleRoundTrip(picture, budget);
    EXPECT_GE(budget.Spent(), 300u * 200u);  // a unit a pixel at least, as an encoder spends

    std::stop_source stop;
    stop.request_stop();
    DecodeBudget stopped(UnlimitedMemory(), stop.get_token());
    EXPECT_THROW(EighthScaleRoundTrip(picture, stopped), DecodeStopped);
}

}  // namespace
}  // namespace orvanel
