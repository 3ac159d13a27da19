// The 80-bit arithmetic in integers, which processors without the x87 format
// use, against the x87 format itself: sums, quotients and their rounding to
// a double agree to the bit on random values and on values built to lie at
// the rounding boundaries (ties and near ties at 64 and at 53 bits,
// subnormals, zeros of either sign).

#include "engine/arithmetic/ExtendedArithmetic.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#if LDBL_MANT_DIG == 64

namespace orvanel {
namespace {

namespace soft = softextended;

long double ToLongDouble(soft::Number number)
{
    const long double magnitude = std::ldexp(static_cast<long double>(number.significand), number.exponent);
    return number.negative ? -magnitude : magnitude;
}

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Checks every step of (left + right) / sqrt(2) and value / sqrt(128).
void ExpectAgreement(double left, double right)
{
    const long double sum = static_cast<long double>(left) + right;
    const soft::Number softSum = soft::Sum(left, right);
    ASSERT_EQ(ToLongDouble(softSum), sum) << std::hexfloat << left << " + " << right;
    ASSERT_EQ(std::signbit(ToLongDouble(softSum)), std::signbit(sum)) << std::hexfloat << left << " + " << right;

    const long double quotient = sum / std::sqrt(2.0L);
    ASSERT_EQ(ToLongDouble(soft::Quotient(softSum, soft::RootOfTwo())), quotient)
        << std::hexfloat << left << " + " << right;
    ASSERT_TRUE(SameBits(soft::SumOverRootOfTwo(left, right), static_cast<double>(quotient)))
        << std::hexfloat << left << " + " << right;
    ASSERT_TRUE(SameBits(soft::OverRootOf128(left), static_cast<double>(left / std::sqrt(128.0L))))
        << std::hexfloat << left;
}

TEST(SoftExtended, RootsAreThe80BitOnes)
{
    EXPECT_EQ(ToLongDouble(soft::RootOfTwo()), std::sqrt(2.0L));
    EXPECT_EQ(ToLongDouble(soft::RootOf128()), std::sqrt(128.0L));
}

TEST(SoftExtended, EdgeValuesAgreeWithX87)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double smallest = std::numeric_limits<double>::min();
    const std::vector<std::pair<double, double>> cases = {{0.0, 0.0},
                                                          {-0.0, 0.0},
                                                          {0.0, -0.0},
                                                          {-0.0, -0.0},
                                                          {1.0, -1.0},
                                                          {-3.5, 3.5},
                                                          {1.0, 0x1p-64},
                                                          {1.0, 0x3p-65},
                                                          {1.0, 0x1p-65},
                                                          {1.0, -0x1p-65},
                                                          {1.0, -0x1p-64},
                                                          {1.0, -0x3p-66},
                                                          {0x1p53, 1.0},
                                                          {1.0, 0x1p-1074},
                                                          {1.0, -0x1p-1074},
                                                          {0x1p1000, 1.0},
                                                          {-0x1p1000, 1.0},
                                                          {tiny, 0.0},
                                                          {tiny, tiny},
                                                          {-tiny, 0.0},
                                                          {smallest, -tiny},
                                                          {smallest, tiny},
                                                          {3 * tiny, 0.0},
                                                          {0x1p-1060, 0.0},
                                                          {0x1.8p-1073, 0.0},
                                                          {255.0, -254.0},
                                                          {1e300, 1e300},
                                                          {-1e300, -1e300},
                                                          {0x1.fffffffffffffp1023, 0x1p970},
                                                          {1.5, 0x1.0000000000001p-64},
                                                          {0x1.fffffffffffffp0, 0x1.fffffffffffffp-64}};
    for (const auto& [left, right] : cases)
        ExpectAgreement(left, right);
}

TEST(SoftExtended, RandomValuesAgreeWithX87)
{
    std::mt19937_64 random(2024);
    // Random bit patterns over every exponent (no NaN or infinity), and
    // values like those of the transform: grey levels less a mean, scaled.
    for (int k = 0; k < 200000; ++k) {
        const auto anyDouble = [&random] {
            double value;
            do
                value = std::bit_cast<double>(random());
            while (!std::isfinite(value));
            return value;
        };
        const double left = anyDouble();
        // The other near it in size, half the time, so that the sum is not just the larger.
        const double right =
            k % 2 ? anyDouble() : left * std::ldexp(1.0 + (random() % 1000) / 1000.0, -int(random() % 70));
        ExpectAgreement(left, k % 4 == 1 ? -right : right);
        const double grey = static_cast<double>(static_cast<int>(random() % 511) - 255);
        const double scale = std::ldexp(1.0, -static_cast<int>(random() % 12));
        ExpectAgreement(grey * scale / std::sqrt(2.0), static_cast<double>(random() % 255) * scale);
    }
}

// Sums whose 80-bit quotient by sqrt(2) lies at or next to a tie between two
// doubles, and sums that are themselves ties at 64 bits.
TEST(SoftExtended, BoundaryValuesAgreeWithX87)
{
    std::mt19937_64 random(80);
    const unsigned __int128 root = soft::RootOfTwo().significand;
    int nearTies = 0;
    for (int k = 0; k < 200000; ++k) {
        // A 64-bit quotient whose last 11 bits lie within a few units of half.
        const std::uint64_t offset = 0x400 + (random() % 9) - 4;
        const std::uint64_t quotient = ((random() | std::uint64_t{1} << 63) & ~std::uint64_t{0x7FF}) | offset;
        // Its numerator quotient * root, rounded to 64 bits.
        const unsigned __int128 product = static_cast<unsigned __int128>(quotient) * root;
        const int shift = product >> 127 ? 64 : 63;
        std::uint64_t numerator = static_cast<std::uint64_t>(product >> shift);
        numerator += static_cast<std::uint64_t>(product >> (shift - 1)) & 1;
        if (numerator == 0)
            continue;  // rounded up to 2^64
        // As the sum of two doubles: the top 53 bits and the rest.
        const int exponent = static_cast<int>(random() % 200) - 100;
        const std::uint64_t top = numerator & ~std::uint64_t{0x7FF};
        const double high = std::ldexp(static_cast<double>(top), exponent);
        const double low = std::ldexp(static_cast<double>(static_cast<std::int64_t>(numerator - top)), exponent);
        const bool negative = random() & 1;
        ExpectAgreement(negative ? -high : high, negative ? -low : low);
        // The same sum reached from the other side, with a 64-bit tie to break.
        ExpectAgreement(high + std::ldexp(4096.0, exponent), low - std::ldexp(4096.5, exponent));
        const double q = static_cast<double>((static_cast<long double>(high) + low) / std::sqrt(2.0L));
        nearTies += std::abs(static_cast<long double>(q) - (static_cast<long double>(high) + low) / std::sqrt(2.0L)) >
            0.49L * std::ldexp(1.0L, std::ilogb(q) - 52);
    }
    EXPECT_GT(nearTies, 100000);  // most quotients did land within 1 % of a tie
}

// The grey level of a colour, 0.3 r + 0.59 g + 0.11 b truncated, where the
// exact value is whole and the 80-bit rounding decides which side it falls.
TEST(SoftExtended, GreyLevelsOfWholeSumsAgreeWithX87)
{
    const auto weight = [](int numerator, int denominator) {
        return soft::Quotient(soft::FromDouble(numerator), soft::FromDouble(denominator));
    };
    const soft::Number red = weight(3, 10), green = weight(59, 100), blue = weight(11, 100);
    ASSERT_EQ(ToLongDouble(red), 3.0L / 10.0L);
    ASSERT_EQ(ToLongDouble(blue), 11.0L / 100.0L);
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = (100 - (30 * r + 59 * g) % 100) % 100 / 11; b < 256; b += 100) {
                if ((30 * r + 59 * g + 11 * b) % 100 != 0)
                    continue;
                const soft::Number sum = soft::Sum(
                    soft::Sum(soft::Product(red, soft::FromDouble(r)), soft::Product(green, soft::FromDouble(g))),
                    soft::Product(blue, soft::FromDouble(b)));
                const long double x87 = (3.0L / 10.0L * r + 59.0L / 100.0L * g) + 11.0L / 100.0L * b;
                ASSERT_EQ(ToLongDouble(sum), x87) << r << " " << g << " " << b;
                ASSERT_EQ(soft::WholePart(sum), static_cast<std::int64_t>(x87)) << r << " " << g << " " << b;
            }
}

// Aspect ratios of whole sides and the gate at 1.5 between two of them.
TEST(SoftExtended, AspectQuotientsAndTheirComparisonAgreeWithX87)
{
    std::vector<double> ratios;
    for (int big = 1; big <= 120; ++big)
        for (int small = 1; small <= big; ++small) {
            const double x87 = static_cast<double>(static_cast<long double>(big) / small);
            ASSERT_TRUE(SameBits(soft::ToDouble(soft::Quotient(soft::FromDouble(big), soft::FromDouble(small))), x87));
            if ((big + small) % 7 == 0)
                ratios.push_back(x87);
        }
    const soft::Number limit = soft::FromDouble(1.5);
    for (double a : ratios)
        for (double b : ratios) {
            const soft::Number quotient = soft::Quotient(soft::FromDouble(a), soft::FromDouble(b));
            ASSERT_EQ(soft::Greater(quotient, limit), static_cast<long double>(a) / b > 1.5L) << a << " / " << b;
        }
}

}  // namespace
}  // namespace orvanel

#endif
