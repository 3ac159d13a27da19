#pragma once
// A cheap upper bound on the number of signature entries two pictures share.
//
// Each picture keeps its entries as a set of 1,024 bits. The 512 most frequent
// entries have a bit each; the others share the remaining 512 bits in turn,
// and an entry that finds its bit already set is only counted, as an extra.
// Two pictures cannot share more entries than the bits both have set plus the
// smaller of their extras: a shared bit stands for at most one shared entry
// more than the extras pay for.
//
// Unrelated pictures share about a tenth of their entries, most of them among
// the few hundred coarse coefficients that most pictures have, which the
// dense bits count exactly. For them the bound stays far below the 100 that a
// pair needs (42 at the median on the benchmark crops), so almost every
// earlier picture is passed over without counting.
//
// Threading: plain values and pure functions.

#include "engine/kernels/BoundKernels.h"
#include "engine/signature/Signature.h"

#include <cstdint>
#include <span>
#include <vector>

namespace orvanel {

inline constexpr int DenseEntryCount = 512;  // entries with a bit of their own, the first

// Which entries are the frequent ones.
class EntryLayout {
public:
    // Without statistics: the coarse coefficients, which most pictures hold, first.
    EntryLayout();
    // The `frequencies` (one per entry) in descending order, ties by entry.
    explicit EntryLayout(std::span<const std::uint32_t> frequencies);

    // The entry's place in that order: 0 for the most frequent.
    int Rank(std::uint16_t entry) const { return ranks_[entry]; }
    bool IsDense(std::uint16_t entry) const { return Rank(entry) < DenseEntryCount; }

private:
    explicit EntryLayout(std::span<const std::uint16_t> entriesByRank);
    std::vector<std::uint16_t> ranks_;
};

BoundRecord MakeBoundRecord(std::span<const std::uint16_t> entries, const EntryLayout& layout);

// The records of the pictures of a search: the bits in one array, the extras
// in another, and the bits again by column, which the kernels go through
// (see BoundRecords).
class BoundRecordList {
public:
    int Size() const { return static_cast<int>(bits_.size()); }
    void Reserve(int count);
    void Add(const BoundRecord& record);
    void Set(int i, const BoundRecord& record);
    BoundRecord operator[](int i) const { return {bits_[i], extras_[i]}; }
    BoundRecords View() const { return {bits_.data(), extras_.data(), columns_.data()}; }

private:
    // Sets or clears record i's bits in the columns.
    void MarkColumns(int i, const EntryBits& bits, bool set);

    std::vector<EntryBits> bits_;
    std::vector<std::int32_t> extras_;
    std::vector<ColumnBlock> columns_;
};

int OverlapBound(const BoundRecord& a, const BoundRecord& b);

// The entries whose dense bits two records share: exactly the dense entries
// their pictures share.
int DenseOverlap(const EntryBits& a, const EntryBits& b);

// The highest index i in [first, last] whose record's bound with `query`
// reaches `minimum` (at least 1), or -1 when there is none, with the kernels
// the program runs with; the result is always that of OverlapBound.
int FindCandidateDownFrom(const BoundRecordList& records, int first, int last, const BoundRecord& query, int minimum);

// The highest index i in [first, last] at which the bound of record i with at
// least one of the `QueryGroupSize` queries reaches `minimum` (1 to 1024),
// with the queries that reach it there (see BoundKernels).
GroupCandidate FindGroupCandidateDownFrom(const BoundRecordList& records, int first, int last,
                                          const BoundRecord* const* queries, int minimum);

}  // namespace orvanel
