#pragma once
// HaarDecompose2D in vector code, one build for processors with AVX-512 and
// one for those with AVX2 and fused multiply-add, each giving the 80-bit
// results to the bit (see HaarWideSteps.h). Call one only where its
// CanDecompose function says that the processor runs it.

#include "engine/signature/WaveletSignature.h"

namespace orvanel {

bool CanDecomposeAvx512();
void HaarDecompose2DAvx512(TCoefMatrix& matrix);

bool CanDecomposeAvx2();
void HaarDecompose2DAvx2(TCoefMatrix& matrix);

}  // namespace orvanel
