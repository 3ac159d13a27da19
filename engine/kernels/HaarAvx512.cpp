// The eight-lane counterpart of the AVX2 build: the same decomposition template, instantiated with
// AVX-512 steps. Comparisons yield bit masks here instead of full-width vectors, so the mask steps
// are plain integer operations.
#define ORVANEL_HAAR_TARGET "avx512f,avx2,fma"

#include "engine/kernels/HaarKernels.h"
#include "engine/kernels/HaarWideSteps.h"

namespace orvanel {

namespace {

// Eight lanes; a mask holds one bit a lane.
struct Avx512Ops {
    using Vector = __m512d;
    using Mask = __mmask8;
    static constexpr int Lanes = 8;

    ORVANEL_HAAR_STEP static Vector Set(double value) { return _mm512_set1_pd(value); }
    ORVANEL_HAAR_STEP static Vector Zero() { return _mm512_setzero_pd(); }
    // The aligned forms again, now needing a multiple of 64 bytes.
    ORVANEL_HAAR_STEP static Vector Load(const double* from) { return _mm512_load_pd(from); }
    ORVANEL_HAAR_STEP static void Store(double* to, Vector value) { _mm512_store_pd(to, value); }
    ORVANEL_HAAR_STEP static Vector Add(Vector a, Vector b) { return _mm512_add_pd(a, b); }
    ORVANEL_HAAR_STEP static Vector Sub(Vector a, Vector b) { return _mm512_sub_pd(a, b); }
    ORVANEL_HAAR_STEP static Vector Mul(Vector a, Vector b) { return _mm512_mul_pd(a, b); }
    // c - a * b, rounded once.
    ORVANEL_HAAR_STEP static Vector MulSubtractFrom(Vector a, Vector b, Vector c) { return _mm512_fnmadd_pd(a, b, c); }
    ORVANEL_HAAR_STEP static Vector Abs(Vector a) { return _mm512_abs_pd(a); }
    ORVANEL_HAAR_STEP static Vector Negate(Vector a)
    {
        // The xor goes through integer registers because the floating-point _mm512_xor_pd belongs
        // to AVX512DQ, which the target above does not include.
        const __m512i signBit = _mm512_set1_epi64(static_cast<long long>(0x8000'0000'0000'0000ULL));
        return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), signBit));
    }

    ORVANEL_HAAR_STEP static Mask NotEqual(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_NEQ_UQ); }
    ORVANEL_HAAR_STEP static Mask Less(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    ORVANEL_HAAR_STEP static Mask Equal(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    // Operands of | and & are promoted to int, so the result is cast back to eight bits. In
    // AndNot, ~a also sets the bits above the lanes, and & b clears them.
    ORVANEL_HAAR_STEP static Mask Or(Mask a, Mask b) { return static_cast<Mask>(a | b); }
    // b without the lanes of a.
    ORVANEL_HAAR_STEP static Mask AndNot(Mask a, Mask b) { return static_cast<Mask>(~a & b); }
    // Where `mask`, a; elsewhere b.
    ORVANEL_HAAR_STEP static Vector Select(Mask mask, Vector a, Vector b) { return _mm512_mask_blend_pd(mask, b, a); }
    // The mask already has lane 0 in bit 0, so it is returned as it is, from 0 to 255.
    ORVANEL_HAAR_STEP static int LaneBits(Mask mask) { return mask; }
};

}  // namespace

// Call only where the processor and operating system support all the instruction sets in the
// target.
__attribute__((target(ORVANEL_HAAR_TARGET))) void HaarDecompose2DAvx512(HaarMatrix& matrix)
{
    DecomposeRowsThenColumns<Avx512Ops>(matrix);
}

}  // namespace orvanel
