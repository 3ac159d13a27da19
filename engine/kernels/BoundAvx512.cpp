// The bound kernels in AVX-512: a block's 512 records counted at once by
// column, each step of the adder tree one three-input logic instruction
// (VPTERNLOG) for the sum and one for the carry.
#define ORVANEL_BOUND_TARGET "avx512f,avx512bw,avx512vl,avx512vpopcntdq,avx512vnni"

#include "engine/kernels/BoundColumns.h"

#include <immintrin.h>

namespace orvanel {

namespace {

struct Avx512Lanes {
    using Word = __m512i;
    static constexpr int Records = 512;
    ORVANEL_COLUMN_STEP static Word Load(const BitColumn& column, int /*part*/)
    {
        return _mm512_load_si512(column.words);
    }
    ORVANEL_COLUMN_STEP static void Store(Word word, std::uint64_t* words) { _mm512_storeu_si512(words, word); }
    ORVANEL_COLUMN_STEP static Word Zero() { return _mm512_setzero_si512(); }
    ORVANEL_COLUMN_STEP static Word Ones() { return _mm512_set1_epi32(-1); }
    ORVANEL_COLUMN_STEP static Word And(Word a, Word b) { return _mm512_and_si512(a, b); }
    // ~a & b (the plain form's undefined elements make GCC 12 warn)
    ORVANEL_COLUMN_STEP static Word AndNot(Word a, Word b) { return _mm512_ternarylogic_epi64(a, b, b, 0x0C); }
    ORVANEL_COLUMN_STEP static Word Or(Word a, Word b) { return _mm512_or_si512(a, b); }
    ORVANEL_COLUMN_STEP static Word Xor(Word a, Word b) { return _mm512_xor_si512(a, b); }
    ORVANEL_COLUMN_STEP static Word Xor3(Word a, Word b, Word c) { return _mm512_ternarylogic_epi64(a, b, c, 0x96); }
    ORVANEL_COLUMN_STEP static Word Majority(Word a, Word b, Word c)
    {
        return _mm512_ternarylogic_epi64(a, b, c, 0xE8);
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
