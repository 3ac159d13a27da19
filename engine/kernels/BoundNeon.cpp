// The bound kernels for arm64: 128 records counted at a time by column in the
// Advanced SIMD registers.

#include "engine/kernels/BoundColumns.h"

namespace orvanel {

namespace {

typedef std::uint64_t NeonWord __attribute__((vector_size(16)));
using NeonLanes = LogicLanes<NeonWord>;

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
