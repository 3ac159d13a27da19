// The bound kernels in AVX2: 256 records counted at a time by column.
#define ORVANEL_BOUND_TARGET "avx2,popcnt"

#include "engine/kernels/BoundColumns.h"

#include <immintrin.h>

namespace orvanel {

namespace {

struct Avx2Lanes {
    using Word = __m256i;
    static constexpr int Records = 256;
    ORVANEL_COLUMN_STEP static Word Load(const BitColumn& column, int part)
    {
        return _mm256_load_si256(reinterpret_cast<const Word*>(column.words) + part);
    }
    ORVANEL_COLUMN_STEP static void Store(Word word, std::uint64_t* words)
    {
        _mm256_storeu_si256(reinterpret_cast<Word*>(words), word);
    }
    ORVANEL_COLUMN_STEP static Word Zero() { return _mm256_setzero_si256(); }
    ORVANEL_COLUMN_STEP static Word Ones() { return _mm256_set1_epi32(-1); }
    ORVANEL_COLUMN_STEP static Word And(Word a, Word b) { return _mm256_and_si256(a, b); }
    ORVANEL_COLUMN_STEP static Word AndNot(Word a, Word b) { return _mm256_andnot_si256(a, b); }  // ~a & b
    ORVANEL_COLUMN_STEP static Word Or(Word a, Word b) { return _mm256_or_si256(a, b); }
    ORVANEL_COLUMN_STEP static Word Xor(Word a, Word b) { return _mm256_xor_si256(a, b); }
};

__attribute__((target(ORVANEL_BOUND_TARGET))) int Avx2FindCandidate(BoundRecords records, int first, int last,
                                                                    const BoundRecord& query, int minimum)
{
    return ColumnFindCandidate<Avx2Lanes>(records, first, last, query, minimum);
}

__attribute__((target(ORVANEL_BOUND_TARGET))) GroupCandidate
Avx2FindGroupCandidate(BoundRecords records, int first, int last, const BoundRecord* const* queries, int minimum)
{
    return ColumnFindGroupCandidate<Avx2Lanes>(records, first, last, queries, minimum);
}

}  // namespace

BoundKernels Avx2BoundKernels()
{
    return {Avx2FindCandidate, Avx2FindGroupCandidate};
}

}  // namespace orvanel
