#include "engine/arithmetic/ExtendedArithmetic.h"

#include <bit>
#include <cmath>
#include <tuple>
#include <utility>

namespace orvanel {
namespace softextended {

namespace {

using Wide = unsigned __int128;

// `bits`, a nonzero value with `width` significant bits at most, moved so that
// its top bit is bit 63 and rounded to 64 bits when it is wider: the
// significand and how far it was moved down. `sticky` says that nonzero bits
// lie below `bits`.
struct Rounded {
    std::uint64_t significand;
    int shift;  // the value is significand * 2^shift in units of `bits`
};

Rounded RoundTo64(Wide bits, bool sticky)
{
    const int top = bits >> 64 ? 127 - std::countl_zero(static_cast<std::uint64_t>(bits >> 64))
                               : 63 - std::countl_zero(static_cast<std::uint64_t>(bits));
    if (top <= 63) {
        // Fits whole (and then is exact: nothing was lost below it). `bits`
        // is nonzero, so top >= 0: every caller returns early for a zero
        // result, which the analyser cannot see through the division.
        // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
        return {static_cast<std::uint64_t>(bits) << (63 - top), top - 63};
    }
    const int drop = top - 63;
    std::uint64_t kept = static_cast<std::uint64_t>(bits >> drop);
    const Wide rest = bits & ((Wide{1} << drop) - 1);
    const Wide half = Wide{1} << (drop - 1);
    const bool up = rest > half || (rest == half && (sticky || (kept & 1)));
    if (up && ++kept == 0)
        return {std::uint64_t{1} << 63, drop + 1};
    return {kept, drop};
}

}  // namespace

Number FromDouble(double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    Number number;
    number.negative = bits >> 63;
    const int field = static_cast<int>(bits >> 52 & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = field == 0 ? -1074 : field - 1075;
    if (field != 0)
        mantissa |= std::uint64_t{1} << 52;
    if (mantissa == 0)
        return number;
    const int shift = std::countl_zero(mantissa);
    number.significand = mantissa << shift;
    number.exponent = exponent - shift;
    return number;
}

Number Sum(double a, double b)
{
    return Sum(FromDouble(a), FromDouble(b));
}

Number Sum(Number x, Number y)
{
    if (y.significand == 0 || x.significand == 0) {
        if (x.significand == 0 && y.significand == 0)
            return {x.negative && y.negative, 0, 0};  // +0 unless both are -0
        return x.significand ? x : y;
    }
    if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand))
        std::swap(x, y);
    // The larger at bits 126 to 63, the smaller aligned below it; what falls
    // off the bottom counts only as sticky.
    const int distance = x.exponent - y.exponent;
    const Wide larger = Wide{x.significand} << 63;
    Wide smaller = 0;
    bool sticky = false;
    if (distance <= 126) {
        const Wide aligned = Wide{y.significand} << 63;
        smaller = aligned >> distance;
        sticky = (smaller << distance) != aligned;
    } else {
        sticky = true;
    }
    Wide total;
    if (x.negative == y.negative) {
        total = larger + smaller;
    } else {
        // The lost bits of the smaller lower the difference by less than one unit.
        total = larger - smaller - (sticky ? 1 : 0);
        if (total == 0 && !sticky)
            return {};  // an exact zero difference is +0
    }
    const Rounded rounded = RoundTo64(total, sticky);
    return {x.negative, x.exponent - 63 + rounded.shift, rounded.significand};
}

Number Product(Number a, Number b)
{
    Number product;
    product.negative = a.negative != b.negative;
    if (a.significand == 0 || b.significand == 0)
        return product;
    const Rounded rounded = RoundTo64(Wide{a.significand} * b.significand, false);
    product.significand = rounded.significand;
    product.exponent = a.exponent + b.exponent + rounded.shift;
    return product;
}

Number Quotient(Number numerator, Number divisor)
{
    Number quotient;
    quotient.negative = numerator.negative != divisor.negative;
    if (numerator.significand == 0)
        return quotient;
    // 2^63 < 2^64 * n / d < 2^65: 64 or 65 bits, and one more from the remainder.
    const Wide dividend = Wide{numerator.significand} << 64;
    Wide bits = dividend / divisor.significand;
    Wide remainder = dividend % divisor.significand;
    remainder <<= 1;
    bits = bits << 1 | (remainder >= divisor.significand ? 1 : 0);
    if (remainder >= divisor.significand)
        remainder -= divisor.significand;
    const Rounded rounded = RoundTo64(bits, remainder != 0);
    quotient.significand = rounded.significand;
    quotient.exponent = numerator.exponent - divisor.exponent - 65 + rounded.shift;
    return quotient;
}

double ToDouble(Number value)
{
    const std::uint64_t sign = std::uint64_t{value.negative} << 63;
    if (value.significand == 0)
        return std::bit_cast<double>(sign);
    // The value lies in [2^top, 2^(top + 1)); doubles below 2^-1022 have fewer bits.
    const int top = value.exponent + 63;
    if (top > 1023)
        return std::bit_cast<double>(sign | std::bit_cast<std::uint64_t>(HUGE_VAL));
    const int drop = 11 + (top < -1022 ? -1022 - top : 0);
    if (drop > 64)
        return std::bit_cast<double>(sign);  // below half the smallest double
    const Wide bits = Wide{value.significand};
    std::uint64_t kept = static_cast<std::uint64_t>(bits >> drop);
    const Wide rest = bits & ((Wide{1} << drop) - 1);
    const Wide half = Wide{1} << (drop - 1);
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;
    if (top < -1022)  // a subnormal, or the smallest normal when rounding reached it
        return std::bit_cast<double>(sign | kept);
    int exponent = top;
    if (kept >> 53) {
        kept >>= 1;
        ++exponent;
        if (exponent > 1023)
            return std::bit_cast<double>(sign | std::bit_cast<std::uint64_t>(HUGE_VAL));
    }
    const std::uint64_t field = static_cast<std::uint64_t>(exponent + 1023) << 52;
    return std::bit_cast<double>(sign | field | (kept & ((std::uint64_t{1} << 52) - 1)));
}

bool Greater(Number a, Number b)
{
    const auto order = [](Number n) {
        // Zeros of either sign are equal; otherwise by sign, exponent and significand.
        const bool zero = n.significand == 0;
        return std::tuple{zero ? 0 : (n.negative ? -1 : 1), zero ? 0 : (n.negative ? -n.exponent : n.exponent),
                          n.negative ? ~n.significand : n.significand};
    };
    return order(a) > order(b);
}

std::int64_t WholePart(Number value)
{
    if (value.significand == 0 || value.exponent <= -64)
        return 0;
    return static_cast<std::int64_t>(value.exponent >= 0 ? value.significand << value.exponent
                                                         : value.significand >> -value.exponent);
}

Number RootOfTwo()
{
    return {false, -63, RootOfTwoSignificand};
}

Number RootOf128()
{
    return {false, -60, RootOfTwoSignificand};
}

double SumOverRootOfTwo(double left, double right)
{
    return ToDouble(Quotient(Sum(left, right), RootOfTwo()));
}

double OverRootOf128(double value)
{
    return ToDouble(Quotient(FromDouble(value), RootOf128()));
}

}  // namespace softextended

}  // namespace orvanel
