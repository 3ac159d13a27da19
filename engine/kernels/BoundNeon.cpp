// The bound kernels for arm64: the shared bits of a record and a query counted
// sixteen bytes at a time with the per-byte count (CNT), the counts summed
// across the vector once a record.

#include "engine/kernels/BoundKernels.h"

#include <arm_neon.h>

#include <algorithm>

namespace orvanel {

namespace {

constexpr int VectorsPerRecord = BoundBitCount / 128;

// Each byte of the sum gains at most 8 a vector, 64 in all: no byte overflows.
[[gnu::always_inline]] inline int SharedBits(const EntryBits& a, const EntryBits& b)
{
    const auto* left = reinterpret_cast<const std::uint8_t*>(a.words);
    const auto* right = reinterpret_cast<const std::uint8_t*>(b.words);
    uint8x16_t counts = vdupq_n_u8(0);
    for (int v = 0; v < VectorsPerRecord; ++v)
        counts = vaddq_u8(counts, vcntq_u8(vandq_u8(vld1q_u8(left + 16 * v), vld1q_u8(right + 16 * v))));
    return vaddlvq_u8(counts);
}

[[gnu::always_inline]] inline int Bound(BoundRecords records, int i, const BoundRecord& query)
{
    return SharedBits(records.bits[i], query.bits) + std::min(records.extras[i], query.extra);
}

int NeonFindCandidate(BoundRecords records, int first, int last, const BoundRecord& query, int minimum)
{
    for (int i = last; i >= first; --i)
        if (Bound(records, i, query) >= minimum)
            return i;
    return -1;
}

GroupCandidate NeonFindGroupCandidate(BoundRecords records, int first, int last, const BoundRecord* const* queries,
                                      int minimum)
{
    for (int i = last; i >= first; --i) {
        unsigned reached = 0;
        for (int k = 0; k < QueryGroupSize; ++k)
            reached |= unsigned{Bound(records, i, *queries[k]) >= minimum} << k;
        if (reached)
            return {i, reached};
    }
    return {};
}

}  // namespace

BoundKernels NeonBoundKernels()
{
    return {NeonFindCandidate, NeonFindGroupCandidate};
}

}  // namespace orvanel
