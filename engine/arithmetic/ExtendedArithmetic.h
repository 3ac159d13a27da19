#pragma once
// The 80-bit extended arithmetic of the Haar transform: a sum of two doubles
// and its quotient by the square root of two, each rounded to a 64-bit
// significand (to nearest, ties to even), then rounded to a double. Where
// long double is that format (x86) the processor forms them; elsewhere (arm64,
// whose long double has a 113-bit significand) integer arithmetic forms the
// same results to the bit.
//
// Threading: pure functions.

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace orvanel {

// The same in integer arithmetic on any processor; ExtendedSumOverRootOfTwo
// and ExtendedOverRootOf128 below use these where long double is not the
// 80-bit format.
namespace softextended {

// The 64-bit significand of the 80-bit square root of two (times 2^-63).
inline constexpr std::uint64_t RootOfTwoSignificand = 0xB504F333F9DE6484;

// significand * 2^exponent; the significand's top bit set, or 0 for a zero.
struct Number {
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;
};

Number FromDouble(double value);
Number Sum(Number a, Number b);
Number Sum(double a, double b);
Number Product(Number a, Number b);
Number Quotient(Number numerator, Number divisor);
double ToDouble(Number value);
// a > b.
bool Greater(Number a, Number b);
// The whole part of a value from 0 to 2^62.
std::int64_t WholePart(Number value);

// The 80-bit square roots of two and of 128 (eight times the first, exactly).
Number RootOfTwo();
Number RootOf128();

double SumOverRootOfTwo(double left, double right);
double OverRootOf128(double value);

}  // namespace softextended

#if LDBL_MANT_DIG == 64

// (left + right) / sqrt(2) as 80-bit arithmetic forms it, rounded to a double.
inline double ExtendedSumOverRootOfTwo(double left, double right)
{
    return static_cast<double>((static_cast<long double>(left) + right) / std::sqrt(2.0L));
}

// value / sqrt(128), likewise.
inline double ExtendedOverRootOf128(double value)
{
    return static_cast<double>(value / std::sqrt(128.0L));
}

#else

inline double ExtendedSumOverRootOfTwo(double left, double right)
{
    return softextended::SumOverRootOfTwo(left, right);
}

inline double ExtendedOverRootOf128(double value)
{
    return softextended::OverRootOf128(value);
}

#endif

}  // namespace orvanel
