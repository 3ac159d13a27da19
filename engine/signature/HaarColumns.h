#pragma once
// The Haar transform of every column of the matrix at once, four columns to a
// vector register, for processors with AVX2 and fused multiply-add.
//
// Each step divides by the 80-bit square root of two in 80-bit arithmetic and
// rounds to a double. The vector code forms the quotient to about 100 bits in
// double-double arithmetic; that double-double rounds to the same double as
// the 80-bit quotient unless it lies within a 1024th of a double's unit of
// the point halfway between two doubles, or the 80-bit sum of the step
// already rounded. Only those values, a few in a thousand, are worked out
// again in 80-bit arithmetic, so the result is the same to the bit.

#include "WaveletSignature.h"

namespace orvanel {

bool CanDecomposeColumnsWide();

// Each column as HaarDecompose1D transforms a row. Only where CanDecomposeColumnsWide().
void HaarDecomposeColumnsWide(TCoefMatrix& matrix);

}  // namespace orvanel
