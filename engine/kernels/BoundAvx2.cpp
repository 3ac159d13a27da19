// The bound kernels in AVX2, which has no popcount instruction: the bits two
// records share are counted a nibble at a time by a 16-entry look-up
// (VPSHUFB), which gives each byte's count, and the bytes summed with VPSADBW.
// The query's nibbles are split once ahead of the scan, and each record's
// high nibbles moved down once for all the queries of a group, so a shared
// nibble costs one AND and one look-up.
#define ORVANEL_BOUND_TARGET "avx2,popcnt"

#include "engine/kernels/BoundFourAtATime.h"

namespace orvanel {

namespace {

constexpr int Vectors = BoundBitCount / 256;

// A query's bits, each byte split into its low nibble and its high nibble
// moved down: the bits a record shares with it are, nibble by nibble, the
// record's low nibbles AND the first and its high nibbles (moved down) AND the
// second.
struct alignas(32) SplitQuery {
    __m256i low[Vectors], high[Vectors];
};

ORVANEL_BOUND_STEP __m256i LowNibbles()
{
    return _mm256_set1_epi8(0x0F);
}

// The bits of each nibble, 0 to 4, in both 128-bit lanes.
ORVANEL_BOUND_STEP __m256i NibbleCounts()
{
    return _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3,
                            4);
}

ORVANEL_BOUND_STEP SplitQuery Split(const EntryBits& query)
{
    SplitQuery split;
#pragma GCC unroll 4
    for (int v = 0; v < Vectors; ++v) {
        const __m256i bits = _mm256_load_si256(reinterpret_cast<const __m256i*>(query.words) + v);
        split.low[v] = _mm256_and_si256(bits, LowNibbles());
        split.high[v] = _mm256_and_si256(_mm256_srli_epi16(bits, 4), LowNibbles());
    }
    return split;
}

// A record's bits and the same moved down by a nibble (what a byte's high
// nibble meets in the look-up; the bits that come down from the next byte
// meet the query's cleared high nibble).
struct LoadedRecord {
    __m256i bits[Vectors], shifted[Vectors];
};

ORVANEL_BOUND_STEP LoadedRecord Load(const EntryBits& record)
{
    LoadedRecord loaded;
#pragma GCC unroll 4
    for (int v = 0; v < Vectors; ++v) {
        loaded.bits[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(record.words) + v);
        loaded.shifted[v] = _mm256_srli_epi16(loaded.bits[v], 4);
    }
    return loaded;
}

// The bits a record and a query share, by byte position summed over the
// four vectors: each byte at most 32.
ORVANEL_BOUND_STEP __m256i SharedByteCounts(const LoadedRecord& record, const SplitQuery& query)
{
    const __m256i counts = NibbleCounts();
    __m256i sum = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (int v = 0; v < Vectors; ++v) {
        const __m256i low = _mm256_shuffle_epi8(counts, _mm256_and_si256(record.bits[v], query.low[v]));
        const __m256i high = _mm256_shuffle_epi8(counts, _mm256_and_si256(record.shifted[v], query.high[v]));
        sum = _mm256_add_epi8(sum, _mm256_add_epi8(low, high));
    }
    return sum;
}

// The totals of four SharedByteCounts, in elements 0 to 3. VPSADBW sums each
// eight bytes into the low 32 bits of a 64-bit element; two counts' sums are
// interleaved into one register, and the four sums of each count added up.
ORVANEL_BOUND_STEP __m128i TotalsOfFour(__m256i counts0, __m256i counts1, __m256i counts2, __m256i counts3)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sums01 =
        _mm256_or_si256(_mm256_sad_epu8(counts0, zero), _mm256_slli_epi64(_mm256_sad_epu8(counts1, zero), 32));
    const __m256i sums23 =
        _mm256_or_si256(_mm256_sad_epu8(counts2, zero), _mm256_slli_epi64(_mm256_sad_epu8(counts3, zero), 32));
    // Per 128-bit lane: the two sums of each of the four counts.
    const __m256i lanes =
        _mm256_add_epi32(_mm256_unpacklo_epi64(sums01, sums23), _mm256_unpackhi_epi64(sums01, sums23));
    return _mm_add_epi32(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
}

// One bit per 32-bit element of `totals` that reaches `thresholds`.
ORVANEL_BOUND_STEP unsigned Reaching(__m128i totals, __m128i thresholds)
{
    const __m128i reached = _mm_cmpgt_epi32(totals, _mm_sub_epi32(thresholds, _mm_set1_epi32(1)));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(reached)));
}

// Record top - j's extra, in every element: element 3 - j of the four's.
ORVANEL_BOUND_STEP __m128i ExtraOf(const FourRecords& four, int j)
{
    return _mm_castps_si128(_mm_permutevar_ps(_mm_castsi128_ps(four.extras), _mm_set1_epi32(RecordsAtOnce - 1 - j)));
}

// One query against four records at once. A bound reaches the minimum where
// the shared bits reach the minimum less the smaller extra, that is the larger
// of the minimum less either extra.
__attribute__((target(ORVANEL_BOUND_TARGET))) int Avx2FindCandidate(BoundRecords records, int first, int last,
                                                                    const BoundRecord& query, int minimum)
{
    const SplitQuery q = Split(query.bits);
    const __m128i minimums = _mm_set1_epi32(minimum);
    const __m128i queryThresholds = _mm_set1_epi32(minimum - query.extra);
    const auto reachedOf = [&](const FourRecords& four) ORVANEL_BOUND_LAMBDA {
        const __m128i totals =
            TotalsOfFour(SharedByteCounts(Load(*four.bits[0]), q), SharedByteCounts(Load(*four.bits[1]), q),
                         SharedByteCounts(Load(*four.bits[2]), q), SharedByteCounts(Load(*four.bits[3]), q));
        const __m128i extras = _mm_shuffle_epi32(four.extras, 0x1B);  // element j for record top - j
        return Reaching(totals, _mm_max_epi32(queryThresholds, _mm_sub_epi32(minimums, extras)));
    };
    return FourAtATimeDownFrom(records, first, last, reachedOf, RecordFound, -1);
}

// Four queries against four records at once: each record loaded once for the
// four queries. Bit 4j + k of the answer is query k's with record top - j.
__attribute__((target(ORVANEL_BOUND_TARGET))) GroupCandidate
Avx2FindGroupCandidate(BoundRecords records, int first, int last, const BoundRecord* const* queries, int minimum)
{
    SplitQuery q[QueryGroupSize];
#pragma GCC unroll 4
    for (int k = 0; k < QueryGroupSize; ++k)
        q[k] = Split(queries[k]->bits);
    const __m128i minimums = _mm_set1_epi32(minimum);
    const __m128i queryThresholds = _mm_setr_epi32(minimum - queries[0]->extra, minimum - queries[1]->extra,
                                                   minimum - queries[2]->extra, minimum - queries[3]->extra);
    const auto reachedOf = [&](const FourRecords& four) ORVANEL_BOUND_LAMBDA {
        unsigned reached = 0;
#pragma GCC unroll 4
        for (int j = 0; j < RecordsAtOnce; ++j) {
            const LoadedRecord r = Load(*four.bits[j]);
            const __m128i totals = TotalsOfFour(SharedByteCounts(r, q[0]), SharedByteCounts(r, q[1]),
                                                SharedByteCounts(r, q[2]), SharedByteCounts(r, q[3]));
            reached |= Reaching(totals, _mm_max_epi32(queryThresholds, _mm_sub_epi32(minimums, ExtraOf(four, j))))
                << (QueryGroupSize * j);
        }
        return reached;
    };
    return FourAtATimeDownFrom(records, first, last, reachedOf, GroupFound, GroupCandidate{});
}

}  // namespace

BoundKernels Avx2BoundKernels()
{
    return {Avx2FindCandidate, Avx2FindGroupCandidate};
}

}  // namespace orvanel
