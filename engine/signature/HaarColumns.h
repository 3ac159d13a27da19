#pragma once
// The Haar transform of every column of the matrix at once, four columns to a
// vector register, for processors with AVX2 and fused multiply-add.
//
// Each step divides by the 80-bit square root of two in 80-bit arithmetic and
// rounds to a double. The vector code forms the quotient to about 100 bits in
// double-double arithmetic, and takes the double it rounds to wherever every
// value within 2^-61 of it rounds to that same double: the 80-bit quotient is
// nearer than that. Only the others, about one in a thousand, are worked out
// again in 80-bit arithmetic, so the result is the same to the bit.

#include "WaveletSignature.h"

namespace orvanel {

bool CanDecomposeColumnsWide();

// Each column as HaarDecompose1D transforms a row. Only where CanDecomposeColumnsWide().
void HaarDecomposeColumnsWide(TCoefMatrix& matrix);

}  // namespace orvanel
