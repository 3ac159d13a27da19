// The bound kernels in AVX2: 256 records counted at a time by column.
#define ORVANEL_BOUND_TARGET "avx2,popcnt"

#include "engine/kernels/BoundColumns.h"

namespace orvanel {

namespace {

// Instantiates the shared column search for a 32-byte word, so a 512-record block is taken in two
// parts, and returns the two resulting functions as pointers.
typedef std::uint64_t Avx2Word __attribute__((vector_size(32)));
using Avx2Lanes = LogicLanes<Avx2Word>;

// The target has to match that of the always_inline steps in BoundColumns.h, or the compiler
// refuses to inline them here.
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

// Has no target attribute itself: only calls through the returned pointers need AVX2 and POPCNT.
BoundKernels Avx2BoundKernels()
{
    return {Avx2FindCandidate, Avx2FindGroupCandidate};
}

}  // namespace orvanel
