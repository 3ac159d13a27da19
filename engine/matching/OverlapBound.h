#pragma once
// A cheap upper bound on the number of signature entries two pictures share.
//
// Unrelated pictures share about a quarter of their entries, and most of those
// are the few hundred entries (coarse coefficients) that most pictures have.
// So each picture keeps one bit for each of the `DenseEntryCount` most frequent
// entries, where the overlap is counted exactly with a popcount, and for every
// other entry only a 4-bit count of its group: two pictures cannot share more
// entries of a group than the smaller of their two counts. The sum is never
// below the true overlap, and for unrelated pictures it stays far below the
// 100 that a pair needs, so almost every earlier picture is passed over
// without counting.
//
// Threading: plain values and pure functions.

#include "Signature.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvanel {

inline constexpr int DenseEntryCount = 512;   // entries with a bit of their own
inline constexpr int EntryGroupCount = 128;   // groups sharing the other entries
inline constexpr int MaximumGroupCount = 15;  // what a 4-bit count holds

// Where each of the SignatureEntryCount entries goes: its dense bit, or its group.
class EntryLayout {
public:
    // Without statistics: the coarse coefficients, which most pictures hold, first.
    EntryLayout();
    // The `frequencies` (one per entry) in descending order, ties by entry.
    explicit EntryLayout(std::span<const std::uint32_t> frequencies);

    // Below DenseEntryCount: the entry's dense bit; otherwise DenseEntryCount plus its group.
    std::uint16_t Slot(std::uint16_t entry) const { return slots_[entry]; }

private:
    void AssignInOrder(std::span<const std::uint16_t> entriesByRank);
    std::vector<std::uint16_t> slots_;
};

struct alignas(64) BoundRecord {
    std::uint64_t dense[DenseEntryCount / 64] = {};
    std::uint8_t groupCounts[EntryGroupCount / 2] = {};  // group 2k in the low 4 bits, 2k + 1 in the high
};

// The record of a picture with these entries. When a group holds more entries
// than 4 bits count, the record is the unbounded one instead.
BoundRecord MakeBoundRecord(std::span<const std::uint16_t> entries, const EntryLayout& layout);

// A record whose bound with any other record is at least that record's size,
// so it never passes over a picture.
BoundRecord UnboundedRecord();

bool IsUnbounded(const BoundRecord& record);

// The bound for two records.
int OverlapBound(const BoundRecord& a, const BoundRecord& b);

// The entries whose dense bits two records share: exactly the dense entries
// their pictures share, unless one of them is unbounded.
int DenseOverlap(const BoundRecord& a, const BoundRecord& b);

// The highest index i in [first, last] whose record's bound with `query`
// reaches `minimum`, or -1 when there is none. Uses the widest vector unit the
// processor has; the result is always that of OverlapBound.
int FindCandidateDownFrom(const BoundRecord* records, int first, int last, const BoundRecord& query, int minimum);

// Several queries against one stretch of records, each record read once for
// all of them. A query slot with nothing to find holds a zero record, whose
// bound with any record is 0.
inline constexpr int QueryGroupSize = 4;

struct GroupCandidate {
    int index = -1;        // -1 when no record reaches the minimum
    unsigned reached = 0;  // bit k set when the bound with queries[k] reaches it there
};

// The highest index i in [first, last] at which the bound of record i with at
// least one of the `QueryGroupSize` queries reaches `minimum` (at most 1024),
// with the queries that reach it there.
GroupCandidate FindGroupCandidateDownFrom(const BoundRecord* records, int first, int last,
                                          const BoundRecord* const* queries, int minimum);

// The two kernels behind the searches above. The searches use the vector ones
// where the processor has them and the plain ones elsewhere; both kinds must
// give the answers of OverlapBound, which tests check for each kind directly.
struct OverlapKernels {
    int (*findCandidate)(const BoundRecord*, int, int, const BoundRecord&, int);
    GroupCandidate (*findGroupCandidate)(const BoundRecord*, int, int, const BoundRecord* const*, int);
};
OverlapKernels ScalarOverlapKernels();
// No value on a processor without the vector instructions they need.
std::optional<OverlapKernels> VectorOverlapKernels();

}  // namespace orvanel
