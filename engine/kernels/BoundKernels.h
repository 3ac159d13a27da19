#pragma once
// The kernels of the matching's overlap bound (engine/matching/OverlapBound.h
// says what the bound is): the bound of a query with many records, looking
// for the nearest record that reaches a minimum. Every build gives the answers
// of the plain bound, popcount(a & b) over the 1,024 bits plus the smaller of
// the two extras; they differ only in the instructions they use. Which one
// runs is the kernel table's choice (KernelTable.h). All of them count by
// column (BoundColumns.h).
//
// Threading: pure functions of what they are given.

#include <cstdint>

namespace orvanel {

inline constexpr int BoundBitCount = 1024;

struct alignas(64) EntryBits {
    std::uint64_t words[BoundBitCount / 64] = {};
};

// One picture's bits and extra.
struct BoundRecord {
    EntryBits bits;
    std::int32_t extra = 0;
};

// The records' bits again, column by column, for the kernels that count the
// bits a query shares with many records at once: in each block of
// `ColumnBlockRecords` records, column p holds bit p of every record of the
// block (record 512b + j in bit j of block b's column). A last column that
// stays empty pads a query's columns to a whole number of steps.
inline constexpr int ColumnBlockRecords = 512;
inline constexpr int EmptyColumn = BoundBitCount;

struct alignas(64) BitColumn {
    std::uint64_t words[ColumnBlockRecords / 64] = {};
};

struct ColumnBlock {
    BitColumn columns[BoundBitCount + 1];
};

// The records of a search: the bits in one array, the extras in another, and
// the same bits by column.
struct BoundRecords {
    const EntryBits* bits = nullptr;
    const std::int32_t* extras = nullptr;
    const ColumnBlock* columns = nullptr;
};

// Several queries against one stretch of records, each record read once for
// all of them. A query slot with nothing to find holds an empty record, whose
// bound with any record is 0.
inline constexpr int QueryGroupSize = 4;

struct GroupCandidate {
    int index = -1;        // -1 when no record reaches the minimum
    unsigned reached = 0;  // bit k set when the bound with queries[k] reaches it there
};

struct BoundKernels {
    // The highest index i in [first, last] whose record's bound with `query`
    // reaches `minimum` (at least 1), or -1 when there is none.
    int (*findCandidate)(BoundRecords records, int first, int last, const BoundRecord& query, int minimum);
    // The highest index i in [first, last] at which the bound of record i with
    // at least one of the `QueryGroupSize` queries reaches `minimum` (1 to
    // 1024), with the queries that reach it there.
    GroupCandidate (*findGroupCandidate)(BoundRecords records, int first, int last, const BoundRecord* const* queries,
                                         int minimum);
};

// Plain C++ for any processor: 64 records at a time.
BoundKernels ScalarBoundKernels();

#if defined(__x86_64__)
BoundKernels PopcntBoundKernels();  // SSE2, 128 records at a time, with POPCNT for the records that reach
BoundKernels Avx2BoundKernels();    // AVX2, 256 records at a time
BoundKernels Avx512BoundKernels();  // AVX-512, 512 records at a time
#endif
#if defined(__aarch64__)
BoundKernels NeonBoundKernels();  // Advanced SIMD, 128 records at a time
#endif

}  // namespace orvanel
