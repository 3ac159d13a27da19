#pragma once
// The walk of the vector bound kernels down a stretch of records, four records
// at a time. Each source file that includes this is compiled for one
// instruction set: it first defines ORVANEL_BOUND_TARGET, the target of every
// function here (see BoundAvx2.cpp). Everything here has internal linkage, so
// the builds never meet.

#include "engine/kernels/BoundKernels.h"

#include <immintrin.h>

#define ORVANEL_BOUND_STEP __attribute__((target(ORVANEL_BOUND_TARGET), always_inline)) inline
#define ORVANEL_BOUND_LAMBDA __attribute__((target(ORVANEL_BOUND_TARGET)))

namespace orvanel {
namespace {

// Records are taken four at a time, from `top` down: element j of what is
// worked out for them is record top - j's. Below `first` an empty record with
// no extra stands in: its bound with any query is 0, below every minimum.
constexpr int RecordsAtOnce = 4;

struct FourRecords {
    const EntryBits* bits[RecordsAtOnce];
    __m128i extras;  // of records top - 3 to top, in that order
};

ORVANEL_BOUND_STEP FourRecords AllFourDownFrom(BoundRecords records, int top)
{
    const EntryBits* bits = records.bits + top;
    return {{bits, bits - 1, bits - 2, bits - 3},
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(records.extras + top - (RecordsAtOnce - 1)))};
}

ORVANEL_BOUND_STEP FourRecords SomeOfFourDownFrom(BoundRecords records, int first, int top)
{
    static const EntryBits absent{};
    FourRecords four;
    std::int32_t extras[RecordsAtOnce];
    for (int j = 0; j < RecordsAtOnce; ++j) {
        const bool there = top - j >= first;
        four.bits[j] = there ? &records.bits[top - j] : &absent;
        extras[RecordsAtOnce - 1 - j] = there ? records.extras[top - j] : 0;
    }
    four.extras = _mm_loadu_si128(reinterpret_cast<const __m128i*>(extras));
    return four;
}

// Goes down [first, last] four records at a time until `reachedOf` finds one
// that reaches the minimum; what it gives is a bit mask, whose lowest bit
// `found` turns into the answer.
template <typename ReachedOf, typename Found, typename Answer>
ORVANEL_BOUND_STEP Answer FourAtATimeDownFrom(BoundRecords records, int first, int last, ReachedOf reachedOf,
                                              Found found, Answer none)
{
    int top = last;
    for (; top - (RecordsAtOnce - 1) >= first; top -= RecordsAtOnce)
        if (const unsigned reached = reachedOf(AllFourDownFrom(records, top)))
            return found(top, reached);
    if (top >= first)
        if (const unsigned reached = reachedOf(SomeOfFourDownFrom(records, first, top)))
            return found(top, reached);
    return none;
}

// The answer of a single query's scan from its mask: bit j for record top - j.
constexpr auto RecordFound = [](int top, unsigned reached) { return top - __builtin_ctz(reached); };

// The answer of a group's scan from its mask: bit 4j + k for query k with record top - j.
constexpr auto GroupFound = [](int top, unsigned reached) {
    static_assert(QueryGroupSize == 4 && RecordsAtOnce == 4, "sixteen bounds in one mask");
    const int j = __builtin_ctz(reached) / QueryGroupSize;
    return GroupCandidate{top - j, (reached >> (QueryGroupSize * j)) & ((1u << QueryGroupSize) - 1)};
};

}  // namespace
}  // namespace orvanel
