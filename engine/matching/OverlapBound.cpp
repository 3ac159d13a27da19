#include "engine/matching/OverlapBound.h"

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

int Bound(const BoundRecordList& records, int i, const BoundRecord& query)
{
    return SharedBits(records.Bits()[i], query.bits, BoundBitCount / 64) + std::min(records.Extras()[i], query.extra);
}

int ScalarFindCandidateDownFrom(const BoundRecordList& records, int first, int last, const BoundRecord& query,
                                int minimum)
{
    for (int i = last; i >= first; --i)
        if (Bound(records, i, query) >= minimum)
            return i;
    return -1;
}

GroupCandidate ScalarFindGroupCandidateDownFrom(const BoundRecordList& records, int first, int last,
                                                const BoundRecord* const* queries, int minimum)
{
    for (int i = last; i >= first; --i) {
        unsigned reached = 0;
        for (int k = 0; k < QueryGroupSize; ++k)
            reached |= unsigned{Bound(records, i, *queries[k]) >= minimum} << k;
        if (reached)
            return {i, reached};
    }
    return {};
}

#if defined(__x86_64__)
#define ORVANEL_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vpopcntdq,avx512vnni")))

// A set of bits in two registers.
struct LoadedBits {
    __m512i low, high;
};

ORVANEL_AVX512 inline LoadedBits Load(const EntryBits& bits)
{
    return {_mm512_load_si512(bits.words), _mm512_load_si512(bits.words + 8)};
}

// The bits two sets share, in 16 parts of 32 bits: part j counts bits 32j to
// 32j + 31 of either half, so it is at most 64.
ORVANEL_AVX512 inline __m512i SharedParts(const LoadedBits& a, const LoadedBits& b)
{
    return _mm512_add_epi32(_mm512_popcnt_epi32(_mm512_and_si512(a.low, b.low)),
                            _mm512_popcnt_epi32(_mm512_and_si512(a.high, b.high)));
}

// Four counts' parts, which fit a byte each, packed into bytes and summed four
// at a time: 32-bit element 4 * lane + k holds the sum of count k's parts in
// 128-bit lane `lane`.
ORVANEL_AVX512 inline __m512i LaneSumsOfFour(__m512i parts0, __m512i parts1, __m512i parts2, __m512i parts3)
{
    const __m512i bytes = _mm512_packus_epi16(_mm512_packus_epi32(parts0, parts1), _mm512_packus_epi32(parts2, parts3));
    return _mm512_dpbusd_epi32(_mm512_setzero_si512(), bytes, _mm512_set1_epi8(1));
}

// The four counts of LaneSumsOfFour: the sums of its four lanes. (The masked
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
// like a transpose: 128-bit lane j holds the four counts of laneSums[j].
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

// Records are taken four at a time, from `top` down: element j of what is
// worked out for them is record top - j's. Below `first` an empty record with
// no extra stands in: its bound with any query is 0, below every minimum.
constexpr int RecordsAtOnce = 4;

struct FourRecords {
    const EntryBits* bits[RecordsAtOnce];
    __m128i extras;  // of records top - 3 to top, in that order
};

ORVANEL_AVX512 inline FourRecords AllFourDownFrom(const BoundRecordList& records, int top)
{
    const EntryBits* bits = records.Bits() + top;
    return {{bits, bits - 1, bits - 2, bits - 3},
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(records.Extras() + top - (RecordsAtOnce - 1)))};
}

ORVANEL_AVX512 inline FourRecords SomeOfFourDownFrom(const BoundRecordList& records, int first, int top)
{
    static const EntryBits absent{};
    FourRecords four;
    std::int32_t extras[RecordsAtOnce];
    for (int j = 0; j < RecordsAtOnce; ++j) {
        const bool there = top - j >= first;
        four.bits[j] = there ? &records.Bits()[top - j] : &absent;
        extras[RecordsAtOnce - 1 - j] = there ? records.Extras()[top - j] : 0;
    }
    four.extras = _mm_loadu_si128(reinterpret_cast<const __m128i*>(extras));
    return four;
}

// Goes down [first, last] four records at a time until `reachedOf` finds one
// that reaches the minimum; what it gives is a bit mask, whose lowest bit
// `found` turns into the answer.
template <typename ReachedOf, typename Found, typename Answer>
ORVANEL_AVX512 inline Answer FourAtATimeDownFrom(const BoundRecordList& records, int first, int last,
                                                 ReachedOf reachedOf, Found found, Answer none)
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

// One query against four records at once. A bound reaches the minimum where
// the shared bits reach the minimum less the smaller extra, that is the larger
// of the minimum less either extra.
ORVANEL_AVX512 int Avx512FindCandidateDownFrom(const BoundRecordList& records, int first, int last,
                                               const BoundRecord& query, int minimum)
{
    const LoadedBits q = Load(query.bits);
    const __m128i minimums = _mm_set1_epi32(minimum);
    const __m128i queryThresholds = _mm_set1_epi32(minimum - query.extra);
    const auto reachedOf = [&](const FourRecords& four) ORVANEL_AVX512 {
        const __m128i totals =
            TotalsOfFour(LaneSumsOfFour(SharedParts(Load(*four.bits[0]), q), SharedParts(Load(*four.bits[1]), q),
                                        SharedParts(Load(*four.bits[2]), q), SharedParts(Load(*four.bits[3]), q)));
        const __m128i extras = _mm_shuffle_epi32(four.extras, 0x1B);  // element j for record top - j
        return unsigned{_mm_cmpge_epi32_mask(totals, _mm_max_epi32(queryThresholds, _mm_sub_epi32(minimums, extras)))};
    };
    return FourAtATimeDownFrom(
        records, first, last, reachedOf, [](int top, unsigned reached) { return top - std::countr_zero(reached); }, -1);
}

// Four queries against four records at once: each record read once for the
// four queries, and the sixteen bounds compared in one go. Bit 4j + k of the
// comparison is query k's with record top - j.
ORVANEL_AVX512 GroupCandidate Avx512FindGroupCandidateDownFrom(const BoundRecordList& records, int first, int last,
                                                               const BoundRecord* const* queries, int minimum)
{
    static_assert(QueryGroupSize == 4 && RecordsAtOnce == 4, "sixteen bounds in one register");
    const LoadedBits q0 = Load(queries[0]->bits), q1 = Load(queries[1]->bits), q2 = Load(queries[2]->bits),
                     q3 = Load(queries[3]->bits);
    const __m512i minimums = _mm512_set1_epi32(minimum);
    const int t0 = minimum - queries[0]->extra, t1 = minimum - queries[1]->extra, t2 = minimum - queries[2]->extra,
              t3 = minimum - queries[3]->extra;
    const __m512i queryThresholds = _mm512_setr_epi32(t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3);
    // Element 4j + k takes the extra of record top - j, which FourRecords keeps in element 3 - j.
    const __m512i spread = _mm512_setr_epi32(3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
    const auto laneSums = [&](const EntryBits& record) ORVANEL_AVX512 {
        const LoadedBits r = Load(record);
        return LaneSumsOfFour(SharedParts(r, q0), SharedParts(r, q1), SharedParts(r, q2), SharedParts(r, q3));
    };
    const auto reachedOf = [&](const FourRecords& four) ORVANEL_AVX512 {
        const __m512i totals = TotalsOfFourByFour(laneSums(*four.bits[0]), laneSums(*four.bits[1]),
                                                  laneSums(*four.bits[2]), laneSums(*four.bits[3]));
        const __m512i extras =
            _mm512_maskz_permutexvar_epi32(0xFFFF, spread, _mm512_inserti32x4(_mm512_setzero_si512(), four.extras, 0));
        const __m512i thresholds = _mm512_maskz_max_epi32(0xFFFF, queryThresholds, _mm512_sub_epi32(minimums, extras));
        return unsigned{_mm512_cmpge_epi32_mask(totals, thresholds)};
    };
    const auto found = [](int top, unsigned reached) {
        const int j = std::countr_zero(reached) / QueryGroupSize;
        return GroupCandidate{top - j, (reached >> (QueryGroupSize * j)) & ((1u << QueryGroupSize) - 1)};
    };
    return FourAtATimeDownFrom(records, first, last, reachedOf, found, GroupCandidate{});
}
#endif

const OverlapKernels& ChosenKernels()
{
    static const OverlapKernels chosen = VectorOverlapKernels().value_or(ScalarOverlapKernels());
    return chosen;
}

}  // namespace

EntryLayout::EntryLayout() : EntryLayout(CoarseFirstOrder()) {}

EntryLayout::EntryLayout(std::span<const std::uint32_t> frequencies) : EntryLayout(MostFrequentFirstOrder(frequencies))
{
}

EntryLayout::EntryLayout(std::span<const std::uint16_t> entriesByRank) : ranks_(SignatureEntryCount)
{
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
}

void BoundRecordList::Add(const BoundRecord& record)
{
    bits_.push_back(record.bits);
    extras_.push_back(record.extra);
}

void BoundRecordList::Set(int i, const BoundRecord& record)
{
    bits_[i] = record.bits;
    extras_[i] = record.extra;
}

int OverlapBound(const BoundRecord& a, const BoundRecord& b)
{
    return SharedBits(a.bits, b.bits, BoundBitCount / 64) + std::min(a.extra, b.extra);
}

int DenseOverlap(const EntryBits& a, const EntryBits& b)
{
    return SharedBits(a, b, DenseEntryCount / 64);
}

int FindCandidateDownFrom(const BoundRecordList& records, int first, int last, const BoundRecord& query, int minimum)
{
    return ChosenKernels().findCandidate(records, first, last, query, minimum);
}

GroupCandidate FindGroupCandidateDownFrom(const BoundRecordList& records, int first, int last,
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
