#include "OverlapBound.h"

#include <algorithm>
#include <bit>
#include <numeric>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvanel {

namespace {

// 0 for index 0, then 1, 2, 3, ... for the Haar levels 1, 2-3, 4-7, ...
int Level(int index)
{
    return std::bit_width(static_cast<unsigned>(index));
}

int ScalarFindCandidateDownFrom(const BoundRecord* records, int first, int last, const BoundRecord& query, int minimum)
{
    for (int i = last; i >= first; --i)
        if (OverlapBound(records[i], query) >= minimum)
            return i;
    return -1;
}

GroupCandidate ScalarFindGroupCandidateDownFrom(const BoundRecord* records, int first, int last,
                                                const BoundRecord* const* queries, int minimum)
{
    for (int i = last; i >= first; --i) {
        unsigned reached = 0;
        for (int k = 0; k < QueryGroupSize; ++k)
            reached |= unsigned{OverlapBound(records[i], *queries[k]) >= minimum} << k;
        if (reached)
            return {i, reached};
    }
    return {};
}

#if defined(__x86_64__)
__attribute__((target("avx512f,avx2"))) long long SumOfLanes(__m512i lanes)
{
    // The masked extracts spell out every lane, which keeps GCC 12 from
    // warning about the undefined ones of the plain forms.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_add_epi64(_mm512_mask_extracti64x4_epi64(zero, 0xFF, lanes, 0),
                                          _mm512_mask_extracti64x4_epi64(zero, 0xFF, lanes, 1));
    const __m128i quarter = _mm_add_epi64(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    return _mm_cvtsi128_si64(quarter) + _mm_extract_epi64(quarter, 1);
}

// Eight 64-bit lanes of dense bits and 128 4-bit counts fit one 512-bit
// register each: one AND and popcount, two minimums and one sum of bytes.
__attribute__((target("avx512f,avx512bw,avx512vpopcntdq,avx2"))) int
Avx512FindCandidateDownFrom(const BoundRecord* records, int first, int last, const BoundRecord& query, int minimum)
{
    const __m512i lowNibbles = _mm512_set1_epi8(0x0F);
    const __m512i queryDense = _mm512_load_si512(query.dense);
    const __m512i queryCounts = _mm512_load_si512(query.groupCounts);
    const __m512i queryLow = _mm512_and_si512(queryCounts, lowNibbles);
    const __m512i queryHigh = _mm512_and_si512(_mm512_srli_epi16(queryCounts, 4), lowNibbles);
    const __m512i zero = _mm512_setzero_si512();
    for (int i = last; i >= first; --i) {
        const __m512i dense = _mm512_load_si512(records[i].dense);
        const __m512i counts = _mm512_load_si512(records[i].groupCounts);
        const __m512i low = _mm512_min_epu8(_mm512_and_si512(counts, lowNibbles), queryLow);
        const __m512i high = _mm512_min_epu8(_mm512_and_si512(_mm512_srli_epi16(counts, 4), lowNibbles), queryHigh);
        const __m512i sum = _mm512_add_epi64(_mm512_popcnt_epi64(_mm512_and_si512(dense, queryDense)),
                                             _mm512_sad_epu8(_mm512_add_epi8(low, high), zero));
        if (SumOfLanes(sum) >= minimum)
            return i;
    }
    return -1;
}

// The per-lane sums stay below 2^16 and a whole bound below 2,500, so the four
// queries' bounds travel in the four 16-bit fields of one sum: one reduction
// for all of them. Adding 0x8000 - minimum to each field sets its top bit
// exactly when the bound reaches the minimum.
__attribute__((target("avx512f,avx512bw,avx512vpopcntdq,avx2"))) GroupCandidate
Avx512FindGroupCandidateDownFrom(const BoundRecord* records, int first, int last, const BoundRecord* const* queries,
                                 int minimum)
{
    static_assert(QueryGroupSize == 4, "four 16-bit fields in one 64-bit sum");
    const __m512i lowNibbles = _mm512_set1_epi8(0x0F);
    const __m512i zero = _mm512_setzero_si512();
    __m512i queryDense[QueryGroupSize], queryLow[QueryGroupSize], queryHigh[QueryGroupSize];
    for (int k = 0; k < QueryGroupSize; ++k) {
        queryDense[k] = _mm512_load_si512(queries[k]->dense);
        const __m512i counts = _mm512_load_si512(queries[k]->groupCounts);
        queryLow[k] = _mm512_and_si512(counts, lowNibbles);
        queryHigh[k] = _mm512_and_si512(_mm512_srli_epi16(counts, 4), lowNibbles);
    }
    const std::uint64_t bias = 0x0001000100010001ULL * static_cast<std::uint64_t>(0x8000 - minimum);
    constexpr std::uint64_t TopBits = 0x8000800080008000ULL;
    for (int i = last; i >= first; --i) {
        const __m512i dense = _mm512_load_si512(records[i].dense);
        const __m512i counts = _mm512_load_si512(records[i].groupCounts);
        const __m512i low = _mm512_and_si512(counts, lowNibbles);
        const __m512i high = _mm512_and_si512(_mm512_srli_epi16(counts, 4), lowNibbles);
        __m512i packed = zero;
        for (int k = 0; k < QueryGroupSize; ++k) {
            const __m512i bound = _mm512_add_epi64(
                _mm512_popcnt_epi64(_mm512_and_si512(dense, queryDense[k])),
                _mm512_sad_epu8(_mm512_add_epi8(_mm512_min_epu8(low, queryLow[k]), _mm512_min_epu8(high, queryHigh[k])),
                                zero));
            packed = _mm512_or_si512(packed, _mm512_maskz_slli_epi64(0xFF, bound, 16 * k));
        }
        const std::uint64_t reachedBits = (static_cast<std::uint64_t>(SumOfLanes(packed)) + bias) & TopBits;
        if (reachedBits) {
            unsigned reached = 0;
            for (int k = 0; k < QueryGroupSize; ++k)
                reached |= static_cast<unsigned>((reachedBits >> (16 * k + 15)) & 1) << k;
            return {i, reached};
        }
    }
    return {};
}
#endif

const OverlapKernels& ChosenKernels()
{
    static const OverlapKernels chosen = VectorOverlapKernels().value_or(ScalarOverlapKernels());
    return chosen;
}

}  // namespace

EntryLayout::EntryLayout()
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
    AssignInOrder(order);
}

EntryLayout::EntryLayout(std::span<const std::uint32_t> frequencies)
{
    std::vector<std::uint16_t> order(SignatureEntryCount);
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return frequencies[a] > frequencies[b]; });
    AssignInOrder(order);
}

void EntryLayout::AssignInOrder(std::span<const std::uint16_t> entriesByRank)
{
    slots_.assign(SignatureEntryCount, 0);
    for (int rank = 0; rank < SignatureEntryCount; ++rank) {
        // Dealing the rarer entries out in turn gives every group a like share of them.
        const int slot = rank < DenseEntryCount ? rank : DenseEntryCount + (rank - DenseEntryCount) % EntryGroupCount;
        slots_[entriesByRank[rank]] = static_cast<std::uint16_t>(slot);
    }
}

BoundRecord MakeBoundRecord(std::span<const std::uint16_t> entries, const EntryLayout& layout)
{
    BoundRecord record;
    int groupCounts[EntryGroupCount] = {};
    for (std::uint16_t entry : entries) {
        const int slot = layout.Slot(entry);
        if (slot < DenseEntryCount)
            record.dense[slot / 64] |= std::uint64_t{1} << (slot % 64);
        else if (++groupCounts[slot - DenseEntryCount] > MaximumGroupCount)
            return UnboundedRecord();
    }
    for (int g = 0; g < EntryGroupCount; g += 2)
        record.groupCounts[g / 2] = static_cast<std::uint8_t>(groupCounts[g] | groupCounts[g + 1] << 4);
    return record;
}

BoundRecord UnboundedRecord()
{
    BoundRecord record;
    std::fill(std::begin(record.dense), std::end(record.dense), ~std::uint64_t{0});
    std::fill(std::begin(record.groupCounts), std::end(record.groupCounts), std::uint8_t{0xFF});
    return record;
}

int OverlapBound(const BoundRecord& a, const BoundRecord& b)
{
    int bound = 0;
    for (int w = 0; w < DenseEntryCount / 64; ++w)
        bound += std::popcount(a.dense[w] & b.dense[w]);
    for (int k = 0; k < EntryGroupCount / 2; ++k) {
        bound += std::min(a.groupCounts[k] & 0x0F, b.groupCounts[k] & 0x0F);
        bound += std::min(a.groupCounts[k] >> 4, b.groupCounts[k] >> 4);
    }
    return bound;
}

int FindCandidateDownFrom(const BoundRecord* records, int first, int last, const BoundRecord& query, int minimum)
{
    return ChosenKernels().findCandidate(records, first, last, query, minimum);
}

GroupCandidate FindGroupCandidateDownFrom(const BoundRecord* records, int first, int last,
                                          const BoundRecord* const* queries, int minimum)
{
    return ChosenKernels().findGroupCandidate(records, first, last, queries, minimum);
}

OverlapKernels ScalarOverlapKernels()
{
    return {ScalarFindCandidateDownFrom, ScalarFindGroupCandidateDownFrom};
}

std::optional<OverlapKernels> VectorOverlapKernels()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vpopcntdq"))
        return OverlapKernels{Avx512FindCandidateDownFrom, Avx512FindGroupCandidateDownFrom};
#endif
    return std::nullopt;
}

}  // namespace orvanel
