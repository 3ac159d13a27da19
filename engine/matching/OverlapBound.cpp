/*
 * Turns a picture's signature entries into a small bit record and compares records to bound how
 * many entries two pictures can share. A layout first ranks the entries; the rank picks each
 * entry's bit, and collisions go into a counter. The list holds the bits both by record and by
 * column, and the two must change together. Records compare correctly only when made with the same
 * layout.
 */
#include "engine/matching/OverlapBound.h"

#include "engine/kernels/KernelTable.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace orvanel {

namespace {

// 0 for index 0, then 1, 2, 3, ... for the Haar levels 1, 2-3, 4-7, ...
int Level(int index)
{
    return std::bit_width(static_cast<unsigned>(index));
}

std::vector<std::uint16_t> CoarseFirstOrder()
{
    std::vector<std::uint16_t> order(SignatureEntryCount);
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    constexpr int PositionCount = SignatureSide * SignatureSide;
    const auto coarseness = [](std::uint16_t entry) {
        const int position = entry % PositionCount;
        return Level(position / SignatureSide) + Level(position % SignatureSide);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return coarseness(a) < coarseness(b); });
    return order;
}

std::vector<std::uint16_t> MostFrequentFirstOrder(std::span<const std::uint32_t> frequencies)
{
    std::vector<std::uint16_t> order(SignatureEntryCount);
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return frequencies[a] > frequencies[b]; });
    return order;
}

// The bit of the entry of `rank`: its own for the dense entries; the rarer
// ones are dealt out to the other bits in turn, which gives each of them a
// like share.
int BitOf(int rank)
{
    // Ranks 512 and 1024 both land on bit 512, and rank 1025 on bit 513.
    return rank < DenseEntryCount ? rank
                                  : DenseEntryCount + (rank - DenseEntryCount) % (BoundBitCount - DenseEntryCount);
}

int SharedBits(const EntryBits& a, const EntryBits& b, int wordCount)
{
    int shared = 0;
    for (int w = 0; w < wordCount; ++w)
        shared += std::popcount(a.words[w] & b.words[w]);
    return shared;
}

}  // namespace

EntryLayout::EntryLayout() : EntryLayout(CoarseFirstOrder()) {}

EntryLayout::EntryLayout(std::span<const std::uint32_t> frequencies) : EntryLayout(MostFrequentFirstOrder(frequencies))
{
}

EntryLayout::EntryLayout(std::span<const std::uint16_t> entriesByRank) : ranks_(SignatureEntryCount)
{
    // Inverts the list: if entriesByRank[0] is 37, ranks_[37] becomes 0.
    for (int rank = 0; rank < SignatureEntryCount; ++rank)
        ranks_[entriesByRank[rank]] = static_cast<std::uint16_t>(rank);
}

BoundRecord MakeBoundRecord(std::span<const std::uint16_t> entries, const EntryLayout& layout)
{
    BoundRecord record;
    for (std::uint16_t entry : entries) {
        const int bit = BitOf(layout.Rank(entry));
        std::uint64_t& word = record.bits.words[bit / 64];
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        // The bits set plus the extras equal the number of entries given, a repeated entry
        // included.
        if (word & mask)
            ++record.extra;
        else
            word |= mask;
    }
    return record;
}

void BoundRecordList::Reserve(int count)
{
    bits_.reserve(static_cast<std::size_t>(count));
    extras_.reserve(static_cast<std::size_t>(count));
    columns_.reserve(static_cast<std::size_t>((count + ColumnBlockRecords - 1) / ColumnBlockRecords));
}

void BoundRecordList::Add(const BoundRecord& record)
{
    // Checked before the push, as Size() counts bits_: a block opens for record 0 and again each
    // time the last one is full.
    if (Size() % ColumnBlockRecords == 0)
        columns_.emplace_back();
    bits_.push_back(record.bits);
    extras_.push_back(record.extra);
    MarkColumns(Size() - 1, record.bits, true);
}

void BoundRecordList::Set(int i, const BoundRecord& record)
{
    // The old bits must leave the columns while bits_ still holds them; afterwards nothing would
    // tell which ones to clear.
    MarkColumns(i, bits_[i], false);
    bits_[i] = record.bits;
    extras_[i] = record.extra;
    MarkColumns(i, record.bits, true);
}

void BoundRecordList::MarkColumns(int i, const EntryBits& bits, bool set)
{
    ColumnBlock& block = columns_[static_cast<std::size_t>(i / ColumnBlockRecords)];
    const int j = i % ColumnBlockRecords;
    const std::uint64_t mask = std::uint64_t{1} << (j % 64);
    for (int w = 0; w < BoundBitCount / 64; ++w) {
        // Visits the set bits alone, as word & (word - 1) drops the lowest one. Bit 3 of word 2
        // belongs to column 131, where record i has bit j of the block.
        for (std::uint64_t word = bits.words[w]; word != 0; word &= word - 1) {
            std::uint64_t& columnWord = block.columns[64 * w + std::countr_zero(word)].words[j / 64];
            columnWord = set ? columnWord | mask : columnWord & ~mask;
        }
    }
}

int OverlapBound(const BoundRecord& a, const BoundRecord& b)
{
    // Two pictures that both hold just ranks 512 and 1024 share one bit and have one extra each,
    // which gives 1 + 1 = 2.
    return SharedBits(a.bits, b.bits, BoundBitCount / 64) + std::min(a.extra, b.extra);
}

int DenseOverlap(const EntryBits& a, const EntryBits& b)
{
    // Stops after the dense words, since a later bit that two records share may stand for
    // different entries.
    return SharedBits(a, b, DenseEntryCount / 64);
}

int FindCandidateDownFrom(const BoundRecordList& records, int first, int last, const BoundRecord& query, int minimum)
{
    return Kernels().bound.findCandidate(records.View(), first, last, query, minimum);
}

GroupCandidate FindGroupCandidateDownFrom(const BoundRecordList& records, int first, int last,
                                          const BoundRecord* const* queries, int minimum)
{
    // A group with fewer queries fills its slots with empty records, whose bound of 0 stays below
    // a minimum of 1 or more.
    return Kernels().bound.findGroupCandidate(records.View(), first, last, queries, minimum);
}

}  // namespace orvanel
