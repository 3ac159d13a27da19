#pragma once
// The steps of the vector Haar transform, written once for any vector width.
// Each source file that includes this is compiled for one instruction set: it
// first defines ORVANEL_HAAR_TARGET, the target of every function here, and
// an operations class for its vectors (see HaarAvx2.cpp). Everything
// here has internal linkage, so the two builds never meet.
//
// Each step divides by the 80-bit square root of two in 80-bit arithmetic and
// rounds to a double. The vector code forms the quotient to about 100 bits in
// double-double arithmetic, and takes the double it rounds to wherever every
// value within 2^-61 of it rounds to that same double: the 80-bit quotient is
// nearer than that. Only the others, about one in a thousand, are worked out
// again in 80-bit arithmetic (ExtendedArithmetic.h: in integers where the
// processor lacks it), so the result is the same to the bit.

#include "engine/arithmetic/ExtendedArithmetic.h"
#include "engine/kernels/HaarKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#define ORVANEL_HAAR_STEP __attribute__((target(ORVANEL_HAAR_TARGET), always_inline)) inline

namespace orvanel {
namespace {

constexpr std::size_t Side = HaarSide;
constexpr std::size_t BlockWidth = 8;  // columns worked on at once: one cache line of each row

// The 80-bit square root of two as the sum of two doubles (exactly: it has
// 64 significant bits).
constexpr std::uint64_t RootBits = softextended::RootOfTwoSignificand;
constexpr double RootHigh = static_cast<double>(RootBits) * 0x1p-63;
constexpr double RootLow =
    static_cast<double>(static_cast<std::int64_t>(RootBits - static_cast<std::uint64_t>(RootHigh * 0x1p63))) * 0x1p-63;

// The lanes in `mask` of the quotients in 80-bit arithmetic: value / sqrt(128)
// of the lefts when `ByRootOf128`, else (left + right) / sqrt(2).
template <int Lanes, bool ByRootOf128>
[[gnu::noinline]] void DivideExtended(double* quotients, const double* lefts, const double* rights, int mask)
{
    for (int k = 0; k < Lanes; ++k) {
        if (mask >> k & 1)
            quotients[k] =
                ByRootOf128 ? ExtendedOverRootOf128(lefts[k]) : ExtendedSumOverRootOfTwo(lefts[k], rights[k]);
    }
}

// The quotient (high + low) / RootOfTwo as the 80-bit division rounds it to
// a double, where that numerator is within 2^-64 of the 80-bit one. Sets in
// `unsettled` the lanes where that cannot be told.
template <class Ops>
ORVANEL_HAAR_STEP typename Ops::Vector DivideByRootOfTwo(typename Ops::Vector high, typename Ops::Vector low,
                                                         typename Ops::Mask& unsettled)
{
    using Vector = typename Ops::Vector;
    const Vector reciprocal = Ops::Set(1.0 / RootHigh);
    const Vector first = Ops::Mul(high, reciprocal);
    // What the first guess leaves of the numerator, to within 2^-100 of it.
    Vector remainder = Ops::MulSubtractFrom(first, Ops::Set(RootHigh), high);
    remainder = Ops::Add(remainder, low);
    remainder = Ops::MulSubtractFrom(first, Ops::Set(RootLow), remainder);
    const Vector second = Ops::Mul(remainder, reciprocal);

    // The 80-bit numerator and quotient are each within 2^-64 of the exact
    // values, so the 80-bit quotient lies within 2^-62.9 of first + second.
    // Where first + second moved by 2^-61 either way rounds to one double,
    // so does everything between, the 80-bit quotient included.
    const Vector magnitude = Ops::Abs(first);
    const Vector margin = Ops::Mul(magnitude, Ops::Set(0x1p-61));
    const Vector above = Ops::Add(first, Ops::Add(second, margin));
    const Vector below = Ops::Add(first, Ops::Sub(second, margin));
    // Too small for the margin to be exact, too.
    const auto open = Ops::Or(Ops::NotEqual(above, below), Ops::Less(magnitude, Ops::Set(0x1p-900)));
    // A zero numerator gives itself, sign included.
    const auto zero = Ops::Equal(high, Ops::Zero());
    unsettled = Ops::AndNot(zero, open);
    return Ops::Select(zero, high, above);
}

// The quotients with the unsettled lanes worked out again in 80-bit arithmetic (as DivideExtended).
template <class Ops, bool ByRootOf128>
ORVANEL_HAAR_STEP typename Ops::Vector Settle(typename Ops::Vector quotient, typename Ops::Vector left,
                                              typename Ops::Vector right, typename Ops::Mask unsettled)
{
    const int lanes = Ops::LaneBits(unsettled);
    if (lanes == 0)
        return quotient;
    alignas(64) double quotients[Ops::Lanes], lefts[Ops::Lanes], rights[Ops::Lanes];
    Ops::Store(quotients, quotient);
    Ops::Store(lefts, left);
    Ops::Store(rights, right);
    DivideExtended<Ops::Lanes, ByRootOf128>(quotients, lefts, rights, lanes);
    return Ops::Load(quotients);
}

// (left + right) / RootOfTwo as HaarDecompose1D forms it. The sum is exact as
// high + low, and the 80-bit sum is within 2^-64 of it.
template <class Ops>
ORVANEL_HAAR_STEP typename Ops::Vector SumOverRootOfTwo(typename Ops::Vector left, typename Ops::Vector right)
{
    using Vector = typename Ops::Vector;
    const Vector high = Ops::Add(left, right);
    const Vector rightPart = Ops::Sub(high, left);
    const Vector low = Ops::Add(Ops::Sub(left, Ops::Sub(high, rightPart)), Ops::Sub(right, rightPart));
    typename Ops::Mask unsettled;
    const Vector quotient = DivideByRootOfTwo<Ops>(high, low, unsettled);
    return Settle<Ops, false>(quotient, left, right, unsettled);
}

// value / RootOf128 as HaarDecompose1D forms it: value / 8 is exact.
template <class Ops> ORVANEL_HAAR_STEP typename Ops::Vector OverRootOf128(typename Ops::Vector value)
{
    typename Ops::Mask unsettled;
    const auto quotient = DivideByRootOfTwo<Ops>(Ops::Mul(value, Ops::Set(0.125)), Ops::Zero(), unsettled);
    return Settle<Ops, true>(quotient, value, Ops::Zero(), unsettled);
}

// The rows of a block: row r of the transform is lane r of every entry.
using Block = double[Side][BlockWidth];

// The transform of every lane of the block, as HaarDecompose1D transforms a row.
template <class Ops> __attribute__((target(ORVANEL_HAAR_TARGET))) void DecomposeBlock(Block& values)
{
    using Vector = typename Ops::Vector;
    for (std::size_t r = 0; r < Side; ++r)
        for (std::size_t v = 0; v < BlockWidth; v += Ops::Lanes)
            Ops::Store(&values[r][v], OverRootOf128<Ops>(Ops::Load(&values[r][v])));

    alignas(64) double differences[Side / 2][BlockWidth];
    for (std::size_t half = Side / 2; half >= 1; half /= 2) {
        for (std::size_t i = 0; i < half; ++i)
            for (std::size_t v = 0; v < BlockWidth; v += Ops::Lanes) {
                const Vector left = Ops::Load(&values[2 * i][v]), right = Ops::Load(&values[2 * i + 1][v]);
                // Row i was read at step i / 2, this one at the latest: the sum takes its place.
                Ops::Store(&values[i][v], SumOverRootOfTwo<Ops>(left, right));
                Ops::Store(&differences[i][v], SumOverRootOfTwo<Ops>(left, Ops::Negate(right)));
            }
        // Rows from 2 * half on were settled by the coarser steps before.
        std::memcpy(values[half], differences, sizeof(differences[0]) * half);
    }
}

#if defined(__x86_64__)

// Four rows of four doubles turned into four columns, in place.
ORVANEL_HAAR_STEP void Transpose4x4(__m256d& a, __m256d& b, __m256d& c, __m256d& d)
{
    const __m256d ab02 = _mm256_unpacklo_pd(a, b), ab13 = _mm256_unpackhi_pd(a, b);
    const __m256d cd02 = _mm256_unpacklo_pd(c, d), cd13 = _mm256_unpackhi_pd(c, d);
    a = _mm256_permute2f128_pd(ab02, cd02, 0x20);
    b = _mm256_permute2f128_pd(ab13, cd13, 0x20);
    c = _mm256_permute2f128_pd(ab02, cd02, 0x31);
    d = _mm256_permute2f128_pd(ab13, cd13, 0x31);
}

// Between the block and the eight rows from `top` on, the block's lanes being
// the rows: four by four, turned around on the way. Both directions are the
// same moves with the two sides swapped.
template <bool IntoBlock> ORVANEL_HAAR_STEP void MoveRowsAcross(double* top, Block& values)
{
    for (std::size_t column = 0; column < Side; column += 4)
        for (std::size_t lane = 0; lane < BlockWidth; lane += 4) {
            __m256d quad[4];
            for (std::size_t k = 0; k < 4; ++k)
                quad[k] = IntoBlock ? _mm256_loadu_pd(top + (lane + k) * Side + column)
                                    : _mm256_load_pd(&values[column + k][lane]);
            Transpose4x4(quad[0], quad[1], quad[2], quad[3]);
            for (std::size_t k = 0; k < 4; ++k) {
                if (IntoBlock)
                    _mm256_store_pd(&values[column + k][lane], quad[k]);
                else
                    _mm256_storeu_pd(top + (lane + k) * Side + column, quad[k]);
            }
        }
}

#else

// Between the block and the eight rows from `top` on, the block's lanes being
// the rows, one value at a time.
template <bool IntoBlock> ORVANEL_HAAR_STEP void MoveRowsAcross(double* top, Block& values)
{
    for (std::size_t column = 0; column < Side; ++column)
        for (std::size_t lane = 0; lane < BlockWidth; ++lane) {
            if (IntoBlock)
                values[column][lane] = top[lane * Side + column];
            else
                top[lane * Side + column] = values[column][lane];
        }
}

#endif

// The whole transform: the rows, eight at a time across the lanes, then the
// columns, one cache line wide at a time. Each block is worked on in a copy:
// the rows of the matrix lie 1 KiB apart and would compete for a few sets of
// the first-level cache.
template <class Ops> ORVANEL_HAAR_STEP void DecomposeRowsThenColumns(HaarMatrix& matrix)
{
    alignas(64) Block values;
    for (std::size_t row = 0; row < Side; row += BlockWidth) {
        MoveRowsAcross<true>(&matrix[row * Side], values);
        DecomposeBlock<Ops>(values);
        MoveRowsAcross<false>(&matrix[row * Side], values);
    }
    for (std::size_t column = 0; column < Side; column += BlockWidth) {
        for (std::size_t r = 0; r < Side; ++r)
            std::memcpy(values[r], &matrix[r * Side + column], sizeof values[r]);
        DecomposeBlock<Ops>(values);
        for (std::size_t r = 0; r < Side; ++r)
            std::memcpy(&matrix[r * Side + column], values[r], sizeof values[r]);
    }
}

}  // namespace
}  // namespace orvanel
