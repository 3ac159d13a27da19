// The plain bound kernels: for any processor, 64 records counted at a time
// by column in 64-bit words; and for x86-64 processors with the POPCNT
// instruction, 128 at a time in the SSE2 registers that every x86-64 processor
// has, with POPCNT for the records that may reach the minimum.

#include "engine/kernels/BoundColumns.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace orvanel {

namespace {

struct WordLanes {
    using Word = std::uint64_t;
    static constexpr int Records = 64;
    ORVANEL_COLUMN_STEP static Word Load(const BitColumn& column, int part) { return column.words[part]; }
    ORVANEL_COLUMN_STEP static void Store(Word word, std::uint64_t* words) { words[0] = word; }
    ORVANEL_COLUMN_STEP static Word Zero() { return 0; }
    ORVANEL_COLUMN_STEP static Word Ones() { return ~Word{0}; }
    ORVANEL_COLUMN_STEP static Word And(Word a, Word b) { return a & b; }
    ORVANEL_COLUMN_STEP static Word AndNot(Word a, Word b) { return ~a & b; }
    ORVANEL_COLUMN_STEP static Word Or(Word a, Word b) { return a | b; }
    ORVANEL_COLUMN_STEP static Word Xor(Word a, Word b) { return a ^ b; }
};

int ScalarFindCandidate(BoundRecords records, int first, int last, const BoundRecord& query, int minimum)
{
    return ColumnFindCandidate<WordLanes>(records, first, last, query, minimum);
}

GroupCandidate ScalarFindGroupCandidate(BoundRecords records, int first, int last, const BoundRecord* const* queries,
                                        int minimum)
{
    return ColumnFindGroupCandidate<WordLanes>(records, first, last, queries, minimum);
}

#if defined(__x86_64__)
struct Sse2Lanes {
    using Word = __m128i;
    static constexpr int Records = 128;
    ORVANEL_COLUMN_STEP static Word Load(const BitColumn& column, int part)
    {
        return _mm_load_si128(reinterpret_cast<const Word*>(column.words) + part);
    }
    ORVANEL_COLUMN_STEP static void Store(Word word, std::uint64_t* words)
    {
        _mm_storeu_si128(reinterpret_cast<Word*>(words), word);
    }
    ORVANEL_COLUMN_STEP static Word Zero() { return _mm_setzero_si128(); }
    ORVANEL_COLUMN_STEP static Word Ones() { return _mm_set1_epi32(-1); }
    ORVANEL_COLUMN_STEP static Word And(Word a, Word b) { return _mm_and_si128(a, b); }
    ORVANEL_COLUMN_STEP static Word AndNot(Word a, Word b) { return _mm_andnot_si128(a, b); }  // ~a & b
    ORVANEL_COLUMN_STEP static Word Or(Word a, Word b) { return _mm_or_si128(a, b); }
    ORVANEL_COLUMN_STEP static Word Xor(Word a, Word b) { return _mm_xor_si128(a, b); }
};

[[gnu::target("popcnt")]] int PopcntFindCandidate(BoundRecords records, int first, int last, const BoundRecord& query,
                                                  int minimum)
{
    return ColumnFindCandidate<Sse2Lanes>(records, first, last, query, minimum);
}

[[gnu::target("popcnt")]] GroupCandidate PopcntFindGroupCandidate(BoundRecords records, int first, int last,
                                                                  const BoundRecord* const* queries, int minimum)
{
    return ColumnFindGroupCandidate<Sse2Lanes>(records, first, last, queries, minimum);
}
#endif

}  // namespace

BoundKernels ScalarBoundKernels()
{
    return {ScalarFindCandidate, ScalarFindGroupCandidate};
}

#if defined(__x86_64__)
BoundKernels PopcntBoundKernels()
{
    return {PopcntFindCandidate, PopcntFindGroupCandidate};
}
#endif

}  // namespace orvanel
