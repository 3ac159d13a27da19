// The plain bound kernels, built twice from one code: for any processor, and
// for x86-64 processors with the POPCNT instruction, which counts a word's
// bits in one step instead of a dozen. The code is inlined into each build, so
// each has its own instructions.

#include "engine/kernels/BoundKernels.h"

#include <algorithm>

namespace orvanel {

namespace {

// Forced, not merely hinted: a helper left out of line would be compiled for the baseline target,
// and the POPCNT wrappers would call that copy.
#define ORVANEL_BOUND_INLINE [[gnu::always_inline]] inline

constexpr int WordCount = BoundBitCount / 64;

// Shared bits plus the smaller extra: 40 shared bits with extras 5 and 3 give 43.
ORVANEL_BOUND_INLINE int Bound(BoundRecords records, int i, const BoundRecord& query)
{
    const std::uint64_t* words = records.bits[i].words;
    int shared = 0;
#pragma GCC unroll 16
    for (int w = 0; w < WordCount; ++w)
        shared += __builtin_popcountll(words[w] & query.bits.words[w]);
    return shared + std::min(records.extras[i], query.extra);
}

ORVANEL_BOUND_INLINE int FindCandidate(BoundRecords records, int first, int last, const BoundRecord& query, int minimum)
{
    // Walking down from last makes the first hit the highest index. An empty range (last below
    // first) skips the loop and gives -1.
    for (int i = last; i >= first; --i)
        if (Bound(records, i, query) >= minimum)
            return i;
    return -1;
}

// Each word of a record is read once for the four queries.
ORVANEL_BOUND_INLINE GroupCandidate FindGroupCandidate(BoundRecords records, int first, int last,
                                                       const BoundRecord* const* queries, int minimum)
{
    // The queries are spelled out one by one below, so another group size has to stop the build
    // here.
    static_assert(QueryGroupSize == 4);
    const BoundRecord &q0 = *queries[0], &q1 = *queries[1], &q2 = *queries[2], &q3 = *queries[3];
    for (int i = last; i >= first; --i) {
        const std::uint64_t* words = records.bits[i].words;
        int shared0 = 0, shared1 = 0, shared2 = 0, shared3 = 0;
#pragma GCC unroll 16
        for (int w = 0; w < WordCount; ++w) {
            const std::uint64_t word = words[w];
            shared0 += __builtin_popcountll(word & q0.bits.words[w]);
            shared1 += __builtin_popcountll(word & q1.bits.words[w]);
            shared2 += __builtin_popcountll(word & q2.bits.words[w]);
            shared3 += __builtin_popcountll(word & q3.bits.words[w]);
        }
        const std::int32_t extra = records.extras[i];
        // Each comparison becomes 0 or 1 and is shifted to its query's bit. With minimum 50 and
        // bounds 52, 10, 50 and 49, bits 0 and 2 are set and reached is 5.
        const unsigned reached = unsigned{shared0 + std::min(extra, q0.extra) >= minimum} |
            unsigned{shared1 + std::min(extra, q1.extra) >= minimum} << 1 |
            unsigned{shared2 + std::min(extra, q2.extra) >= minimum} << 2 |
            unsigned{shared3 + std::min(extra, q3.extra) >= minimum} << 3;
        // Stops at the first record that any query reaches. For a query whose bit is clear, this
        // says only that no record from last down to i reaches the minimum; the records below i
        // have not been looked at for it.
        if (reached)
            return {i, reached};
    }
    return {};
}

int ScalarFindCandidate(BoundRecords records, int first, int last, const BoundRecord& query, int minimum)
{
    return FindCandidate(records, first, last, query, minimum);
}

GroupCandidate ScalarFindGroupCandidate(BoundRecords records, int first, int last, const BoundRecord* const* queries,
                                        int minimum)
{
    return FindGroupCandidate(records, first, last, queries, minimum);
}

#if defined(__x86_64__)
// The target attribute applies to the code inlined into this function, which is what turns
// __builtin_popcountll into the instruction. It must run only on a processor that has POPCNT.
[[gnu::target("popcnt")]] int PopcntFindCandidate(BoundRecords records, int first, int last, const BoundRecord& query,
                                                  int minimum)
{
    return FindCandidate(records, first, last, query, minimum);
}

[[gnu::target("popcnt")]] GroupCandidate PopcntFindGroupCandidate(BoundRecords records, int first, int last,
                                                                  const BoundRecord* const* queries, int minimum)
{
    return FindGroupCandidate(records, first, last, queries, minimum);
}
#endif

}  // namespace

// Both entries come from the same build, so a caller never mixes instruction sets within one
// table.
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
