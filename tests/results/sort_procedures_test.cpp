/*
 * Checks how result pairs are ordered: the exact sequence the sort leaves, including among equal
 * keys, and the column and direction state kept between clicks on the result headers. Most tests
 * fill a catalogue or a bare pair list, run the sort and read the order back from the first
 * picture index, which acts as a label for the pair. Equal keys matter because the sort is not
 * stable as a whole. Small ranges are compared with a model built from the standard library, while
 * large ones are checked for order, completeness and a single callback between the two phases.
 */
#include "results/SortProcedures.h"

#include "tests/results/CatalogueFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace orvanel {
namespace {

TPicturePair Pair(int first, int second, double similarity)
{
    return TPicturePair{first, second, similarity};
}

// This works as a record of the order only where each pair has its own first index, as the tests
// here arrange.
std::vector<int> FirstIndexes(const TPicturePairs& pairs)
{
    std::vector<int> indexes;
    for (const TPicturePair& pair : pairs)
        indexes.push_back(pair.PicIndex1);
    return indexes;
}

// One pair per picture, holding it on both sides, in catalogue order.
void FillPathPairs(Catalogue& catalogue, const std::vector<std::string>& paths)
{
    testing_support::FillPictures(catalogue, paths);
    TPicturePairs pairs;
    // With the same picture on both sides, the comparers for the first and the second path can be
    // tested on the same pairs.
    for (int i = 0; i < static_cast<int>(paths.size()); ++i)
        pairs.push_back(Pair(i, i, 50));
    testing_support::SetPairs(catalogue, pairs);
}

// The numbered paths sort in index order only up to ten pairs, since "/p/10.jpg" comes before
// "/p/2.jpg".
void FillSimilarityPairs(Catalogue& catalogue, const std::vector<double>& similarities)
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < similarities.size(); ++i)
        paths.push_back("/p/" + std::to_string(i) + ".jpg");
    FillPathPairs(catalogue, paths);
    for (std::size_t i = 0; i < similarities.size(); ++i)
        catalogue.PairList[i].Similarity = similarities[i];
}

TEST(SortProcedures, EqualSimilaritiesEndInTheOrderTheStepsGive)
{
    // 50 (pair 0), 50 (pair 1), 10 (pair 2).
    TPicturePairs pairs = {Pair(0, 10, 50), Pair(1, 11, 50), Pair(2, 12, 10)};
    // The first smallest pair, 10, trades places with the front, which gives 10, second 50, first
    // 50. The rest is already in order, so the two equal pairs end up reversed.
    SortPairs(pairs, 0, 2, CompareSimilarity, false);
    EXPECT_EQ(FirstIndexes(pairs), (std::vector<int>{2, 1, 0}));  // 10, second 50, first 50
    // This sort starts from the result of the previous one. The first greatest pair, the second
    // 50, trades places with 10, and then 10 moves behind the first 50.
    SortPairs(pairs, 0, 2, CompareSimilarity, true);
    EXPECT_EQ(FirstIndexes(pairs), (std::vector<int>{1, 0, 2}));  // second 50, first 50, 10
    EXPECT_EQ(pairs[0].PicIndex2, 11);                            // whole pairs move, not just their keys
    EXPECT_EQ(pairs[2].Similarity, 10);
}

TEST(SortProcedures, ColumnClicksFlipOrResetTheDirection)
{
    Catalogue catalogue;
    FillSimilarityPairs(catalogue, {30, 70, 50});
    struct Click {
        int column;
        bool descending;
    };
    // Start state 0 / ascending: the first click on column 0 sorts descending.
    const std::vector<Click> clicks = {{0, true}, {0, false}, {2, false}, {2, true}, {1, false}, {0, false}, {0, true}};
    // One order object goes through all the clicks, because each result depends on the state
    // before it: the same column flips the direction, another column starts ascending.
    ResultOrder order;
    for (const Click& click : clicks) {
        ASSERT_TRUE(SortResultsByColumn(catalogue, order, click.column));
        EXPECT_EQ(order.SortColumn, click.column);
        EXPECT_EQ(order.SortDescending, click.descending) << "click on column " << click.column;
    }
    // The last click leaves column 0 descending, so the highest path comes first.
    EXPECT_EQ(FirstIndexes(catalogue.PairList), (std::vector<int>{2, 1, 0}));  // paths /p/2, /p/1, /p/0
}

TEST(SortProcedures, SimilarityColumnSortsNumerically)
{
    Catalogue catalogue;
    // Compared as text, these would come out as 1, 10, 100, 9.
    FillSimilarityPairs(catalogue, {9, 100, 10, 1});
    ResultOrder order;
    ASSERT_TRUE(SortResultsByColumn(catalogue, order, SimilarityColumn));
    std::vector<double> shown;
    for (const TPicturePair& pair : catalogue.PairList)
        shown.push_back(pair.Similarity);
    EXPECT_EQ(shown, (std::vector<double>{1, 9, 10, 100}));
}

TEST(SortProcedures, NoPairsLeaveTheSortStateAlone)
{
    Catalogue catalogue;
    FillPathPairs(catalogue, {});
    // The loop below includes column 2, the current one, so a flip made despite the empty list
    // would show up in SortDescending.
    ResultOrder order{2, true};
    for (int column : {0, 1, 2})
        EXPECT_FALSE(SortResultsByColumn(catalogue, order, column));
    EXPECT_EQ(order.SortColumn, 2);
    EXPECT_TRUE(order.SortDescending);
    // An unknown column throws even when there is nothing to sort.
    EXPECT_THROW(SortResultsByColumn(catalogue, order, 3), std::out_of_range);
}

TEST(SortProcedures, SecondColumnSortsByTheSecondPicture)
{
    Catalogue catalogue;
    FillPathPairs(catalogue, {"/a/b.jpg", "/a/a.jpg", "/a/c.jpg"});
    // Pair k: first picture k, second picture 2 - k.
    for (int k = 0; k < 3; ++k)
        catalogue.PairList[k].PicIndex2 = 2 - k;
    ResultOrder order;
    // Sorting by the first picture would give pairs 1, 0, 2, so the expected order below proves
    // which side is used.
    ASSERT_TRUE(SortResultsByColumn(catalogue, order, DuplicateImageColumn));
    // Second pictures sorted: a.jpg (1, held by pair 1), b.jpg (0, pair 2), c.jpg (2, pair 0).
    EXPECT_EQ(FirstIndexes(catalogue.PairList), (std::vector<int>{1, 2, 0}));
}

// Unless equal is set, earlier must sort before later in ascending order.
struct PathOrderCase {
    const char* name;
    std::string earlier;
    std::string later;
    bool equal;
};

class PathComparer : public testing::TestWithParam<PathOrderCase> {};

TEST_P(PathComparer, OrdersFullPaths)
{
    const PathOrderCase& c = GetParam();
    Catalogue catalogue;
    FillPathPairs(catalogue, {c.earlier, c.later});
    const TPicturePair& a = catalogue.PairList[0];
    const TPicturePair& b = catalogue.PairList[1];
    for (PicturePairComparer compare : {ComparePicture1Paths, ComparePicture2Paths}) {
        const int ascending = compare(a, b, false, catalogue.PathList, catalogue.PicList);
        // Descending reverses the sign of the comparison, while equal paths give 0 in both
        // directions.
        const int descending = compare(a, b, true, catalogue.PathList, catalogue.PicList);
        if (c.equal) {
            EXPECT_EQ(ascending, 0);
            EXPECT_EQ(descending, 0);
        } else {
            EXPECT_LT(ascending, 0);
            EXPECT_GT(descending, 0);
            EXPECT_GT(compare(b, a, false, catalogue.PathList, catalogue.PicList), 0);
        }
    }
}

// The underscore rows show which way case is folded: '_' is 0x5F, after 'Z' at 0x5A but before 'z'
// at 0x7A, so folding to lower case would fail them. The last row needs 0xFF to rank above 0x7F,
// which a comparison of signed chars would get wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathComparer,
    testing::Values(PathOrderCase{"CaseOfAsciiLettersIgnored", "/x/Photo.JPG", "/x/photo.jpg", true},
                    PathOrderCase{"CaseOfFolderIgnored", "/X/a.jpg", "/x/A.jpg", true},
                    PathOrderCase{"AccentedLettersByCodeValue", "/x/\xC3\x89.jpg", "/x/\xC3\xA9.jpg", false},
                    PathOrderCase{"AccentedLetterAfterAsciiLetters", "/x/z.jpg", "/x/\xC3\xA9.jpg", false},
                    PathOrderCase{"UnderscoreAfterEveryLetter", "/x/z.jpg", "/x/_.jpg", false},
                    PathOrderCase{"UnderscoreAfterLowerCaseToo", "/x/Zz", "/x/Z_", false},
                    PathOrderCase{"PrefixFirst", "/x/a.jpg", "/x/a.jpg.jpg", false},
                    PathOrderCase{"FolderThenName", "/a/z.jpg", "/b/a.jpg", false},
                    PathOrderCase{"BytesThatAreNotUtf8", "/x/a\x7F", "/x/a\xFF", false}),
    [](const testing::TestParamInfo<PathOrderCase>& info) { return std::string(info.param.name); });

// Up to 16 pairs skip the quicksort: the first smallest pair is swapped to the
// front, then the rest is insertion-sorted, which keeps equal keys in order.
TEST(SortProcedures, SmallRangesAreTheFirstSmallestThenAStableSort)
{
    // The fixed seed makes each run use the same inputs, so a failure can be repeated.
    std::mt19937 random(7);
    for (int size = 2; size <= 16; ++size) {
        for (int round = 0; round < 50; ++round) {
            TPicturePairs pairs;
            // Only four different keys are drawn, so ties are certain from five pairs on, and ties
            // are what this test is about.
            for (int i = 0; i < size; ++i)
                pairs.push_back(Pair(i, 0, static_cast<double>(random() % 4)));
            for (bool descending : {false, true}) {
                TPicturePairs expected = pairs;
                // The comparer already reverses for descending, so "smallest" then means the first
                // pair with the greatest similarity.
                auto before = [descending](const TPicturePair& a, const TPicturePair& b) {
                    return CompareSimilarity(a, b, descending) < 0;
                };
                // min_element returns the first of several equal elements, which matches the rule
                // for the swap.
                std::swap(expected[0], *std::min_element(expected.begin(), expected.end(), before));
                std::stable_sort(expected.begin() + 1, expected.end(), before);

                TPicturePairs sorted = pairs;
                SortPairs(sorted, 0, size - 1, CompareSimilarity, descending);
                // Indexes are compared, not similarities, so a different order among equal pairs
                // fails too.
                ASSERT_EQ(FirstIndexes(sorted), FirstIndexes(expected)) << "size " << size;
            }
        }
    }
}

class LargeSort : public testing::TestWithParam<std::string> {};

TEST_P(LargeSort, SortsEveryPairOnceWithOneBreakBetweenThePhases)
{
    const int size = 100000;
    std::mt19937 random(11);
    TPicturePairs pairs;
    for (int i = 0; i < size; ++i) {
        // The values suit the four parameter names listed with the suite. "random" draws 1 to 100,
        // so 100000 pairs hold long runs of ties, and "equal" is one single tie.
        double similarity = 0;
        if (GetParam() == "random")
            similarity = 1 + random() % 100;
        else if (GetParam() == "ascending")
            similarity = i;
        else if (GetParam() == "descending")
            similarity = size - i;
        else if (GetParam() == "equal")
            similarity = 50;
        pairs.push_back(Pair(i, i, similarity));
    }

    int breaks = 0;
    SortPairs(pairs, 0, size - 1, CompareSimilarity, false, [&pairs, &breaks] {
        ++breaks;
        // The quicksort phase has left the smallest pair within the first 16.
        const auto smallest = std::min_element(
            pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.Similarity < b.Similarity; });
        EXPECT_LE(smallest->Similarity,
                  std::min_element(pairs.begin(), pairs.begin() + 16, [](const auto& a, const auto& b) {
                      return a.Similarity < b.Similarity;
                  })->Similarity);
    });
    EXPECT_EQ(breaks, 1);
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(),
                               [](const auto& a, const auto& b) { return a.Similarity < b.Similarity; }));
    // Being in order does not prove that the pairs are still the same ones. Sorted, the indexes
    // must run from 0 to size - 1, which fails if a pair was lost or copied over another.
    std::vector<int> seen = FirstIndexes(pairs);
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < size; ++i)
        ASSERT_EQ(seen[i], i);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LargeSort, testing::Values("random", "ascending", "descending", "equal"));

TEST(SortProcedures, OnlyTheGivenRangeMoves)
{
    TPicturePairs pairs;
    // The similarities fall from 40 to 1, so the smallest of all lie behind the range and would be
    // drawn in by a sort that overran its end.
    for (int i = 0; i < 40; ++i)
        pairs.push_back(Pair(i, 0, 40 - i));
    // Both bounds are inclusive. The range holds 30 pairs, more than the 16 that skip the
    // quicksort, so that phase has to respect the bounds as well.
    SortPairs(pairs, 5, 34, CompareSimilarity, false);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pairs[i].PicIndex1, i);
    for (int i = 35; i < 40; ++i)
        EXPECT_EQ(pairs[i].PicIndex1, i);
    // The range is reversed in place: position 5 receives pair 34, and position 34 receives pair
    // 5.
    for (int i = 5; i <= 34; ++i)
        EXPECT_EQ(pairs[i].PicIndex1, 39 - i);
}

TEST(SortProcedures, EmptyAndSingleRangesAreLeftAlone)
{
    TPicturePairs pairs = {Pair(0, 0, 2), Pair(1, 0, 1)};
    int breaks = 0;
    // With inclusive bounds, a last index below the first means an empty range. The two pairs are
    // out of order on purpose, so any sorting would be visible.
    SortPairs(pairs, 0, -1, CompareSimilarity, false, [&breaks] { ++breaks; });
    SortPairs(pairs, 1, 1, CompareSimilarity, false, [&breaks] { ++breaks; });
    EXPECT_EQ(FirstIndexes(pairs), (std::vector<int>{0, 1}));
    EXPECT_EQ(breaks, 0);
}

}  // namespace
}  // namespace orvanel
