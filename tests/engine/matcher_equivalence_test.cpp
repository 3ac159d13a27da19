// The fast matcher must give exactly the linear scan's answer: the same
// earlier picture with the same count, for every picture of a large set of
// photo-like signatures.

#include "tests/support/LinearScanMatcher.h"
#include "engine/kernels/KernelTable.h"
#include "engine/matching/OverlapBound.h"
#include "engine/search/ProcessorCount.h"
#include "engine/matching/SimilarityMatcher.h"
#include "tests/support/NearestMatch.h"
#include "tests/support/SyntheticPhotos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <numeric>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace orvanel {
namespace {

// A quick size by default; the benchmark script runs the full 20,000.
int PictureCount()
{
    const char* count = std::getenv("ORVANEL_EQUIVALENCE_PICTURES");
    return count ? std::atoi(count) : 5000;
}

std::vector<std::uint16_t> EntriesOf(const TSignature& signature)
{
    std::vector<std::uint16_t> entries;
    for (TWaveletPoint p : signature.Positive())
        entries.push_back(TSignature::Entry(p, false));
    for (TWaveletPoint p : signature.Negative())
        entries.push_back(TSignature::Entry(p, true));
    return entries;
}

int SharedEntries(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b)
{
    std::bitset<SignatureEntryCount> inA;
    for (std::uint16_t e : a)
        inA.set(e);
    int shared = 0;
    for (std::uint16_t e : b)
        shared += inA.test(e);
    return shared;
}

// Every kernel set this processor runs: whichever the matcher uses here, the
// others are still checked.
std::vector<std::pair<std::string_view, BoundKernels>> KernelsToCheck()
{
    std::vector<std::pair<std::string_view, BoundKernels>> kernels;
    for (KernelSet set : RunnableKernelSets())
        kernels.emplace_back(KernelSetName(set), KernelTableFor(set)->bound);
    return kernels;
}

class MatcherEquivalence : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pictures_ = new std::vector<test::SyntheticPicture>(test::MakeSyntheticPhotoSignatures(PictureCount()));
    }
    static void TearDownTestSuite()
    {
        delete pictures_;
        pictures_ = nullptr;
    }
    static const std::vector<test::SyntheticPicture>& Pictures() { return *pictures_; }

private:
    static std::vector<test::SyntheticPicture>* pictures_;
};

std::vector<test::SyntheticPicture>* MatcherEquivalence::pictures_ = nullptr;

TEST_F(MatcherEquivalence, FastMatcherFindsWhatTheLinearScanFinds)
{
    const auto& pictures = Pictures();
    const int count = static_cast<int>(pictures.size());
    // The reference answers, on every processor: picture i against the first i.
    test::LinearScanMatcher linear;
    for (int i = 0; i < count; ++i)
        linear.Add(i, pictures[i].signature, pictures[i].height, pictures[i].width);
    std::vector<std::optional<Match>> expected(count);
    {
        std::atomic<int> next{0};
        std::vector<std::jthread> workers;
        for (int t = 0; t < UsableProcessorCount(); ++t)
            workers.emplace_back([&linear, &pictures, &expected, &next, count] {
                for (int i; (i = next++) < count;)
                    expected[i] =
                        linear.FindNearestAmongFirst(i, pictures[i].signature, pictures[i].height, pictures[i].width);
            });
    }

    // One picture at a time, as the pass matches a picture that comes alone.
    SimilarityMatcher fast;
    int pairs = 0, nearThreshold = 0, notNewest = 0;
    for (int i = 0; i < count; ++i) {
        const test::SyntheticPicture& p = pictures[i];
        fast.Add(i, p.signature, p.height, p.width);
        const std::optional<Match> found = fast.FindNearestOfAdded(i, i + 1, 1).front();
        ASSERT_EQ(found.has_value(), expected[i].has_value()) << "picture " << i;
        if (found) {
            ASSERT_EQ(found->earlierIndex, expected[i]->earlierIndex) << "picture " << i;
            ASSERT_EQ(found->sharedEntries, expected[i]->sharedEntries) << "picture " << i;
            ++pairs;
            nearThreshold += found->sharedEntries < MinimumSharedEntries + 5;
            notNewest += found->earlierIndex != i - 1;
        }
    }
    // The set must reach the cases that can go wrong: many pairs, counts just
    // over the threshold, and matches far behind the newest picture.
    EXPECT_GT(pairs, count / 20);
    EXPECT_GT(nearThreshold, count / 1000);
    EXPECT_GT(notNewest, count / 20);

    std::cout << pairs << " pairs, " << nearThreshold << " just over the threshold, " << notNewest
              << " not with the newest picture, with the " << KernelSetName(Kernels().set) << " kernels\n";

    // A few pictures at a time, as the search's pass matches them: each thread
    // takes its own stretch of the earlier records, and the highest stretch
    // with a match has the nearest one.
    int inLowerStretch = 0;
    for (int threads : {2, 7}) {
        constexpr int BlockSize = 13;
        for (int first = count / 2; first < count; first += BlockSize) {
            const int end = std::min(count, first + BlockSize);
            const std::vector<std::optional<Match>> some = fast.FindNearestOfAdded(first, end, threads);
            for (int i = first; i < end; ++i) {
                const std::optional<Match>& got = some[i - first];
                ASSERT_EQ(got.has_value(), expected[i].has_value()) << "picture " << i << ", " << threads << " threads";
                if (got) {
                    ASSERT_EQ(got->earlierIndex, expected[i]->earlierIndex) << "picture " << i;
                    ASSERT_EQ(got->sharedEntries, expected[i]->sharedEntries) << "picture " << i;
                    inLowerStretch += got->earlierIndex < first - first / threads;
                }
            }
        }
    }
    EXPECT_GT(inLowerStretch, count / 1000);

    // All pictures matched at once, in blocks and chunks on several threads,
    // as the search and the benchmark do; and a later stretch alone.
    for (int threads : {1, 3}) {
        for (int first : {0, count / 3 + 1}) {
            const std::vector<std::optional<Match>> all = fast.FindNearestOfAdded(first, count, threads);
            for (int i = first; i < count; ++i) {
                const std::optional<Match>& got = all[i - first];
                ASSERT_EQ(got.has_value(), expected[i].has_value()) << "picture " << i << ", " << threads << " threads";
                if (got) {
                    ASSERT_EQ(got->earlierIndex, expected[i]->earlierIndex) << "picture " << i;
                    ASSERT_EQ(got->sharedEntries, expected[i]->sharedEntries) << "picture " << i;
                }
            }
        }
    }
}

TEST_F(MatcherEquivalence, BoundIsNeverBelowTheOverlap)
{
    const auto& pictures = Pictures();
    std::vector<std::uint32_t> frequencies(SignatureEntryCount, 0);
    std::vector<std::vector<std::uint16_t>> entries;
    for (const auto& p : pictures) {
        entries.push_back(EntriesOf(p.signature));
        for (std::uint16_t e : entries.back())
            ++frequencies[e];
    }
    std::mt19937 random(11);
    for (const EntryLayout& layout : {EntryLayout(), EntryLayout(frequencies)}) {
        BoundRecordList records;
        for (const auto& e : entries)
            records.Add(MakeBoundRecord(e, layout));
        for (int k = 0; k < 100000; ++k) {
            const std::size_t a = random() % entries.size();
            // Half the time a near neighbour in catalogue order, where the variants are.
            const std::size_t b = k % 2 ? random() % entries.size() : std::min(entries.size() - 1, a + random() % 8);
            ASSERT_GE(OverlapBound(records[a], records[b]), SharedEntries(entries[a], entries[b]));
        }
        for (const auto& [name, kernels] : KernelsToCheck()) {
            SCOPED_TRACE(std::string(name));
            // The search stops where the plain bound first reaches the minimum,
            // and looks no further down than it is asked to.
            for (int k = 0; k < 200; ++k) {
                const int query = static_cast<int>(random() % records.Size());
                const int first = k % 2 ? 0 : std::max(0, query - 1 - static_cast<int>(random() % 40));
                for (int minimum : {30, 60, 100}) {
                    int expected = query - 1;
                    while (expected >= first && OverlapBound(records[expected], records[query]) < minimum)
                        --expected;
                    ASSERT_EQ(kernels.findCandidate(records.View(), first, query - 1, records[query], minimum),
                              expected < first ? -1 : expected);
                }
            }
            // Four queries at once stop where the first of them would, with the
            // right ones marked; an empty slot never stops the scan.
            const BoundRecord empty{};
            for (int k = 0; k < 200; ++k) {
                const int last = static_cast<int>(random() % records.Size());
                const int first = std::max(0, last - static_cast<int>(random() % 3000));
                BoundRecord groupRecords[QueryGroupSize];
                const BoundRecord* queries[QueryGroupSize];
                for (int q = 0; q < QueryGroupSize; ++q) {
                    groupRecords[q] = records[static_cast<int>(random() % records.Size())];
                    queries[q] = q == 2 && k % 2 ? &empty : &groupRecords[q];
                }
                for (int minimum : {30, 60, 100}) {
                    GroupCandidate expected;
                    for (int i = last; i >= first && expected.index < 0; --i) {
                        for (int q = 0; q < QueryGroupSize; ++q)
                            expected.reached |= unsigned{OverlapBound(records[i], *queries[q]) >= minimum} << q;
                        if (expected.reached)
                            expected.index = i;
                    }
                    const GroupCandidate got =
                        kernels.findGroupCandidate(records.View(), first, last, queries, minimum);
                    ASSERT_EQ(got.index, expected.index);
                    ASSERT_EQ(got.reached, expected.reached);
                }
            }
        }
    }
}

// The kernels take several records at once, four rows or a word of 64 to 256
// columns: a lone record that reaches the minimum is found at every place it
// can take, in stretches of every length up to three steps of four and in
// stretches that begin, end or cross where a word or a block of 512 records
// ends, and the reaching records just outside the stretch are never looked at.
TEST(OverlapKernels, FindTheReachingRecordWhereverItLies)
{
    std::vector<std::uint16_t> entries(150);
    std::iota(entries.begin(), entries.end(), std::uint16_t{0});
    const BoundRecord target = MakeBoundRecord(entries, EntryLayout());
    const BoundRecord empty{};
    ASSERT_GE(OverlapBound(target, target), MinimumSharedEntries);
    std::vector<std::pair<int, int>> stretches = {{1, 63},    {60, 70},   {64, 127},  {126, 130},
                                                  {250, 262}, {508, 516}, {511, 512}, {500, 1040}};
    for (int length = 1; length <= 12; ++length)
        stretches.emplace_back(3, 3 + length - 1);
    for (const auto& [name, kernels] : KernelsToCheck()) {
        SCOPED_TRACE(std::string(name));
        for (const auto& [first, last] : stretches) {
            SCOPED_TRACE(testing::Message() << first << " to " << last);
            BoundRecordList records;
            for (int i = 0; i < last + 2; ++i)
                records.Add(i == first - 1 || i == last + 1 ? target : empty);
            // place == first - 1: no record in the stretch reaches the minimum.
            for (int place = first - 1; place <= last; ++place) {
                const int expected = place < first ? -1 : place;
                if (expected >= 0)
                    records.Set(place, target);
                EXPECT_EQ(kernels.findCandidate(records.View(), first, last, target, MinimumSharedEntries), expected);
                for (int k = 0; k < QueryGroupSize; ++k) {
                    const BoundRecord* queries[QueryGroupSize] = {&empty, &empty, &empty, &empty};
                    queries[k] = &target;
                    const GroupCandidate found =
                        kernels.findGroupCandidate(records.View(), first, last, queries, MinimumSharedEntries);
                    EXPECT_EQ(found.index, expected);
                    EXPECT_EQ(found.reached, expected < 0 ? 0u : 1u << k);
                }
                if (expected >= 0)
                    records.Set(place, empty);
            }
        }
    }
}

// Entries that find their bit already set are counted as extras, so that the
// bound still covers pictures whose rarer entries crowd into a few bits.
TEST(OverlapBound, CrowdedBitsAreCoveredByTheExtras)
{
    // Without statistics the rarer entries are dealt out to the shared
    // bits in turn: the ranks 512 apart share one bit. Two such bits' worth:
    const EntryLayout layout;
    std::vector<std::uint16_t> crowded;
    for (int entry = 0; entry < SignatureEntryCount; ++entry) {
        const int rank = layout.Rank(static_cast<std::uint16_t>(entry));
        if (rank >= DenseEntryCount && (rank - DenseEntryCount) % DenseEntryCount < 2)
            crowded.push_back(static_cast<std::uint16_t>(entry));
    }
    ASSERT_GT(crowded.size(), std::size_t{MinimumSharedEntries});
    const BoundRecord record = MakeBoundRecord(crowded, layout);
    EXPECT_EQ(record.extra, static_cast<int>(crowded.size()) - 2);
    EXPECT_EQ(OverlapBound(record, record), static_cast<int>(crowded.size()));

    // A picture with all but a few of them, and one with 99 of them among
    // 200 coarse entries: the first is a match with its exact count, the
    // second is not, whichever of the two comes first.
    const auto signatureOf = [](std::span<const std::uint16_t> entries) {
        TSignature signature;
        for (std::uint16_t e : entries) {
            const int position = e % (SignatureSide * SignatureSide);
            const TWaveletPoint p{static_cast<std::uint8_t>(position / SignatureSide),
                                  static_cast<std::uint8_t>(position % SignatureSide)};
            if (e < SignatureSide * SignatureSide)
                signature.AddPositive(p);
            else
                signature.AddNegative(p);
        }
        return signature;
    };
    const std::vector<std::uint16_t> most(crowded.begin() + 3, crowded.end());
    std::vector<std::uint16_t> near(crowded.begin(), crowded.begin() + MinimumSharedEntries - 1);
    for (std::uint16_t coarse = 0; near.size() < SignatureLength; ++coarse)
        if (layout.IsDense(coarse))
            near.push_back(coarse);
    const TSignature all = signatureOf(crowded), almostAll = signatureOf(most), nearMiss = signatureOf(near);

    SimilarityMatcher matcher;
    matcher.Add(0, all, 40, 30);
    const std::optional<Match> match = test::FindNearest(matcher, almostAll, 40, 30);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->sharedEntries, static_cast<int>(most.size()));
    EXPECT_FALSE(test::FindNearest(matcher, nearMiss, 40, 30));
    SimilarityMatcher nearFirst;
    nearFirst.Add(0, nearMiss, 40, 30);
    nearFirst.Add(1, all, 40, 30);
    EXPECT_FALSE(nearFirst.FindNearestOfAdded(1, 2, 1)[0]);
}

}  // namespace
}  // namespace orvanel
