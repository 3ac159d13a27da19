// The plain bound kernels: for any processor, 64 records counted at a time
// by column in 64-bit words; and for x86-64 processors with the POPCNT
// instruction, 128 at a time in the SSE2 registers that every x86-64 processor
// has, with POPCNT for the records that may reach the minimum.

#include "engine/kernels/BoundColumns.h"

namespace orvanel {

namespace {

using WordLanes = LogicLanes<std::uint64_t>;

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
typedef std::uint64_t Sse2Word __attribute__((vector_size(16)));
using Sse2Lanes = LogicLanes<Sse2Word>;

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
