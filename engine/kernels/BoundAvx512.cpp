// The bound kernels in AVX-512, by row: one 512-bit AND and VPOPCNTD per half
// of a record, the parts of four bounds summed with one VPDPBUSD, four
// records at a time. With a popcount this wide a record costs a handful of
// instructions, fewer than the column count of the other kernels.
#define ORVANEL_BOUND_TARGET "avx512f,avx512bw,avx512vl,avx512vpopcntdq,avx512vnni"

#include "engine/kernels/BoundKernels.h"

#include <immintrin.h>

#define ORVANEL_BOUND_STEP __attribute__((target(ORVANEL_BOUND_TARGET), always_inline)) inline
#define ORVANEL_BOUND_LAMBDA __attribute__((target(ORVANEL_BOUND_TARGET)))

namespace orvanel {

namespace {

// Records are taken four at a time, from `top` down: element j of what is
// worked out for them is record top - j's. Below `first` an empty record with
// no extra stands in: its bound with any query is 0, below every minimum.
constexpr int RecordsAtOnce = 4;

struct FourRecords {
    const EntryBits* bits[RecordsAtOnce];
    __m128i extras;  // of records top - 3 to top, in that order
};

ORVANEL_BOUND_STEP FourRecords AllFourDownFrom(BoundRecords records, int top)
{
    const EntryBits* bits = records.bits + top;
    return {{bits, bits - 1, bits - 2, bits - 3},
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(records.extras + top - (RecordsAtOnce - 1)))};
}

ORVANEL_BOUND_STEP FourRecords SomeOfFourDownFrom(BoundRecords records, int first, int top)
{
    static const EntryBits absent{};
    FourRecords four;
    std::int32_t extras[RecordsAtOnce];
    for (int j = 0; j < RecordsAtOnce; ++j) {
        const bool there = top - j >= first;
        four.bits[j] = there ? &records.bits[top - j] : &absent;
        extras[RecordsAtOnce - 1 - j] = there ? records.extras[top - j] : 0;
    }
    four.extras = _mm_loadu_si128(reinterpret_cast<const __m128i*>(extras));
    return four;
}

// Goes down [first, last] four records at a time until `reachedOf` finds one
// that reaches the minimum; what it gives is a bit mask, whose lowest bit
// `found` turns into the answer.
template <typename ReachedOf, typename Found, typename Answer>
ORVANEL_BOUND_STEP Answer FourAtATimeDownFrom(BoundRecords records, int first, int last, ReachedOf reachedOf,
                                              Found found, Answer none)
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

// The answer of a single query's scan from its mask: bit j for record top - j.
constexpr auto RecordFound = [](int top, unsigned reached) { return top - __builtin_ctz(reached); };

// The answer of a group's scan from its mask: bit 4j + k for query k with record top - j.
constexpr auto GroupFound = [](int top, unsigned reached) {
    static_assert(QueryGroupSize == 4 && RecordsAtOnce == 4, "sixteen bounds in one mask");
    const int j = __builtin_ctz(reached) / QueryGroupSize;
    return GroupCandidate{top - j, (reached >> (QueryGroupSize * j)) & ((1u << QueryGroupSize) - 1)};
};

// A set of bits in two registers.
struct LoadedBits {
    __m512i low, high;
};

ORVANEL_BOUND_STEP LoadedBits Load(const EntryBits& bits)
{
    return {_mm512_load_si512(bits.words), _mm512_load_si512(bits.words + 8)};
}

// The bits two sets share, in 16 parts of 32 bits: part j counts bits 32j to
// 32j + 31 of either half, so it is at most 64.
ORVANEL_BOUND_STEP __m512i SharedParts(const LoadedBits& a, const LoadedBits& b)
{
    return _mm512_add_epi32(_mm512_popcnt_epi32(_mm512_and_si512(a.low, b.low)),
                            _mm512_popcnt_epi32(_mm512_and_si512(a.high, b.high)));
}

// Four counts' parts, which fit a byte each, packed into bytes and summed four
// at a time: 32-bit element 4 * lane + k holds the sum of count k's parts in
// 128-bit lane `lane`.
ORVANEL_BOUND_STEP __m512i LaneSumsOfFour(__m512i parts0, __m512i parts1, __m512i parts2, __m512i parts3)
{
    const __m512i bytes = _mm512_packus_epi16(_mm512_packus_epi32(parts0, parts1), _mm512_packus_epi32(parts2, parts3));
    return _mm512_dpbusd_epi32(_mm512_setzero_si512(), bytes, _mm512_set1_epi8(1));
}

// The four counts of LaneSumsOfFour: the sums of its four lanes. (The masked
// forms below spell out every element, which keeps GCC 12 from warning about
// the undefined ones of the plain forms.)
ORVANEL_BOUND_STEP __m128i TotalsOfFour(__m512i laneSums)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i halves = _mm256_add_epi32(_mm512_mask_extracti64x4_epi64(zero, 0xFF, laneSums, 0),
                                            _mm512_mask_extracti64x4_epi64(zero, 0xFF, laneSums, 1));
    return _mm_add_epi32(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
}

// The totals of four LaneSumsOfFour at once, the lanes added across the four
// like a transpose: 128-bit lane j holds the four counts of laneSums[j].
ORVANEL_BOUND_STEP __m512i TotalsOfFourByFour(__m512i laneSums0, __m512i laneSums1, __m512i laneSums2,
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

// One query against four records at once. A bound reaches the minimum where
// the shared bits reach the minimum less the smaller extra, that is the larger
// of the minimum less either extra.
__attribute__((target(ORVANEL_BOUND_TARGET))) int Avx512FindCandidate(BoundRecords records, int first, int last,
                                                                      const BoundRecord& query, int minimum)
{
    const LoadedBits q = Load(query.bits);
    const __m128i minimums = _mm_set1_epi32(minimum);
    const __m128i queryThresholds = _mm_set1_epi32(minimum - query.extra);
    const auto reachedOf = [&](const FourRecords& four) ORVANEL_BOUND_LAMBDA {
        const __m128i totals =
            TotalsOfFour(LaneSumsOfFour(SharedParts(Load(*four.bits[0]), q), SharedParts(Load(*four.bits[1]), q),
                                        SharedParts(Load(*four.bits[2]), q), SharedParts(Load(*four.bits[3]), q)));
        const __m128i extras = _mm_shuffle_epi32(four.extras, 0x1B);  // element j for record top - j
        return unsigned{_mm_cmpge_epi32_mask(totals, _mm_max_epi32(queryThresholds, _mm_sub_epi32(minimums, extras)))};
    };
    return FourAtATimeDownFrom(records, first, last, reachedOf, RecordFound, -1);
}

// Four queries against four records at once: each record read once for the
// four queries, and the sixteen bounds compared in one go. Bit 4j + k of the
// comparison is query k's with record top - j.
__attribute__((target(ORVANEL_BOUND_TARGET))) GroupCandidate
Avx512FindGroupCandidate(BoundRecords records, int first, int last, const BoundRecord* const* queries, int minimum)
{
    const LoadedBits q0 = Load(queries[0]->bits), q1 = Load(queries[1]->bits), q2 = Load(queries[2]->bits),
                     q3 = Load(queries[3]->bits);
    const __m512i minimums = _mm512_set1_epi32(minimum);
    const int t0 = minimum - queries[0]->extra, t1 = minimum - queries[1]->extra, t2 = minimum - queries[2]->extra,
              t3 = minimum - queries[3]->extra;
    const __m512i queryThresholds = _mm512_setr_epi32(t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3);
    // Element 4j + k takes the extra of record top - j, which FourRecords keeps in element 3 - j.
    const __m512i spread = _mm512_setr_epi32(3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
    const auto laneSums = [&](const EntryBits& record) ORVANEL_BOUND_LAMBDA {
        const LoadedBits r = Load(record);
        return LaneSumsOfFour(SharedParts(r, q0), SharedParts(r, q1), SharedParts(r, q2), SharedParts(r, q3));
    };
    const auto reachedOf = [&](const FourRecords& four) ORVANEL_BOUND_LAMBDA {
        const __m512i totals = TotalsOfFourByFour(laneSums(*four.bits[0]), laneSums(*four.bits[1]),
                                                  laneSums(*four.bits[2]), laneSums(*four.bits[3]));
        const __m512i extras =
            _mm512_maskz_permutexvar_epi32(0xFFFF, spread, _mm512_inserti32x4(_mm512_setzero_si512(), four.extras, 0));
        const __m512i thresholds = _mm512_maskz_max_epi32(0xFFFF, queryThresholds, _mm512_sub_epi32(minimums, extras));
        return unsigned{_mm512_cmpge_epi32_mask(totals, thresholds)};
    };
    return FourAtATimeDownFrom(records, first, last, reachedOf, GroupFound, GroupCandidate{});
}

}  // namespace

BoundKernels Avx512BoundKernels()
{
    return {Avx512FindCandidate, Avx512FindGroupCandidate};
}

}  // namespace orvanel
