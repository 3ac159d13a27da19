#include "HaarColumns.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#define ORVANEL_WIDE __attribute__((target("avx2,fma"), always_inline)) inline

namespace orvanel {

namespace {

constexpr int Side = SignatureSide;
constexpr int Lanes = 4;

// The 80-bit divisors of HaarDecompose1D, and the square root of two as the
// sum of two doubles (exactly: the 80-bit value has 64 significant bits).
const long double RootOfTwo = std::sqrt(2.0L);
const long double RootOf128 = std::sqrt(128.0L);  // eight times RootOfTwo, exactly
const double RootHigh = static_cast<double>(RootOfTwo);
const double RootLow = static_cast<double>(RootOfTwo - RootHigh);

struct Lanewise {
    alignas(32) double values[Lanes];
};

// The lanes in `mask` of the quotients (left + right) / divisor in 80-bit arithmetic.
[[gnu::noinline]] void DivideExtended(Lanewise& quotients, const Lanewise& lefts, const Lanewise& rights, int mask,
                                      long double divisor)
{
    for (int k = 0; k < Lanes; ++k) {
        if (mask >> k & 1)
            quotients.values[k] =
                static_cast<double>((static_cast<long double>(lefts.values[k]) + rights.values[k]) / divisor);
    }
}

ORVANEL_WIDE __m256d Magnitude(__m256d value)
{
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), value);
}

// The rounded quotient (high + low) / RootOfTwo, for a numerator that is the
// exact 80-bit one. Sets in `unsettled` the lanes where it may differ from the
// 80-bit quotient rounded to a double.
ORVANEL_WIDE __m256d DivideByRootOfTwo(__m256d high, __m256d low, __m256i& unsettled)
{
    const __m256d reciprocal = _mm256_set1_pd(1.0 / RootHigh);
    const __m256d first = _mm256_mul_pd(high, reciprocal);
    // What the first guess leaves of the numerator, to within 2^-100 of it.
    __m256d remainder = _mm256_fnmadd_pd(first, _mm256_set1_pd(RootHigh), high);
    remainder = _mm256_add_pd(remainder, low);
    remainder = _mm256_fnmadd_pd(first, _mm256_set1_pd(RootLow), remainder);
    const __m256d second = _mm256_mul_pd(remainder, reciprocal);
    const __m256d rounded = _mm256_add_pd(first, second);
    const __m256d rest = _mm256_sub_pd(second, _mm256_sub_pd(rounded, first));

    // Settled when the rest is clear of half a unit by a 1024th of a unit:
    // then rounding to 64 bits first cannot reach the halfway point. Below a
    // power of two the unit is half as large.
    const __m256i bits = _mm256_castpd_si256(rounded);
    const __m256i exponent = _mm256_and_si256(bits, _mm256_set1_epi64x(0x7ff0000000000000));
    const __m256i fraction = _mm256_and_si256(bits, _mm256_set1_epi64x(0x000fffffffffffff));
    const __m256d unit = _mm256_castsi256_pd(_mm256_sub_epi64(exponent, _mm256_set1_epi64x(52LL << 52)));
    const __m256d powerOfTwo = _mm256_castsi256_pd(_mm256_cmpeq_epi64(fraction, _mm256_setzero_si256()));
    const __m256d towardsZero = _mm256_xor_pd(_mm256_cmp_pd(rest, _mm256_setzero_pd(), _CMP_LT_OQ),
                                              _mm256_cmp_pd(rounded, _mm256_setzero_pd(), _CMP_LT_OQ));
    const __m256d share = _mm256_blendv_pd(_mm256_set1_pd(0.5 - 1.0 / 1024), _mm256_set1_pd(0.25 - 1.0 / 2048),
                                           _mm256_and_pd(powerOfTwo, towardsZero));
    __m256i open = _mm256_castpd_si256(_mm256_cmp_pd(Magnitude(rest), _mm256_mul_pd(unit, share), _CMP_NLT_UQ));
    // Tiny values have no such unit.
    open = _mm256_or_si256(open, _mm256_cmpgt_epi64(_mm256_set1_epi64x(100LL << 52), exponent));
    // A zero numerator gives itself, sign included.
    const __m256d zero = _mm256_cmp_pd(high, _mm256_setzero_pd(), _CMP_EQ_OQ);
    unsettled = _mm256_or_si256(unsettled, _mm256_andnot_si256(_mm256_castpd_si256(zero), open));
    return _mm256_blendv_pd(rounded, high, zero);
}

// The quotients with the unsettled lanes worked out again as (left + right) / divisor in 80-bit arithmetic.
ORVANEL_WIDE __m256d Settle(__m256d quotient, __m256d left, __m256d right, __m256i unsettled, long double divisor)
{
    if (_mm256_testz_si256(unsettled, unsettled))
        return quotient;
    Lanewise quotients, lefts, rights;
    _mm256_store_pd(quotients.values, quotient);
    _mm256_store_pd(lefts.values, left);
    _mm256_store_pd(rights.values, right);
    DivideExtended(quotients, lefts, rights, _mm256_movemask_pd(_mm256_castsi256_pd(unsettled)), divisor);
    return _mm256_load_pd(quotients.values);
}

// (left + right) / RootOfTwo as HaarDecompose1D forms it.
ORVANEL_WIDE __m256d SumOverRootOfTwo(__m256d left, __m256d right)
{
    const __m256d high = _mm256_add_pd(left, right);
    const __m256d rightPart = _mm256_sub_pd(high, left);
    const __m256d low =
        _mm256_add_pd(_mm256_sub_pd(left, _mm256_sub_pd(high, rightPart)), _mm256_sub_pd(right, rightPart));
    // The exact sum has at most 64 significant bits, so the 80-bit sum is
    // exact, when it is a double or the exponents are at most 10 apart.
    const __m256d smaller = _mm256_min_pd(Magnitude(left), Magnitude(right));
    const __m256d larger = _mm256_max_pd(Magnitude(left), Magnitude(right));
    const __m256d farApart = _mm256_cmp_pd(_mm256_mul_pd(smaller, _mm256_set1_pd(1024.0)), larger, _CMP_LT_OQ);
    const __m256d rounds = _mm256_cmp_pd(low, _mm256_setzero_pd(), _CMP_NEQ_UQ);
    __m256i unsettled = _mm256_castpd_si256(_mm256_and_pd(farApart, rounds));
    const __m256d quotient = DivideByRootOfTwo(high, low, unsettled);
    return Settle(quotient, left, right, unsettled, RootOfTwo);
}

// value / RootOf128 as HaarDecompose1D forms it: value / 8 is exact.
ORVANEL_WIDE __m256d OverRootOf128(__m256d value)
{
    __m256i unsettled = _mm256_setzero_si256();
    const __m256d quotient =
        DivideByRootOfTwo(_mm256_mul_pd(value, _mm256_set1_pd(0.125)), _mm256_setzero_pd(), unsettled);
    return Settle(quotient, value, _mm256_setzero_pd(), unsettled, RootOf128);
}

// Four adjacent columns, starting at `top`, one row every Side doubles.
__attribute__((target("avx2,fma"))) void DecomposeFourColumns(double* top)
{
    const auto row = [top](int r) { return top + r * Side; };
    for (int r = 0; r < Side; ++r)
        _mm256_storeu_pd(row(r), OverRootOf128(_mm256_loadu_pd(row(r))));

    alignas(32) double work[Side][Lanes];
    const __m256d signBit = _mm256_set1_pd(-0.0);
    for (int half = Side / 2; half >= 1; half /= 2) {
        for (int i = 0; i < half; ++i) {
            const __m256d left = _mm256_loadu_pd(row(2 * i)), right = _mm256_loadu_pd(row(2 * i + 1));
            _mm256_store_pd(work[i], SumOverRootOfTwo(left, right));
            _mm256_store_pd(work[half + i], SumOverRootOfTwo(left, _mm256_xor_pd(right, signBit)));
        }
        // Rows from 2 * half on were settled by the coarser steps before.
        for (int i = 0; i < 2 * half; ++i)
            _mm256_storeu_pd(row(i), _mm256_load_pd(work[i]));
    }
}

}  // namespace

bool CanDecomposeColumnsWide()
{
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}

void HaarDecomposeColumnsWide(TCoefMatrix& matrix)
{
    for (int column = 0; column < Side; column += Lanes)
        DecomposeFourColumns(&matrix[column]);
}

}  // namespace orvanel
