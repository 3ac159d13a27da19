#pragma once
// The signature: a two-dimensional Haar transform of the grey picture less its
// mean, of which the 200 coefficients of largest magnitude (the overall average
// left out) are kept by sign.
//
// Arithmetic: every intermediate result is formed in 80-bit extended precision
// and every value stored into a matrix or work array is rounded to a 64-bit
// double at that moment; the signature depends on both widths.

#include "engine/kernels/HaarKernels.h"
#include "engine/picture/PictureTypes.h"
#include "engine/signature/Signature.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace orvanel {

// 128 x 128 doubles, row by row: element [r][c] is at r * 128 + c.
using TCoefMatrix = std::array<double, std::size_t{SignatureSide} * SignatureSide>;
static_assert(std::is_same_v<TCoefMatrix, HaarMatrix>);

// With the kernels the program runs with (engine/kernels/KernelTable.h).
void HaarDecompose2D(TCoefMatrix& matrix);

// The positions of the coefficients whose magnitude exceeds the 201st largest
// (the DC coefficient counted as 0), so at most 200: positives, then negatives,
// each in row-major order.
TSignature SelectStrongestCoefs(const TCoefMatrix& matrix);

// Grey minus mean, transform, selection.
TSignature ComputeSignature(const GreyImage& image, int mean);

}  // namespace orvanel
