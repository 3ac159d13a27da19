#include "engine/matching/SimilarityMatcher.h"
#include "tests/support/NearestMatch.h"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(AspectGate, ComparesRatiosAsStoredDoubles)
{
    struct Case {
        int h1, w1, h2, w2;
        bool passes;
    } cases[] = {
        {50, 50, 40, 60, true},   // 1.0 and 1.5: exactly 1.5 passes
        {50, 50, 40, 64, false},  // 1.6
        {5, 9, 5, 6, false},      // 1.8 / 1.2, stored inexactly, comes out above 1.5
        {60, 40, 40, 60, true},   // turned by 90 degrees
        {38, 50, 50, 38, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassesAspectGate(c.h1, c.w1, c.h2, c.w2), c.passes)
            << c.h1 << "x" << c.w1 << " " << c.h2 << "x" << c.w2;
}

TEST(Similarity, FromSharedEntries)
{
    EXPECT_EQ(SimilarityFromSharedEntries(100), 1);
    EXPECT_EQ(SimilarityFromSharedEntries(101), 1);
    EXPECT_EQ(SimilarityFromSharedEntries(102), 2);
    EXPECT_EQ(SimilarityFromSharedEntries(150), 50);
    EXPECT_EQ(SimilarityFromSharedEntries(200), 100);
}

// A signature of `count` positive entries starting at entry `first`.
TSignature Entries(int first, int count)
{
    TSignature signature;
    for (int e = first; e < first + count; ++e)
        signature.AddPositive({static_cast<std::uint8_t>(e / 128), static_cast<std::uint8_t>(e % 128)});
    return signature;
}

TEST(Matcher, NearestQualifyingEarlierPictureWins)
{
    SimilarityMatcher matcher;
    matcher.Add(0, Entries(1, 200), 30, 40);
    matcher.Add(1, Entries(101, 200), 30, 40);  // shares 100 with picture 2
    matcher.Add(2, Entries(1, 200), 30, 80);    // identical but fails the aspect gate
    const auto match = test::FindNearest(matcher, Entries(1, 200), 30, 40);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->earlierIndex, 1);
    EXPECT_EQ(match->sharedEntries, 100);
}

TEST(Matcher, NinetyNineSharedEntriesAreNotEnough)
{
    SimilarityMatcher matcher;
    matcher.Add(0, Entries(1, 200), 30, 40);
    EXPECT_FALSE(test::FindNearest(matcher, Entries(102, 200), 30, 40));
    EXPECT_TRUE(test::FindNearest(matcher, Entries(101, 200), 30, 40));
}

TEST(Matcher, SignsMustAgree)
{
    SimilarityMatcher matcher;
    matcher.Add(0, Entries(1, 200), 30, 40);
    const TSignature positive = Entries(1, 200);
    TSignature negative;
    for (TWaveletPoint p : positive.Positive())
        negative.AddNegative(p);
    EXPECT_FALSE(test::FindNearest(matcher, negative, 30, 40));
}

// A few pictures matched at once go through the earlier records on several
// threads, each through its own stretch: the stretches meet without a gap, so
// a lone match is found wherever it lies.
TEST(Matcher, FewAddedFindTheirMatchInEveryStretch)
{
    constexpr int Earlier = 40, Length = 150;
    for (int place = 0; place < Earlier; ++place) {
        SimilarityMatcher matcher;
        for (int j = 0; j < Earlier; ++j)
            matcher.Add(j, Entries(j * Length, Length), 30, 40);
        matcher.Add(Earlier, Entries(place * Length, Length), 30, 40);
        matcher.Add(Earlier + 1, Entries((Earlier + 1) * Length, Length), 30, 40);  // no match
        for (int threads = 2; threads <= 5; ++threads) {
            const std::vector<std::optional<Match>> found = matcher.FindNearestOfAdded(Earlier, Earlier + 2, threads);
            ASSERT_TRUE(found[0]) << "match at " << place << ", " << threads << " threads";
            EXPECT_EQ(found[0]->earlierIndex, place);
            EXPECT_FALSE(found[1]);
        }
    }
}

// A picture with fewer entries than a pair shares is not matched at all; one
// with just enough still is, one at a time and in blocks.
TEST(Matcher, PicturesWithTooFewEntriesNeverMatch)
{
    for (int count : {0, MinimumSharedEntries - 1, MinimumSharedEntries}) {
        SimilarityMatcher matcher;
        matcher.Add(0, Entries(1, count), 30, 40);
        matcher.Add(1, Entries(1, count), 30, 40);
        const bool matches = count == MinimumSharedEntries;
        for (int threads : {1, 2})
            EXPECT_EQ(matcher.FindNearestOfAdded(1, 2, threads)[0].has_value(), matches) << count;
    }
}

}  // namespace
}  // namespace orvanel
