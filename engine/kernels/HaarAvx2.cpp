// Runs the shared Haar decomposition on four doubles at a time with AVX2 and FMA. Avx2Ops supplies
// the vector steps, and the template DecomposeRowsThenColumns is instantiated with it to transform
// the matrix in place.
#define ORVANEL_HAAR_TARGET "avx2,fma"

#include "engine/kernels/HaarKernels.h"
#include "engine/kernels/HaarWideSteps.h"

namespace orvanel {

namespace {

// Four lanes; a mask holds all ones in its lanes.
struct Avx2Ops {
    using Vector = __m256d;
    using Mask = __m256d;
    static constexpr int Lanes = 4;

    ORVANEL_HAAR_STEP static Vector Set(double value) { return _mm256_set1_pd(value); }
    ORVANEL_HAAR_STEP static Vector Zero() { return _mm256_setzero_pd(); }
    // Load and Store are the aligned forms: the address must be a multiple of 32 bytes, or the
    // access faults.
    ORVANEL_HAAR_STEP static Vector Load(const double* from) { return _mm256_load_pd(from); }
    ORVANEL_HAAR_STEP static void Store(double* to, Vector value) { _mm256_store_pd(to, value); }
    ORVANEL_HAAR_STEP static Vector Add(Vector a, Vector b) { return _mm256_add_pd(a, b); }
    ORVANEL_HAAR_STEP static Vector Sub(Vector a, Vector b) { return _mm256_sub_pd(a, b); }
    ORVANEL_HAAR_STEP static Vector Mul(Vector a, Vector b) { return _mm256_mul_pd(a, b); }
    // c - a * b, rounded once.
    ORVANEL_HAAR_STEP static Vector MulSubtractFrom(Vector a, Vector b, Vector c) { return _mm256_fnmadd_pd(a, b, c); }
    // -0.0 has only the sign bit set, so and-not clears the sign and the xor in Negate flips it.
    // Negate thus turns 0.0 into -0.0, which 0 - a would not.
    ORVANEL_HAAR_STEP static Vector Abs(Vector a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    ORVANEL_HAAR_STEP static Vector Negate(Vector a) { return _mm256_xor_pd(a, _mm256_set1_pd(-0.0)); }

    // With a NaN in either operand NotEqual is true, while Less and Equal are false.
    ORVANEL_HAAR_STEP static Mask NotEqual(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_NEQ_UQ); }
    ORVANEL_HAAR_STEP static Mask Less(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    ORVANEL_HAAR_STEP static Mask Equal(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    ORVANEL_HAAR_STEP static Mask Or(Mask a, Mask b) { return _mm256_or_pd(a, b); }
    // b without the lanes of a.
    ORVANEL_HAAR_STEP static Mask AndNot(Mask a, Mask b) { return _mm256_andnot_pd(a, b); }
    // Where `mask`, a; elsewhere b.
    ORVANEL_HAAR_STEP static Vector Select(Mask mask, Vector a, Vector b) { return _mm256_blendv_pd(b, a, mask); }
    // Lane 0 goes to bit 0: a mask set in lanes 0 and 2 gives 5.
    ORVANEL_HAAR_STEP static int LaneBits(Mask mask) { return _mm256_movemask_pd(mask); }
};

}  // namespace

__attribute__((target(ORVANEL_HAAR_TARGET))) void HaarDecompose2DAvx2(HaarMatrix& matrix)
{
    DecomposeRowsThenColumns<Avx2Ops>(matrix);
}

}  // namespace orvanel
