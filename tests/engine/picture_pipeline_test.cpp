/*
 * Checks the steps that turn a picture into its signature, in the order they run: grey levels and
 * halftone, the median filter, the mean, the Haar transform and the choice of the strongest
 * coefficients. The fast routines are held to plain reference versions written out in the tests,
 * and have to agree exactly, not nearly. Images and matrices are 128 x 128, stored row by row, so
 * an index is row * 128 + column. Random input comes from fixed seeds, so a failure repeats. The
 * last tests take saved files through decoding at an eighth of the size and the whole analysis.
 */
#include "engine/kernels/KernelTable.h"
#include "engine/picture/JpegCodec.h"
#include "engine/signature/PictureAnalysis.h"
#include "engine/picture/PictureNormaliser.h"
#include "engine/picture/PictureProcessing.h"
#include "tests/engine/TestPictures.h"
#include "engine/signature/WaveletSignature.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>

namespace orvanel {
namespace {

TEST(GreyConversion, ExtendedPrecisionTruncates)
{
    // The weights add up to 1, so the exact result would be 7, but the rounded sum ends just below
    // it and truncation gives 6. For 8 the sum does not fall short.
    EXPECT_EQ(GreyLevel(7, 7, 7), 6);
    EXPECT_EQ(GreyLevel(8, 8, 8), 8);
    EXPECT_EQ(GreyLevel(14, 14, 14), 13);
    EXPECT_EQ(GreyLevel(255, 255, 255), 255);
    EXPECT_EQ(GreyLevel(255, 0, 0), 76);
    // Counts the greys that come out one too low, as 7 and 14 do.
    int shifted = 0;
    for (int v = 0; v < 256; ++v)
        shifted += GreyLevel(v, v, v) == v - 1;
    EXPECT_EQ(shifted, 48);
}

TEST(GreyConversion, EveryColourTruncatesLikeTheExtendedSum)
{
    // The quotients are formed in long double, since a weight rounded to double first would move
    // some sums across a whole number. The brackets below fix the order of the additions for the
    // same reason.
    constexpr long double Red = 3.0L / 10.0L, Green = 59.0L / 100.0L, Blue = 11.0L / 100.0L;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const long double sum = (Red * r + Green * g) + Blue * b;
                // An assertion and not an expectation, so that a fault stops at the first colour
                // and does not report up to 16.7 million.
                ASSERT_EQ(GreyLevel(r, g, b), static_cast<int>(sum)) << r << " " << g << " " << b;
            }
}

TEST(GreyConversion, HalftoneGreyLevelLooksUpWhatTheTwoStepsGive)
{
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b)
                ASSERT_EQ(HalftoneGreyLevel(r, g, b), HalftoneGrey(GreyLevel(r, g, b))) << r << " " << g << " " << b;
}

TEST(GreyConversion, HalftoneLeavesTwelveLevels)
{
    std::set<int> levels;
    for (int v = 0; v < 256; ++v)
        levels.insert(HalftoneGrey(v));
    EXPECT_EQ(levels.size(), 12u);
    EXPECT_EQ(HalftoneGrey(0), 0);
    EXPECT_EQ(HalftoneGrey(255), 255);
}

TEST(MedianFilter, RemovesAnIsolatedPixelButNotOnTheBorder)
{
    // All zero to begin with, so each white pixel is alone in its window and the median there is
    // 0. The filter leaves rows and columns 0 and 127 as they are, because their windows would
    // reach outside the image.
    GreyImage image{};
    image[50 * 128 + 60] = 255;
    image[0 * 128 + 7] = 255;
    image[127 * 128 + 127] = 255;
    MedianFilter3x3(image);
    EXPECT_EQ(image[50 * 128 + 60], 0);
    EXPECT_EQ(image[0 * 128 + 7], 255);
    EXPECT_EQ(image[127 * 128 + 127], 255);
}

TEST(MedianFilter, WorksInPlaceFromTheBottomRight)
{
    // Five white pixels whose median at (5, 5) is white when every pixel is
    // filtered from the original, but black when the lower and right
    // neighbours have already been filtered, as this filter does.
    GreyImage image{};
    for (auto [r, c] : {std::pair{5, 5}, {5, 6}, {6, 4}, {6, 5}, {6, 6}})
        image[r * 128 + c] = 255;
    // The walk reaches (6, 6) first, which has four whites in its window and turns black. That
    // leaves (6, 5) with four, so it turns black as well, then (6, 4) and (5, 6) follow. When (5,
    // 5) is reached it is the last white of its window, although it had five at the start.
    MedianFilter3x3(image);
    EXPECT_EQ(image[5 * 128 + 5], 0);
    EXPECT_EQ(image[6 * 128 + 5], 0);
}

TEST(MedianFilter, GivesThePlainInPlaceMedianOnNoise)
{
    // The reference: every window sorted in full, in the filter's order.
    const auto plainFilter = [](GreyImage image) {
        // Runs backwards and writes into the image it reads, so each window sees its right and
        // lower neighbours already filtered. The image is passed by value, so the caller's stays
        // unfiltered.
        for (int r = 126; r >= 1; --r)
            for (int x = 126; x >= 1; --x) {
                std::array<std::uint8_t, 9> window;
                int k = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dx = -1; dx <= 1; ++dx)
                        window[k++] = image[(r + dr) * 128 + x + dx];
                std::sort(window.begin(), window.end());
                image[r * 128 + x] = window[4];
            }
        return image;
    };
    // Few levels make ties everywhere; a slope under the noise keeps the
    // filter from settling on one value.
    std::mt19937 random(5);
    for (int levels : {2, 3, 12, 256})
        for (int slope : {0, 1})
            for (int round = 0; round < 40; ++round) {
                GreyImage image;
                for (int i = 0; i < 128 * 128; ++i) {
                    const int noise = static_cast<int>(random() % levels);
                    // The noise picks one of the levels, the slope shifts it along the diagonal
                    // and the remainder keeps it in range. With 12 levels the shift at row 64,
                    // column 64 is 128 * 12 / 256 = 6. The last factor spreads the levels over the
                    // byte: 0 and 255 for two, steps of 23 for twelve.
                    image[i] = static_cast<std::uint8_t>((noise + slope * (i % 128 + i / 128) * levels / 256) % levels *
                                                         (255 / (levels - 1)));
                }
                // Has to be computed before the next line, which overwrites the image.
                const GreyImage expected = plainFilter(image);
                MedianFilter3x3(image);
                ASSERT_EQ(image, expected) << levels << " levels, slope " << slope << ", round " << round;
            }
}

TEST(Signature, MeanRoundsDown)
{
    GreyImage image{};
    // Half the pixels are 255 and half 0, so the exact mean is 127.5.
    std::fill(image.begin(), image.begin() + image.size() / 2, 255);
    EXPECT_EQ(MeanGrey(image), 127);
}

TEST(Signature, ConstantRowKeepsOnlyItsAverage)
{
    double row[128];
    std::fill(row, row + 128, 10.0);
    HaarDecompose1D(row);
    // Dividing by the square root of 128 is undone by seven steps that each multiply the average
    // by the square root of 2, which gives 10 again up to rounding, hence the tolerance.
    EXPECT_NEAR(row[0], 10.0, 1e-14);
    for (int i = 1; i < 128; ++i)
        EXPECT_NEAR(row[i], 0.0, 1e-14) << i;
}

TEST(Signature, TransformMatchesThePlainExtendedPrecisionOne)
{
    // The reference: every step in 80-bit arithmetic, rounded to a double as it is stored.
    const auto plainRow = [](double* values) {
        for (int i = 0; i < 128; ++i)
            values[i] = static_cast<double>(values[i] / std::sqrt(128.0L));
        double work[128];
        // Each step puts the scaled sums of neighbouring pairs in the front half and their
        // differences in the back half, then goes on with the front alone. The seven steps work on
        // 128, 64 and so on down to 2 values, and the differences already stored behind are not
        // touched again. The work buffer is needed because the differences would overwrite pairs
        // not read yet.
        for (int half = 64; half >= 1; half /= 2) {
            for (int i = 0; i < half; ++i) {
                const long double left = values[2 * i], right = values[2 * i + 1];
                work[i] = static_cast<double>((left + right) / std::sqrt(2.0L));
                work[half + i] = static_cast<double>((left - right) / std::sqrt(2.0L));
            }
            std::copy(work, work + 2 * half, values);
        }
    };
    const auto plainTransform = [&](TCoefMatrix matrix) {
        // The first pass transforms the rows and transposes, so the second transforms the columns;
        // its transpose turns the matrix back the right way round.
        for (int pass = 0; pass < 2; ++pass) {
            for (int r = 0; r < 128; ++r)
                plainRow(&matrix[r * 128]);
            for (int i = 0; i < 128; ++i)
                for (int j = i + 1; j < 128; ++j)
                    std::swap(matrix[i * 128 + j], matrix[j * 128 + i]);
        }
        return matrix;
    };
    // Compares bit patterns because == takes 0.0 and -0.0 for equal.
    const auto bits = [](const TCoefMatrix& matrix) {
        std::vector<std::uint64_t> result;
        for (double value : matrix)
            result.push_back(std::bit_cast<std::uint64_t>(value));
        return result;
    };
    // The kinds below all draw from this one generator, so adding or reordering kinds or rounds
    // changes the input of those that follow.
    std::mt19937 random(3);
    std::normal_distribution<double> normal;
    const std::vector<std::function<double(int)>> kinds = {
        [&](int) { return static_cast<double>(random() % 256) - 127; },  // a grey picture less its mean
        [&](int i) { return static_cast<double>(HalftoneGrey((i % 128 + i / 128 + random() % 8) % 256)) - 100; },
        [&](int) { return random() % 5 == 0 ? 1.0 : 0.0; },  // zeros and flat stretches
        [&](int) { return normal(random) * std::ldexp(1.0, static_cast<int>(random() % 60) - 40); },  // far apart
        [&](int i) { return i % 3 == 0 ? -0.0 : normal(random); },
    };
    // Each build this processor runs, and whichever the program chose.
    std::vector<std::pair<std::string, void (*)(TCoefMatrix&)>> transforms = {{"chosen", HaarDecompose2D}};
    // Only the sets this processor can run are called, since the others would stop the test with
    // an illegal instruction.
    for (KernelSet set : RunnableKernelSets())
        transforms.emplace_back(KernelSetName(set), KernelTableFor(set)->haarDecompose2D);
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
        for (int round = 0; round < 15; ++round) {
            TCoefMatrix input;
            for (int i = 0; i < 128 * 128; ++i)
                input[i] = kinds[kind](i);
            const TCoefMatrix expected = plainTransform(input);
            for (const auto& [name, transform] : transforms) {
                // The transform works in place, so each build gets its own copy of the input.
                TCoefMatrix matrix = input;
                transform(matrix);
                ASSERT_EQ(bits(matrix), bits(expected)) << name << ", kind " << kind << ", round " << round;
            }
        }
}

TEST(Signature, UniformPictureHasAnEmptySignature)
{
    GreyImage image;
    image.fill(90);
    // Each pixel equals the mean, so nothing is left once it is taken off, and a coefficient of
    // zero is not kept.
    EXPECT_EQ(ComputeSignature(image, MeanGrey(image)).Size(), 0);
}

TEST(Signature, KeepsTwoHundredLargestWithoutTheAverage)
{
    TCoefMatrix matrix{};
    matrix[0] = 1e9;  // the average is never kept, however large
    // The positions are distinct and never 0, as 300 * 37 = 11100 stays below 16384. The
    // magnitudes fall from 999 to 700, so i = 1 to 200 are kept; odd i are positive, which makes
    // 100 of each sign.
    for (int i = 1; i <= 300; ++i)
        matrix[i * 37 % 16384] = (i % 2 ? 1.0 : -1.0) * (1000 - i);
    const TSignature signature = SelectStrongestCoefs(matrix);
    EXPECT_EQ(signature.Size(), 200);
    EXPECT_EQ(signature.Positive().size(), 100u);
    for (std::size_t i = 1; i < signature.Positive().size(); ++i) {
        const TWaveletPoint a = signature.Positive()[i - 1], b = signature.Positive()[i];
        EXPECT_LT(a.X * 128 + a.Y, b.X * 128 + b.Y);  // row-major order
    }
}

TEST(Signature, PositivesComeFirst)
{
    TCoefMatrix matrix{};
    // The 200 values of -5 and 4 lie above the threshold of 1, the 201st largest magnitude. The
    // negatives have the lower indexes, 1 to 694, so the checks below show that sign goes before
    // position.
    for (int i = 0; i < 100; ++i) {
        matrix[1 + i * 7] = -5.0;
        matrix[5000 + i * 3] = 4.0;
        matrix[9000 + i] = 1.0;  // the threshold
    }
    const TSignature signature = SelectStrongestCoefs(matrix);
    ASSERT_EQ(signature.Positive().size(), 100u);
    ASSERT_EQ(signature.Negative().size(), 100u);
    EXPECT_EQ(signature.Positive()[0].X * 128 + signature.Positive()[0].Y, 5000);
    const TWaveletPoint lastNegative = signature.Negative()[99];
    EXPECT_EQ(lastNegative.X * 128 + lastNegative.Y, 1 + 99 * 7);
}

TEST(Signature, TieAtTheThresholdDropsTheTiedCoefficients)
{
    TCoefMatrix matrix{};
    for (int i = 1; i <= 199; ++i)
        matrix[i] = 10.0;
    matrix[300] = matrix[301] = 5.0;  // the 200th and 201st largest are equal
    // A coefficient has to be strictly larger than the 201st magnitude. Here that is 5.0, so
    // neither of the tied pair passes and the 199 tens remain.
    EXPECT_EQ(SelectStrongestCoefs(matrix).Size(), 199);
}

TEST(Signature, SelectionKeepsWhatAFullSortKeeps)
{
    // The reference: the 201st largest magnitude by a full sort, the DC
    // coefficient as 0; the kept positions by sign, each in index order.
    using Positions = std::vector<int>;
    const auto plainSelect = [](const TCoefMatrix& matrix) {
        std::vector<double> magnitudes;
        for (double value : matrix)
            magnitudes.push_back(std::fabs(value));
        // Set to 0 and not removed, so that the average cannot raise the threshold and the index
        // of the 201st stays 200.
        magnitudes[0] = 0.0;
        std::sort(magnitudes.begin(), magnitudes.end(), std::greater<>());
        const double threshold = magnitudes[200];
        std::pair<Positions, Positions> kept;
        // Starts at 1 to leave out the average. A threshold is never below 0, so a zero
        // coefficient is not kept and the sign test needs no third case.
        for (int i = 1; i < 128 * 128; ++i)
            if (std::fabs(matrix[i]) > threshold)
                (matrix[i] > 0 ? kept.first : kept.second).push_back(i);
        return kept;
    };
    const auto positions = [](std::span<const TWaveletPoint> points) {
        Positions result;
        for (TWaveletPoint p : points)
            result.push_back(p.X * 128 + p.Y);
        return result;
    };
    // The corner of 32 x 32 holds 1024 coefficients, more than the 201 that settle the threshold.
    // The last four kinds below place the strongest ones inside it, tie them there, or leave it
    // with nothing but zeros.
    const auto inCorner = [](int i) { return i % 128 < 32 && i / 128 < 32; };
    std::mt19937 random(9);
    std::normal_distribution<double> normal;
    std::uniform_int_distribution<int> small(-6, 6);
    // The kinds are aimed at where a quicker selection could differ from a sort: ties at the
    // threshold, a threshold of 0, and magnitudes that lie very close together or very far apart.
    const std::vector<std::function<double(int)>> kinds = {
        [&](int) { return normal(random); },
        [&](int) { return small(random) * 0.25; },                  // ties everywhere, the threshold among them
        [&](int i) { return i % 97 == 0 ? normal(random) : 0.0; },  // fewer than 201 non-zero
        [&](int i) { return normal(random) * std::ldexp(1.0, -(i % 60)); },  // magnitudes over many exponents
        [&](int) { return std::ldexp(1.0 + random() % 4 / 4.0, static_cast<int>(random() % 3)); },
        [&](int) { return normal(random) * std::ldexp(1.0, static_cast<int>(random() % 200) - 100); },  // extremes
        [&](int i) { return inCorner(i) ? normal(random) * 100 : normal(random); },       // strongest in the corner
        [&](int i) { return inCorner(i) ? small(random) * 1.0 : small(random) * 0.25; },  // and tied there
        [&](int i) { return inCorner(i) ? 0.0 : normal(random); },                        // none in the corner
        [&](int i) { return inCorner(i) ? -0.0 : small(random) * 0.25; },
    };
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
        for (int round = 0; round < 20; ++round) {
            TCoefMatrix matrix;
            for (int i = 0; i < 128 * 128; ++i)
                matrix[i] = kinds[kind](i);
            const auto [positive, negative] = plainSelect(matrix);
            const TSignature signature = SelectStrongestCoefs(matrix);
            ASSERT_EQ(positions(signature.Positive()), positive) << "kind " << kind << ", round " << round;
            ASSERT_EQ(positions(signature.Negative()), negative) << "kind " << kind << ", round " << round;
        }
}

struct EighthScaleCase {
    int width, height, eighthWidth, eighthHeight;
    // False when either side is 4 or less at an eighth of the size, as the cases below have it: 32
    // x 1000 fails on its width alone.
    bool analysed;
};

class EighthScale : public ::testing::TestWithParam<EighthScaleCase> {};

TEST_P(EighthScale, SizeIsRoundedUpAndSmallPicturesAreNotAnalysed)
{
    const EighthScaleCase c = GetParam();
    QTemporaryDir dir;
    const std::string path = test::FolderRow(dir) + "p.bmp";
    test::SavePicture(test::PatternPicture(c.width, c.height, 3), path, "BMP");
    // Divides by 8 and rounds up: 100 x 60 gives 12.5 and 7.5, so 13 x 8, and 33 gives 5, the
    // smallest side here that is analysed.
    const RgbImage eighth = LoadEighthScale(path);
    EXPECT_EQ(eighth.width, c.eighthWidth);
    EXPECT_EQ(eighth.height, c.eighthHeight);
    EXPECT_EQ(AnalysePicture(path).has_value(), c.analysed);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EighthScale,
                         ::testing::Values(EighthScaleCase{100, 60, 13, 8, true}, EighthScaleCase{33, 33, 5, 5, true},
                                           EighthScaleCase{32, 32, 4, 4, false},
                                           EighthScaleCase{32, 1000, 4, 125, false}),
                         [](const auto& info) {
                             // The size makes a name gtest accepts, such as 100x60, and has to be
                             // different for each case.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(Decoders, TypeIsChosenByTheExtensionAndMustMatchTheContent)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    const QImage picture = test::PatternPicture(80, 64, 5);
    test::SavePicture(picture, root + "png_inside.jpg", "PNG");
    test::SavePicture(picture, root + "real.png.jpg", "JPG");
    test::SavePicture(picture, root + "upper.PNG", "PNG");
    test::SavePicture(picture, root + "picture.tiff", "JPG");
    test::SavePicture(picture, root + "picture.jpxg", "JPG");
    test::WriteFile(root + "empty.jpg", "");

    // The extension says JPEG but the content is PNG, and the decoder does not fall back on the
    // content. The same holds the other way round for picture.tiff, which contains a JPEG.
    EXPECT_THROW(LoadEighthScale(root + "png_inside.jpg"), PictureError);
    // The last extension counts, so this is read as a JPEG; 80 pixels at an eighth make 10.
    EXPECT_EQ(LoadEighthScale(root + "real.png.jpg").width, 10);
    EXPECT_EQ(LoadEighthScale(root + "upper.PNG").width, 10);
    EXPECT_THROW(LoadEighthScale(root + "picture.tiff"), PictureError);
    EXPECT_THROW(LoadEighthScale(root + "picture.jpxg"), PictureError);
    EXPECT_THROW(LoadEighthScale(root + "empty.jpg"), PictureError);
    // A missing file, an empty one and an unknown extension raise the same error type, so callers
    // need one handler.
    EXPECT_THROW(LoadEighthScale(root + "missing.jpg"), PictureError);
}

TEST(Decoders, TruncatedJpegIsDecodedAsFarAsItGoes)
{
    QTemporaryDir dir;
    const std::string path = test::FolderRow(dir) + "cut.jpg";
    test::SavePicture(test::PatternPicture(400, 300, 2), path);
    QFile file(QString::fromStdString(path));
    // Drops the last third of the file. The header at the front survives, so the size is still
    // known in full: 400 / 8 = 50.
    ASSERT_TRUE(file.resize(file.size() * 2 / 3));
    const std::optional<PictureAnalysis> analysis = AnalysePicture(path);
    ASSERT_TRUE(analysis.has_value());
    EXPECT_EQ(analysis->Width, 50);
    EXPECT_GT(analysis->Signature.Size(), 100);
}

TEST(Decoders, SameContentGivesTheSameSignatureWhateverTheName)
{
    QTemporaryDir dir;
    const std::string root = test::FolderRow(dir);
    test::SavePicture(test::PatternPicture(300, 200, 4), root + "a.jpg");
    // A byte-for-byte copy under a different spelling of the extension, so name and case must not
    // influence the signature.
    QFile::copy(QString::fromStdString(root + "a.jpg"), QString::fromStdString(root + "b.JPEG"));
    const auto a = AnalysePicture(root + "a.jpg"), b = AnalysePicture(root + "b.JPEG");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(std::equal(a->Signature.Positive().begin(), a->Signature.Positive().end(),
                           b->Signature.Positive().begin(), b->Signature.Positive().end()));
    // A full signature: a tie at the threshold would have left fewer than 200 entries.
    EXPECT_EQ(a->Signature.Size(), 200);
}

}  // namespace
}  // namespace orvanel
