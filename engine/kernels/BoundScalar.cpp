// The plain bound kernels, built twice from one code: for any processor, and
// for x86-64 processors with the POPCNT instruction, which counts a word's
// bits in one step instead of a dozen. The code is inlined into each build, so
// each has its own instructions.

#include "engine/kernels/BoundKernels.h"

#include <algorithm>

namespace orvanel {

namespace {

#define ORVANEL_BOUND_INLINE [[gnu::always_inline]] inline

constexpr int WordCount = BoundBitCount / 64;

ORVANEL_BOUND_INLINE int Bound(BoundRecords records, int i, const BoundRecord& query)
{
    const std::uint64_t* words = records.bits[i].words;
    int shared = 0;
    for (int w = 0; w < WordCount; ++w)
        shared += __builtin_popcountll(words[w] & query.bits.words[w]);
    return shared + std::min(records.extras[i], query.extra);
}

ORVANEL_BOUND_INLINE int FindCandidate(BoundRecords records, int first, int last, const BoundRecord& query, int minimum)
{
    for (int i = last; i >= first; --i)
        if (Bound(records, i, query) >= minimum)
            return i;
    return -1;
}

ORVANEL_BOUND_INLINE GroupCandidate FindGroupCandidate(BoundRecords records, int first, int last,
                                                       const BoundRecord* const* queries, int minimum)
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
