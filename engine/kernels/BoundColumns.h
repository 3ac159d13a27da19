#pragma once
// The bound kernels that count by column: for one query, the bits it shares
// with a whole word of records at once (64 to 512 of them, one bit each), by
// adding up the record columns at the query's bits in a counter kept bit by
// bit across the word (a carry-save adder tree, as in Harley and Seal's
// popcount). A query has about 190 bits, so a record costs a few logic
// operations instead of a popcount of its 1,024 bits.
//
// The count leaves out the extras; a record whose count reaches the minimum
// less the query's extra may reach the minimum, and only those few are worked
// out exactly, from the records' rows, nearest first.
//
// A source file that includes this names its `Lanes` (LogicLanes of its word
// of records) and, where it is compiled for wider instructions than the
// baseline, first defines ORVANEL_BOUND_TARGET, the target of every function
// here. Everything here has internal linkage, so the builds never meet.

#include "engine/kernels/BoundKernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(ORVANEL_BOUND_TARGET)
#define ORVANEL_COLUMN_LAMBDA __attribute__((target(ORVANEL_BOUND_TARGET), always_inline))
#else
#define ORVANEL_COLUMN_LAMBDA __attribute__((always_inline))
#endif
#define ORVANEL_COLUMN_STEP ORVANEL_COLUMN_LAMBDA inline

namespace orvanel {
namespace {

// A word of records and its logic. `Word` is std::uint64_t or one of the
// compiler's vector types of it, which each kernel's target turns into its
// own instructions.
template <typename WordType> struct LogicLanes {
    using Word = WordType;
    static constexpr int Records = 8 * sizeof(Word);
    ORVANEL_COLUMN_STEP static Word Load(const BitColumn& column, int part)
    {
        Word word;
        std::memcpy(&word, column.words + part * (sizeof(Word) / 8), sizeof(Word));
        return word;
    }
    ORVANEL_COLUMN_STEP static void Store(Word word, std::uint64_t* words) { std::memcpy(words, &word, sizeof(Word)); }
    ORVANEL_COLUMN_STEP static Word Zero() { return Word{}; }
    ORVANEL_COLUMN_STEP static Word Ones() { return ~Word{}; }
    ORVANEL_COLUMN_STEP static Word And(Word a, Word b) { return a & b; }
    ORVANEL_COLUMN_STEP static Word AndNot(Word a, Word b) { return ~a & b; }
    ORVANEL_COLUMN_STEP static Word Or(Word a, Word b) { return a | b; }
    ORVANEL_COLUMN_STEP static Word Xor(Word a, Word b) { return a ^ b; }
};

// The bits a record shares with a query fit a counter of 8 bits: a query has
// a bit at most per signature entry, 200 (one with more goes through the rows).
constexpr int CounterBits = 8;
constexpr int StepInputs = 16;  // columns added by one pass of the adder tree

// Adds a and b to `low`: `high` takes the carries. Lanes with a three-input
// logic instruction give the majority and the sum in one step each.
template <typename Lanes>
ORVANEL_COLUMN_STEP void CarrySave(typename Lanes::Word& high, typename Lanes::Word& low, typename Lanes::Word a,
                                   typename Lanes::Word b)
{
    if constexpr (requires { Lanes::Majority(low, a, b); }) {
        high = Lanes::Majority(low, a, b);
        low = Lanes::Xor3(low, a, b);
    } else {
        const typename Lanes::Word sum = Lanes::Xor(low, a);
        high = Lanes::Or(Lanes::And(low, a), Lanes::And(sum, b));
        low = Lanes::Xor(sum, b);
    }
}

// A query as the kernels take it: its bits' columns, padded with the empty
// column to a whole number of steps, and the count a record must reach.
struct QueryColumns {
    std::uint16_t columns[(1 << CounterBits) + StepInputs];
    int count = 0;      // a multiple of StepInputs
    int bits = 0;       // the query's bits
    int threshold = 0;  // the minimum less the query's extra

    // False when the counter cannot hold the query's bits, or when its extra
    // alone reaches the minimum: then every record would have to be checked.
    ORVANEL_COLUMN_STEP bool Take(const BoundRecord& query, int minimum)
    {
        threshold = minimum - query.extra;
        if (threshold <= 0)
            return false;
        count = 0;
        for (int w = 0; w < BoundBitCount / 64; ++w) {
            std::uint64_t word = query.bits.words[w];
            if (count + std::popcount(word) >= (1 << CounterBits))
                return false;
            for (; word != 0; word &= word - 1)
                columns[count++] = static_cast<std::uint16_t>(64 * w + std::countr_zero(word));
        }
        bits = count;
        while (count % StepInputs != 0)
            columns[count++] = EmptyColumn;
        return true;
    }

    // No record can reach the threshold: it is beyond the query's bits.
    bool ReachesNone() const { return threshold > bits; }
};

// The records of word `part` of `block` whose count with `query` reaches its
// threshold: bit j of reaching[j / 64] for record part * Lanes::Records + j
// of the block.
template <typename Lanes>
ORVANEL_COLUMN_STEP void CountReaching(const ColumnBlock& block, int part, const QueryColumns& query,
                                       std::uint64_t* reaching)
{
    using Word = typename Lanes::Word;
    const auto column = [&](int k) ORVANEL_COLUMN_LAMBDA { return Lanes::Load(block.columns[query.columns[k]], part); };
    // Weights 1, 2, 4 and 8 in the tree; 16 to 128 in the counter above it.
    Word ones = Lanes::Zero(), twos = ones, fours = ones, eights = ones;
    Word counter[CounterBits - 4] = {ones, ones, ones, ones};
    // Adds columns k to k + 7 to the ones, twos and fours: the carries of weight 8.
    const auto eightFrom = [&](int k) ORVANEL_COLUMN_LAMBDA {
        Word twosA, twosB, foursA, foursB, carries;
        CarrySave<Lanes>(twosA, ones, column(k), column(k + 1));
        CarrySave<Lanes>(twosB, ones, column(k + 2), column(k + 3));
        CarrySave<Lanes>(foursA, twos, twosA, twosB);
        CarrySave<Lanes>(twosA, ones, column(k + 4), column(k + 5));
        CarrySave<Lanes>(twosB, ones, column(k + 6), column(k + 7));
        CarrySave<Lanes>(foursB, twos, twosA, twosB);
        CarrySave<Lanes>(carries, fours, foursA, foursB);
        return carries;
    };
    for (int k = 0; k < query.count; k += StepInputs) {
        const Word eightsA = eightFrom(k), eightsB = eightFrom(k + 8);
        Word sixteens;
        CarrySave<Lanes>(sixteens, eights, eightsA, eightsB);
        for (Word& bit : counter) {
            const Word carry = Lanes::And(bit, sixteens);
            bit = Lanes::Xor(bit, sixteens);
            sixteens = carry;
        }
    }
    // count >= threshold, from the highest bit down: `above` where a higher
    // bit of the count is set that the threshold lacks, `equal` where every
    // bit so far agrees.
    const Word bits[CounterBits] = {ones, twos, fours, eights, counter[0], counter[1], counter[2], counter[3]};
    Word above = Lanes::Zero(), equal = Lanes::Ones();
#pragma GCC unroll 8
    for (int b = CounterBits - 1; b >= 0; --b) {
        if (query.threshold >> b & 1) {
            equal = Lanes::And(equal, bits[b]);
        } else {
            above = Lanes::Or(above, Lanes::And(equal, bits[b]));
            equal = Lanes::AndNot(bits[b], equal);
        }
    }
    Lanes::Store(Lanes::Or(above, equal), reaching);
}

ORVANEL_COLUMN_STEP int PlainBound(BoundRecords records, int i, const BoundRecord& query)
{
    const std::uint64_t* words = records.bits[i].words;
    int shared = 0;
#pragma GCC unroll 16
    for (int w = 0; w < BoundBitCount / 64; ++w)
        shared += __builtin_popcountll(words[w] & query.bits.words[w]);
    return shared + std::min(records.extras[i], query.extra);
}

// The records base to base + 63 that lie in [first, last], as bits.
ORVANEL_COLUMN_STEP std::uint64_t InRange(int base, int first, int last)
{
    const int low = std::max(first - base, 0), high = std::min(last - base, 63);
    if (low > high)
        return 0;
    const std::uint64_t upToHigh = high == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (high + 1)) - 1;
    return upToHigh & ~((std::uint64_t{1} << low) - 1);
}

// Goes down the words of records that hold [first, last], from the top, and
// hands `check` each record whose count with one of the `queryCount` queries
// reaches its threshold, nearest first, with those queries as bits; the first
// record that `check` answers with some queries ends the search.
template <typename Lanes, typename Check>
ORVANEL_COLUMN_STEP GroupCandidate ReachingDownFrom(BoundRecords records, int first, int last,
                                                    const QueryColumns* queries, int queryCount, Check check)
{
    constexpr int WordsPerPart = Lanes::Records / 64;
    constexpr int PartsPerBlock = ColumnBlockRecords / Lanes::Records;
    for (int part = last / Lanes::Records; part >= first / Lanes::Records; --part) {
        const ColumnBlock& block = records.columns[part / PartsPerBlock];
        std::uint64_t reaching[QueryGroupSize][WordsPerPart] = {};
        for (int k = 0; k < queryCount; ++k)
            if (!queries[k].ReachesNone())
                CountReaching<Lanes>(block, part % PartsPerBlock, queries[k], reaching[k]);
        for (int w = WordsPerPart - 1; w >= 0; --w) {
            const int base = part * Lanes::Records + 64 * w;
            std::uint64_t any = 0;
            for (int k = 0; k < queryCount; ++k)
                any |= reaching[k][w];
            for (any &= InRange(base, first, last); any != 0;) {
                const int j = 63 - std::countl_zero(any);
                any &= ~(std::uint64_t{1} << j);
                unsigned marked = 0;
                for (int k = 0; k < queryCount; ++k)
                    marked |= unsigned(reaching[k][w] >> j & 1) << k;
                if (const unsigned reached = check(base + j, marked))
                    return {base + j, reached};
            }
        }
    }
    return {};
}

// The queries of `marked` whose plain bound with record i reaches the minimum.
ORVANEL_COLUMN_STEP unsigned PlainReached(BoundRecords records, int i, const BoundRecord* const* queries,
                                          unsigned marked, int minimum)
{
    unsigned reached = 0;
    for (; marked != 0; marked &= marked - 1) {
        const int k = std::countr_zero(marked);
        if (PlainBound(records, i, *queries[k]) >= minimum)
            reached |= 1u << k;
    }
    return reached;
}

// Queries the counter cannot take (more bits than it holds, or an extra that
// reaches the minimum alone) go through the rows.
ORVANEL_COLUMN_STEP GroupCandidate PlainDownFrom(BoundRecords records, int first, int last,
                                                 const BoundRecord* const* queries, int queryCount, int minimum)
{
    const unsigned all = (1u << queryCount) - 1;
    for (int i = last; i >= first; --i)
        if (const unsigned reached = PlainReached(records, i, queries, all, minimum))
            return {i, reached};
    return {};
}

template <typename Lanes>
ORVANEL_COLUMN_STEP GroupCandidate ColumnFindGroup(BoundRecords records, int first, int last,
                                                   const BoundRecord* const* queries, int queryCount, int minimum)
{
    QueryColumns columns[QueryGroupSize];
    for (int k = 0; k < queryCount; ++k)
        if (!columns[k].Take(*queries[k], minimum))
            return PlainDownFrom(records, first, last, queries, queryCount, minimum);
    return ReachingDownFrom<Lanes>(records, first, last, columns, queryCount,
                                   [&](int i, unsigned marked) ORVANEL_COLUMN_LAMBDA {
                                       return PlainReached(records, i, queries, marked, minimum);
                                   });
}

template <typename Lanes>
ORVANEL_COLUMN_STEP int ColumnFindCandidate(BoundRecords records, int first, int last, const BoundRecord& query,
                                            int minimum)
{
    const BoundRecord* const queries[] = {&query};
    return ColumnFindGroup<Lanes>(records, first, last, queries, 1, minimum).index;
}

template <typename Lanes>
ORVANEL_COLUMN_STEP GroupCandidate ColumnFindGroupCandidate(BoundRecords records, int first, int last,
                                                            const BoundRecord* const* queries, int minimum)
{
    return ColumnFindGroup<Lanes>(records, first, last, queries, QueryGroupSize, minimum);
}

}  // namespace
}  // namespace orvanel
