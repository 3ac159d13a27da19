#pragma once
// The two-dimensional Haar transform of a 128 x 128 matrix, in one plain
// build and in vector builds, all giving the 80-bit results to the bit (see
// HaarWideSteps.h). Which one runs is the kernel table's choice
// (KernelTable.h); a vector build may only be called where the processor
// runs it.

#include <array>
#include <cstddef>

namespace orvanel {

inline constexpr int HaarSide = 128;

// Row by row: element [r][c] is at r * 128 + c.
using HaarMatrix = std::array<double, std::size_t{HaarSide} * HaarSide>;

// The transform of one row of 128 values, in place: every intermediate
// result formed in 80-bit extended precision, every value stored rounded to a
// double.
void HaarDecompose1D(double* values);

// The rows, then the columns, each as HaarDecompose1D.
void HaarDecompose2DScalar(HaarMatrix& matrix);

#if defined(__x86_64__)
void HaarDecompose2DAvx2(HaarMatrix& matrix);    // AVX2 and FMA
void HaarDecompose2DAvx512(HaarMatrix& matrix);  // AVX-512F, AVX2 and FMA
#endif
#if defined(__aarch64__)
void HaarDecompose2DNeon(HaarMatrix& matrix);  // Advanced SIMD
#endif

}  // namespace orvanel
