// The fast matcher must give exactly the linear scan's answer: the same
// earlier picture with the same count, for every picture of a large set of
// photo-like signatures.

#include "LinearScanMatcher.h"
#include "OverlapBound.h"
#include "ProcessorCount.h"
#include "SimilarityMatcher.h"
#include "SyntheticPhotos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <numeric>
#include <optional>
#include <random>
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

// The plain kernels always, the vector ones where this processor has them:
// whichever the matcher picks here, the other kind is still checked.
std::vector<std::pair<const char*, OverlapKernels>> KernelsToCheck()
{
    std::vector<std::pair<const char*, OverlapKernels>> kernels = {{"scalar kernels", ScalarOverlapKernels()}};
    if (const std::optional<OverlapKernels> vector = VectorOverlapKernels())
        kernels.emplace_back("vector kernels", *vector);
    else
        std::cout << "This processor has no vector kernels; only the scalar ones are checked.\n";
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
    LinearScanMatcher linear;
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

    SimilarityMatcher fast;
    int pairs = 0, nearThreshold = 0, notNewest = 0;
    for (int i = 0; i < count; ++i) {
        const test::SyntheticPicture& p = pictures[i];
        const std::optional<Match> found = fast.FindNearest(p.signature, p.height, p.width);
        ASSERT_EQ(found.has_value(), expected[i].has_value()) << "picture " << i;
        if (found) {
            ASSERT_EQ(found->earlierIndex, expected[i]->earlierIndex) << "picture " << i;
            ASSERT_EQ(found->sharedEntries, expected[i]->sharedEntries) << "picture " << i;
            ++pairs;
            nearThreshold += found->sharedEntries < MinimumSharedEntries + 5;
            notNewest += found->earlierIndex != i - 1;
        }
        fast.Add(i, p.signature, p.height, p.width);
    }
    // The set must reach the cases that can go wrong: many pairs, counts just
    // over the threshold, and matches far behind the newest picture.
    EXPECT_GT(pairs, count / 20);
    EXPECT_GT(nearThreshold, count / 1000);
    EXPECT_GT(notNewest, count / 20);

    // A search among the first pictures only, as the benchmarks run it on
    // several threads, gives the same answers.
    std::mt19937 random(7);
    for (int k = 0; k < 2000; ++k) {
        const int i = static_cast<int>(random() % pictures.size());
        const std::optional<Match> again =
            fast.FindNearestAmongFirst(i, pictures[i].signature, pictures[i].height, pictures[i].width);
        ASSERT_EQ(again.has_value(), expected[i].has_value()) << "picture " << i;
        if (again) {
            EXPECT_EQ(again->earlierIndex, expected[i]->earlierIndex) << "picture " << i;
        }
    }
    std::cout << pairs << " pairs, " << nearThreshold << " just over the threshold, " << notNewest
              << " not with the newest picture\n";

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
        std::vector<BoundRecord> records;
        for (const auto& e : entries)
            records.push_back(MakeBoundRecord(e, layout));
        for (int k = 0; k < 100000; ++k) {
            const std::size_t a = random() % entries.size();
            // Half the time a near neighbour in catalogue order, where the variants are.
            const std::size_t b = k % 2 ? random() % entries.size() : std::min(entries.size() - 1, a + random() % 8);
            ASSERT_GE(OverlapBound(records[a], records[b]), SharedEntries(entries[a], entries[b]));
        }
        for (const auto& [name, kernels] : KernelsToCheck()) {
            SCOPED_TRACE(name);
            // The search stops where the plain bound first reaches the minimum,
            // and looks no further down than it is asked to.
            for (int k = 0; k < 200; ++k) {
                const int query = static_cast<int>(random() % records.size());
                const int first = k % 2 ? 0 : std::max(0, query - 1 - static_cast<int>(random() % 40));
                for (int minimum : {30, 60, 100}) {
                    int expected = query - 1;
                    while (expected >= first && OverlapBound(records[expected], records[query]) < minimum)
                        --expected;
                    ASSERT_EQ(kernels.findCandidate(records.data(), first, query - 1, records[query], minimum),
                              expected < first ? -1 : expected);
                }
            }
            // Four queries at once stop where the first of them would, with the
            // right ones marked; an empty slot never stops the scan.
            const BoundRecord empty{};
            for (int k = 0; k < 200; ++k) {
                const int last = static_cast<int>(random() % records.size());
                const int first = std::max(0, last - static_cast<int>(random() % 3000));
                const BoundRecord* queries[QueryGroupSize];
                for (int q = 0; q < QueryGroupSize; ++q)
                    queries[q] = q == 2 && k % 2 ? &empty : &records[random() % records.size()];
                for (int minimum : {30, 60, 100}) {
                    GroupCandidate expected;
                    for (int i = last; i >= first && expected.index < 0; --i) {
                        for (int q = 0; q < QueryGroupSize; ++q)
                            expected.reached |= unsigned{OverlapBound(records[i], *queries[q]) >= minimum} << q;
                        if (expected.reached)
                            expected.index = i;
                    }
                    const GroupCandidate got =
                        kernels.findGroupCandidate(records.data(), first, last, queries, minimum);
                    ASSERT_EQ(got.index, expected.index);
                    ASSERT_EQ(got.reached, expected.reached);
                }
            }
        }
    }
}

// The vector kernels take several records at once: a lone record that reaches
// the minimum is found at every place it can take among them, in stretches of
// every length up to three such steps, and the reaching records just outside
// the stretch are never looked at.
TEST(OverlapKernels, FindTheReachingRecordWhereverItLies)
{
    std::vector<std::uint16_t> entries(150);
    std::iota(entries.begin(), entries.end(), std::uint16_t{0});
    const BoundRecord target = MakeBoundRecord(entries, EntryLayout());
    const BoundRecord empty{};
    ASSERT_GE(OverlapBound(target, target), MinimumSharedEntries);
    for (const auto& [name, kernels] : KernelsToCheck()) {
        SCOPED_TRACE(name);
        for (int length = 1; length <= 12; ++length) {
            SCOPED_TRACE(length);
            const int first = 3, last = first + length - 1;
            std::vector<BoundRecord> records(last + 2, empty);
            records[first - 1] = records[last + 1] = target;
            // place == first - 1: no record in the stretch reaches the minimum.
            for (int place = first - 1; place <= last; ++place) {
                const int expected = place < first ? -1 : place;
                if (expected >= 0)
                    records[place] = target;
                EXPECT_EQ(kernels.findCandidate(records.data(), first, last, target, MinimumSharedEntries), expected);
                for (int k = 0; k < QueryGroupSize; ++k) {
                    const BoundRecord* queries[QueryGroupSize] = {&empty, &empty, &empty, &empty};
                    queries[k] = &target;
                    const GroupCandidate found =
                        kernels.findGroupCandidate(records.data(), first, last, queries, MinimumSharedEntries);
                    EXPECT_EQ(found.index, expected);
                    EXPECT_EQ(found.reached, expected < 0 ? 0u : 1u << k);
                }
                if (expected >= 0)
                    records[place] = empty;
            }
        }
    }
}

TEST(OverlapBound, CrowdedGroupFallsBackToTheUnboundedRecord)
{
    // Without statistics the entries of one Haar level are dealt to the groups
    // in turn, 64 a row in the finest level: rows two apart share a group.
    const EntryLayout layout;
    std::vector<std::uint16_t> crowded;
    for (int r = 64; r < 128; r += 2)
        crowded.push_back(TSignature::Entry({static_cast<std::uint8_t>(r), 64}, false));
    const BoundRecord record = MakeBoundRecord(crowded, layout);
    const BoundRecord unbounded = UnboundedRecord();
    EXPECT_EQ(std::memcmp(&record, &unbounded, sizeof record), 0);

    const std::vector<std::uint16_t> other = {1, 2, 3, 16384 + 5};
    EXPECT_GE(OverlapBound(unbounded, MakeBoundRecord(other, layout)), static_cast<int>(other.size()));

    // And the matcher still finds a picture with such a signature.
    TSignature signature;
    for (std::uint16_t e : crowded)
        signature.AddPositive(
            {static_cast<std::uint8_t>(e / SignatureSide), static_cast<std::uint8_t>(e % SignatureSide)});
    for (int c = 1; c <= 100; ++c)
        signature.AddNegative({static_cast<std::uint8_t>(c / 16), static_cast<std::uint8_t>(c % 16 + 1)});
    SimilarityMatcher matcher;
    matcher.Add(0, signature, 40, 30);
    const std::optional<Match> match = matcher.FindNearest(signature, 40, 30);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->sharedEntries, signature.Size());

    // The all-set dense bits of such a record count nothing exactly: a picture
    // sharing 99 entries with it, most of its own being coarse ones with dense
    // bits, is no match, whichever of the two comes first.
    TSignature near;
    for (std::uint8_t x = 0; x < 8; ++x)
        for (std::uint8_t y = 0; y < 8; ++y)
            near.AddPositive({x, y});
    for (int c = 1; c <= 99; ++c)
        near.AddNegative({static_cast<std::uint8_t>(c / 16), static_cast<std::uint8_t>(c % 16 + 1)});
    EXPECT_FALSE(matcher.FindNearest(near, 40, 30));
    SimilarityMatcher nearFirst;
    nearFirst.Add(0, near, 40, 30);
    nearFirst.Add(1, signature, 40, 30);
    EXPECT_FALSE(nearFirst.FindNearestAmongFirst(1, signature, 40, 30));
    EXPECT_FALSE(nearFirst.FindNearestOfAdded(1, 2, 1)[0]);
}

}  // namespace
}  // namespace orvanel
