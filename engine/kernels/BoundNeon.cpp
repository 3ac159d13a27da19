// The bound kernels for arm64: 128 records counted at a time by column in the
// Advanced SIMD registers.

#include "engine/kernels/BoundColumns.h"

#include <arm_neon.h>

namespace orvanel {

namespace {

struct NeonLanes {
    using Word = uint64x2_t;
    static constexpr int Records = 128;
    ORVANEL_COLUMN_STEP static Word Load(const BitColumn& column, int part)
    {
        return vld1q_u64(column.words + 2 * part);
    }
    ORVANEL_COLUMN_STEP static void Store(Word word, std::uint64_t* words) { vst1q_u64(words, word); }
    ORVANEL_COLUMN_STEP static Word Zero() { return vdupq_n_u64(0); }
    ORVANEL_COLUMN_STEP static Word Ones() { return vdupq_n_u64(~std::uint64_t{0}); }
    ORVANEL_COLUMN_STEP static Word And(Word a, Word b) { return vandq_u64(a, b); }
    ORVANEL_COLUMN_STEP static Word AndNot(Word a, Word b) { return vbicq_u64(b, a); }  // ~a & b
    ORVANEL_COLUMN_STEP static Word Or(Word a, Word b) { return vorrq_u64(a, b); }
    ORVANEL_COLUMN_STEP static Word Xor(Word a, Word b) { return veorq_u64(a, b); }
};

int NeonFindCandidate(BoundRecords records, int first, int last, const BoundRecord& query, int minimum)
{
    return ColumnFindCandidate<NeonLanes>(records, first, last, query, minimum);
}

GroupCandidate NeonFindGroupCandidate(BoundRecords records, int first, int last, const BoundRecord* const* queries,
                                      int minimum)
{
    return ColumnFindGroupCandidate<NeonLanes>(records, first, last, queries, minimum);
}

}  // namespace

BoundKernels NeonBoundKernels()
{
    return {NeonFindCandidate, NeonFindGroupCandidate};
}

}  // namespace orvanel
