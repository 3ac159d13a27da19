#include "HaarColumns.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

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

// The quotient (high + low) / RootOfTwo as the 80-bit division rounds it to
// a double, where that numerator is within 2^-64 of the 80-bit one. Sets in
// `unsettled` the lanes where that cannot be told.
ORVANEL_WIDE __m256d DivideByRootOfTwo(__m256d high, __m256d low, __m256i& unsettled)
{
    const __m256d reciprocal = _mm256_set1_pd(1.0 / RootHigh);
    const __m256d first = _mm256_mul_pd(high, reciprocal);
    // What the first guess leaves of the numerator, to within 2^-100 of it.
    __m256d remainder = _mm256_fnmadd_pd(first, _mm256_set1_pd(RootHigh), high);
    remainder = _mm256_add_pd(remainder, low);
    remainder = _mm256_fnmadd_pd(first, _mm256_set1_pd(RootLow), remainder);
    const __m256d second = _mm256_mul_pd(remainder, reciprocal);

    // The 80-bit numerator and quotient are each within 2^-64 of the exact
    // values, so the 80-bit quotient lies within 2^-62.9 of first + second.
    // Where first + second moved by 2^-61 either way rounds to one double,
    // so does everything between, the 80-bit quotient included.
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), first);
    const __m256d margin = _mm256_mul_pd(magnitude, _mm256_set1_pd(0x1p-61));
    const __m256d above = _mm256_add_pd(first, _mm256_add_pd(second, margin));
    const __m256d below = _mm256_add_pd(first, _mm256_sub_pd(second, margin));
    __m256d open = _mm256_cmp_pd(above, below, _CMP_NEQ_UQ);
    // Too small for the margin to be exact.
    open = _mm256_or_pd(open, _mm256_cmp_pd(magnitude, _mm256_set1_pd(0x1p-900), _CMP_LT_OQ));
    // A zero numerator gives itself, sign included.
    const __m256d zero = _mm256_cmp_pd(high, _mm256_setzero_pd(), _CMP_EQ_OQ);
    unsettled = _mm256_castpd_si256(_mm256_andnot_pd(zero, open));
    return _mm256_blendv_pd(above, high, zero);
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

// (left + right) / RootOfTwo as HaarDecompose1D forms it. The sum is exact as
// high + low, and the 80-bit sum is within 2^-64 of it.
ORVANEL_WIDE __m256d SumOverRootOfTwo(__m256d left, __m256d right)
{
    const __m256d high = _mm256_add_pd(left, right);
    const __m256d rightPart = _mm256_sub_pd(high, left);
    const __m256d low =
        _mm256_add_pd(_mm256_sub_pd(left, _mm256_sub_pd(high, rightPart)), _mm256_sub_pd(right, rightPart));
    __m256i unsettled;
    const __m256d quotient = DivideByRootOfTwo(high, low, unsettled);
    return Settle(quotient, left, right, unsettled, RootOfTwo);
}

// value / RootOf128 as HaarDecompose1D forms it: value / 8 is exact.
ORVANEL_WIDE __m256d OverRootOf128(__m256d value)
{
    __m256i unsettled;
    const __m256d quotient =
        DivideByRootOfTwo(_mm256_mul_pd(value, _mm256_set1_pd(0.125)), _mm256_setzero_pd(), unsettled);
    return Settle(quotient, value, _mm256_setzero_pd(), unsettled, RootOf128);
}

// The columns of one cache line, starting at `top`, one row every Side
// doubles. They are worked on in a copy: the rows of the matrix lie 1 KiB
// apart and would compete for a few sets of the first-level cache.
__attribute__((target("avx2,fma"))) void DecomposeColumnBlock(double* top)
{
    constexpr int Width = 8;
    alignas(32) double values[Side][Width];
    alignas(32) double differences[Side / 2][Width];
    for (int r = 0; r < Side; ++r)
        for (int v = 0; v < Width; v += Lanes)
            _mm256_store_pd(&values[r][v], OverRootOf128(_mm256_loadu_pd(top + r * Side + v)));

    const __m256d signBit = _mm256_set1_pd(-0.0);
    for (int half = Side / 2; half >= 1; half /= 2) {
        for (int i = 0; i < half; ++i)
            for (int v = 0; v < Width; v += Lanes) {
                const __m256d left = _mm256_load_pd(&values[2 * i][v]), right = _mm256_load_pd(&values[2 * i + 1][v]);
                // Row i was read at step i / 2, this one at the latest: the sum takes its place.
                _mm256_store_pd(&values[i][v], SumOverRootOfTwo(left, right));
                _mm256_store_pd(&differences[i][v], SumOverRootOfTwo(left, _mm256_xor_pd(right, signBit)));
            }
        // Rows from 2 * half on were settled by the coarser steps before.
        std::memcpy(values[half], differences, sizeof(differences[0]) * half);
    }
    for (int r = 0; r < Side; ++r)
        for (int v = 0; v < Width; v += Lanes)
            _mm256_storeu_pd(top + r * Side + v, _mm256_load_pd(&values[r][v]));
}

}  // namespace

bool CanDecomposeColumnsWide()
{
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}

void HaarDecomposeColumnsWide(TCoefMatrix& matrix)
{
    for (int column = 0; column < Side; column += 8)
        DecomposeColumnBlock(&matrix[column]);
}

}  // namespace orvanel
