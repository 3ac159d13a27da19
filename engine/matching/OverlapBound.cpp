#include "OverlapBound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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
#define ORVANEL_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vpopcntdq,avx512vnni")))

// A record in three registers: its dense bits, and its group counts as bytes,
// the even groups' in one and the odd groups' in the other.
struct LoadedRecord {
    __m512i dense, evenCounts, oddCounts;
};

ORVANEL_AVX512 inline LoadedRecord Load(const BoundRecord& record)
{
    const __m512i lowNibbles = _mm512_set1_epi8(0x0F);
    const __m512i counts = _mm512_load_si512(record.groupCounts);
    return {_mm512_load_si512(record.dense), _mm512_and_si512(counts, lowNibbles),
            _mm512_and_si512(_mm512_srli_epi16(counts, 4), lowNibbles)};
}

// The bound of two records in 16 parts of 32 bits: part j counts dense bits
// 32j to 32j + 31 and groups 8j to 8j + 7, so it is at most 32 + 8 * 15 = 152.
ORVANEL_AVX512 inline __m512i BoundParts(const LoadedRecord& a, const LoadedRecord& b)
{
    const __m512i groups =
        _mm512_add_epi8(_mm512_min_epu8(a.evenCounts, b.evenCounts), _mm512_min_epu8(a.oddCounts, b.oddCounts));
    return _mm512_dpbusd_epi32(_mm512_popcnt_epi32(_mm512_and_si512(a.dense, b.dense)), groups, _mm512_set1_epi8(1));
}

// Four bounds' parts, which fit a byte each, packed into bytes and summed four
// at a time: 32-bit element 4 * lane + k holds the sum of bound k's parts in
// 128-bit lane `lane`.
ORVANEL_AVX512 inline __m512i LaneSumsOfFour(__m512i parts0, __m512i parts1, __m512i parts2, __m512i parts3)
{
    const __m512i bytes = _mm512_packus_epi16(_mm512_packus_epi32(parts0, parts1), _mm512_packus_epi32(parts2, parts3));
    return _mm512_dpbusd_epi32(_mm512_setzero_si512(), bytes, _mm512_set1_epi8(1));
}

// The four bounds of LaneSumsOfFour: the sums of its four lanes. (The masked
// forms below spell out every element, which keeps GCC 12 from warning about
// the undefined ones of the plain forms.)
ORVANEL_AVX512 inline __m128i TotalsOfFour(__m512i laneSums)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i halves = _mm256_add_epi32(_mm512_mask_extracti64x4_epi64(zero, 0xFF, laneSums, 0),
                                            _mm512_mask_extracti64x4_epi64(zero, 0xFF, laneSums, 1));
    return _mm_add_epi32(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
}

// The totals of four LaneSumsOfFour at once, the lanes added across the four
// like a transpose: 128-bit lane j holds the four bounds of laneSums[j].
ORVANEL_AVX512 inline __m512i TotalsOfFourByFour(__m512i laneSums0, __m512i laneSums1, __m512i laneSums2,
                                                 __m512i laneSums3)
{
    // Lanes 0 + 2 and 1 + 3 of two inputs each, then the two halves of each input.
    const __m512i pairs01 = _mm512_add_epi32(_mm512_maskz_shuffle_i32x4(0xFFFF, laneSums0, laneSums1, 0x44),
                                             _mm512_maskz_shuffle_i32x4(0xFFFF, laneSums0, laneSums1, 0xEE));
    const __m512i pairs23 = _mm512_add_epi32(_mm512_maskz_shuffle_i32x4(0xFFFF, laneSums2, laneSums3, 0x44),
                                             _mm512_maskz_shuffle_i32x4(0xFFFF, laneSums2, laneSums3, 0xEE));
    return _mm512_add_epi32(_mm512_maskz_shuffle_i32x4(0xFFFF, pairs01, pairs23, 0x88),
                            _mm512_maskz_shuffle_i32x4(0xFFFF, pairs01, pairs23, 0xDD));
}

// Records are taken four at a time, from `top` down. Below `first` a zero
// record stands in: its bound with any query is 0, so it reaches a minimum only
// where the real record above it does too, and that one comes first.
constexpr int RecordsAtOnce = 4;

using FourRecords = std::array<const BoundRecord*, RecordsAtOnce>;

FourRecords RecordsDownFrom(const BoundRecord* records, int first, int top)
{
    static const BoundRecord absent{};
    FourRecords four;
    for (int j = 0; j < RecordsAtOnce; ++j)
        four[j] = top - j >= first ? &records[top - j] : &absent;
    return four;
}

// Bit j set when the bound of the j-th record with `query` reaches the minimum.
ORVANEL_AVX512 inline unsigned ReachedOfFour(const FourRecords& four, const LoadedRecord& query, __m128i minimums)
{
    const __m512i laneSums = LaneSumsOfFour(BoundParts(Load(*four[0]), query), BoundParts(Load(*four[1]), query),
                                            BoundParts(Load(*four[2]), query), BoundParts(Load(*four[3]), query));
    return _mm_cmpge_epi32_mask(TotalsOfFour(laneSums), minimums);
}

// One query against four records at once: the four bounds in one sum.
ORVANEL_AVX512 int Avx512FindCandidateDownFrom(const BoundRecord* records, int first, int last,
                                               const BoundRecord& query, int minimum)
{
    const LoadedRecord q = Load(query);
    const __m128i minimums = _mm_set1_epi32(minimum);
    for (int top = last; top >= first; top -= RecordsAtOnce) {
        if (const unsigned reached = ReachedOfFour(RecordsDownFrom(records, first, top), q, minimums))
            return top - std::countr_zero(reached);
    }
    return -1;
}

using FourQueries = std::array<LoadedRecord, QueryGroupSize>;

// The bounds of one record with four queries, in the form of LaneSumsOfFour.
ORVANEL_AVX512 inline __m512i GroupLaneSums(const BoundRecord& record, const FourQueries& queries)
{
    const LoadedRecord r = Load(record);
    return LaneSumsOfFour(BoundParts(r, queries[0]), BoundParts(r, queries[1]), BoundParts(r, queries[2]),
                          BoundParts(r, queries[3]));
}

// Four queries against four records at once: each record read once for the
// four queries, and the sixteen bounds compared in one go. Bit 4j + k of the
// comparison is query k's with the j-th record.
ORVANEL_AVX512 GroupCandidate Avx512FindGroupCandidateDownFrom(const BoundRecord* records, int first, int last,
                                                               const BoundRecord* const* queries, int minimum)
{
    static_assert(QueryGroupSize == 4 && RecordsAtOnce == 4, "sixteen bounds in one register");
    const FourQueries loaded{Load(*queries[0]), Load(*queries[1]), Load(*queries[2]), Load(*queries[3])};
    const __m512i minimums = _mm512_set1_epi32(minimum);
    for (int top = last; top >= first; top -= RecordsAtOnce) {
        const FourRecords four = RecordsDownFrom(records, first, top);
        const __m512i totals = TotalsOfFourByFour(GroupLaneSums(*four[0], loaded), GroupLaneSums(*four[1], loaded),
                                                  GroupLaneSums(*four[2], loaded), GroupLaneSums(*four[3], loaded));
        if (const unsigned reached = _mm512_cmpge_epi32_mask(totals, minimums)) {
            const int j = std::countr_zero(reached) / QueryGroupSize;
            return {top - j, (reached >> (QueryGroupSize * j)) & ((1u << QueryGroupSize) - 1)};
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

bool IsUnbounded(const BoundRecord& record)
{
    static const BoundRecord unbounded = UnboundedRecord();
    return std::memcmp(&record, &unbounded, sizeof record) == 0;
}

int DenseOverlap(const BoundRecord& a, const BoundRecord& b)
{
    int shared = 0;
    for (int w = 0; w < DenseEntryCount / 64; ++w)
        shared += std::popcount(a.dense[w] & b.dense[w]);
    return shared;
}

int OverlapBound(const BoundRecord& a, const BoundRecord& b)
{
    int bound = DenseOverlap(a, b);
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
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512vpopcntdq") && __builtin_cpu_supports("avx512vnni"))
        return OverlapKernels{Avx512FindCandidateDownFrom, Avx512FindGroupCandidateDownFrom};
#endif
    return std::nullopt;
}

}  // namespace orvanel
