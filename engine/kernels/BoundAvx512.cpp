// The bound kernels in AVX-512: a block's 512 records counted at once by
// column, each step of the adder tree one three-input logic instruction
// (VPTERNLOG) for the sum and one for the carry.
#define ORVANEL_BOUND_TARGET "avx512f,avx512bw,avx512vl,avx512vpopcntdq,avx512vnni"

#include "engine/kernels/BoundColumns.h"

#include <immintrin.h>

namespace orvanel {

namespace {

typedef std::uint64_t Avx512Word __attribute__((vector_size(64)));

// The adder tree's steps in VPTERNLOG, which GCC 12 does not fuse the plain
// logic into by itself.
struct Avx512Lanes : LogicLanes<Avx512Word> {
    ORVANEL_COLUMN_STEP static Word Xor3(Word a, Word b, Word c)
    {
        return Word(_mm512_ternarylogic_epi64(__m512i(a), __m512i(b), __m512i(c), 0x96));
    }
    ORVANEL_COLUMN_STEP static Word Majority(Word a, Word b, Word c)
    {
        return Word(_mm512_ternarylogic_epi64(__m512i(a), __m512i(b), __m512i(c), 0xE8));
    }
};

__attribute__((target(ORVANEL_BOUND_TARGET))) int Avx512FindCandidate(BoundRecords records, int first, int last,
                                                                      const BoundRecord& query, int minimum)
{
    return ColumnFindCandidate<Avx512Lanes>(records, first, last, query, minimum);
}

__attribute__((target(ORVANEL_BOUND_TARGET))) GroupCandidate
Avx512FindGroupCandidate(BoundRecords records, int first, int last, const BoundRecord* const* queries, int minimum)
{
    return ColumnFindGroupCandidate<Avx512Lanes>(records, first, last, queries, minimum);
}

}  // namespace

BoundKernels Avx512BoundKernels()
{
    return {Avx512FindCandidate, Avx512FindGroupCandidate};
}

}  // namespace orvanel
