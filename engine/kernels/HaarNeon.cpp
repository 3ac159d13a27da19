// Advanced SIMD is part of every arm64 processor: the target adds nothing,
// it only names what the functions of HaarWideSteps.h are built for.
#define ORVANEL_HAAR_TARGET "+simd"

#include "engine/kernels/HaarKernels.h"
#include "engine/kernels/HaarWideSteps.h"

#include <arm_neon.h>

namespace orvanel {

namespace {

// Two lanes; a mask holds all ones in its lanes.
struct NeonOps {
    using Vector = float64x2_t;
    using Mask = uint64x2_t;
    static constexpr int Lanes = 2;

    ORVANEL_HAAR_STEP static Vector Set(double value) { return vdupq_n_f64(value); }
    ORVANEL_HAAR_STEP static Vector Zero() { return vdupq_n_f64(0.0); }
    ORVANEL_HAAR_STEP static Vector Load(const double* from) { return vld1q_f64(from); }
    ORVANEL_HAAR_STEP static void Store(double* to, Vector value) { vst1q_f64(to, value); }
    ORVANEL_HAAR_STEP static Vector Add(Vector a, Vector b) { return vaddq_f64(a, b); }
    ORVANEL_HAAR_STEP static Vector Sub(Vector a, Vector b) { return vsubq_f64(a, b); }
    ORVANEL_HAAR_STEP static Vector Mul(Vector a, Vector b) { return vmulq_f64(a, b); }
    // c - a * b, rounded once.
    ORVANEL_HAAR_STEP static Vector MulSubtractFrom(Vector a, Vector b, Vector c) { return vfmsq_f64(c, a, b); }
    ORVANEL_HAAR_STEP static Vector Abs(Vector a) { return vabsq_f64(a); }
    ORVANEL_HAAR_STEP static Vector Negate(Vector a) { return vnegq_f64(a); }

    // Unordered lanes (a NaN) count as not equal, as in the x86 builds.
    ORVANEL_HAAR_STEP static Mask NotEqual(Vector a, Vector b) { return Not(vceqq_f64(a, b)); }
    ORVANEL_HAAR_STEP static Mask Less(Vector a, Vector b) { return vcltq_f64(a, b); }
    ORVANEL_HAAR_STEP static Mask Equal(Vector a, Vector b) { return vceqq_f64(a, b); }
    ORVANEL_HAAR_STEP static Mask Or(Mask a, Mask b) { return vorrq_u64(a, b); }
    // b without the lanes of a.
    ORVANEL_HAAR_STEP static Mask AndNot(Mask a, Mask b) { return vbicq_u64(b, a); }
    // Where `mask`, a; elsewhere b.
    ORVANEL_HAAR_STEP static Vector Select(Mask mask, Vector a, Vector b) { return vbslq_f64(mask, a, b); }
    ORVANEL_HAAR_STEP static int LaneBits(Mask mask)
    {
        return static_cast<int>((vgetq_lane_u64(mask, 0) & 1) | (vgetq_lane_u64(mask, 1) & 2));
    }

private:
    ORVANEL_HAAR_STEP static Mask Not(Mask a) { return vreinterpretq_u64_u32(vmvnq_u32(vreinterpretq_u32_u64(a))); }
};

}  // namespace

__attribute__((target(ORVANEL_HAAR_TARGET))) void HaarDecompose2DNeon(HaarMatrix& matrix)
{
    DecomposeRowsThenColumns<NeonOps>(matrix);
}

}  // namespace orvanel
