// Groups from pairs, the keep rules, protected folders and the plan of a
// clean-up, on catalogues and facts made by hand.

#include "engine/cleanup/CleanupPlan.h"
#include "engine/cleanup/PictureGroups.h"
#include "tests/engine/PhotoPictureBytes.h"
#include "tests/engine/PictureBytes.h"
#include "tests/engine/TestPictures.h"
#include "tests/results/CatalogueFixture.h"
#include "tests/results/TemporaryFiles.h"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

using namespace testing_support;
using Groups = std::vector<std::vector<int>>;

TEST(PictureGroups, ChainsStarsAndSeparateGroups)
{
    // 0-1-2 is a chain, 3 is the centre of a star with 4, 5 and 6, 7-8 stand alone,
    // 9 has no pair.
    const TPicturePairs pairs = {{1, 2, 60}, {0, 1, 70}, {3, 4, 80}, {5, 3, 90}, {3, 6, 55}, {7, 8, 100}};
    EXPECT_EQ(GroupPictures(pairs, 10, 50), (Groups{{0, 1, 2}, {3, 4, 5, 6}, {7, 8}}));
    EXPECT_EQ(PairsBelow(pairs, 50), 0);
}

TEST(PictureGroups, WeakPairsNeitherJoinNorCount)
{
    // The weak pair 2-3 would join two unrelated groups.
    const TPicturePairs pairs = {{0, 2, 80}, {2, 3, 4}, {3, 5, 90}, {1, 4, 49.5}};
    EXPECT_EQ(GroupPictures(pairs, 6, 50), (Groups{{0, 2}, {3, 5}}));
    EXPECT_EQ(PairsBelow(pairs, 50), 2);
    EXPECT_EQ(GroupPictures(pairs, 6, 1), (Groups{{0, 2, 3, 5}, {1, 4}}));
}

// Three pictures of one group whose facts each rule orders differently.
struct RuleCase {
    std::vector<KeepRule> rules;
    int kept;
};

class KeepRuleOrders : public testing::TestWithParam<RuleCase> {};

TEST_P(KeepRuleOrders, KeepTheRightPicture)
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/a/long/name/one.jpg", "/b/two.jpg", "/c/three.jpg"});
    SetPairs(catalogue, {{0, 1, 90}, {1, 2, 90}});
    PictureFactsTable table;
    //                picture pixels size  modified  folderRow pathLength
    table.facts = {{0, 100, 500, 30, 2, 20}, {1, 200, 300, 10, 1, 10}, {2, 200, 400, 20, 0, 12}};
    table.pixelSizes.resize(3);
    CleanupSettings settings;
    settings.rules = GetParam().rules;
    const CleanupPlan plan = PlanCleanup(catalogue, table, settings);
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_EQ(plan.groups[0].kept, std::vector<int>{GetParam().kept});
    EXPECT_EQ(plan.moves.size(), 2u);
}

using enum KeepRule;
INSTANTIATE_TEST_SUITE_P(Table, KeepRuleOrders,
                         testing::Values(RuleCase{DefaultKeepRules(), 2},  // pixels tie 1 and 2; size picks 2
                                         RuleCase{{MostPixels, FolderOrder}, 2},
                                         RuleCase{{MostPixels, OldestModification}, 1}, RuleCase{{LargestFile}, 0},
                                         RuleCase{{OldestModification}, 1}, RuleCase{{NewestModification}, 0},
                                         RuleCase{{FolderOrder}, 2}, RuleCase{{ShortestPath}, 1},
                                         RuleCase{{MostPixels}, 1}));  // a tie no rule breaks keeps the earlier picture

TEST(KeepRules, ParseTheCommandLineWords)
{
    std::string error;
    EXPECT_EQ(ParseKeepRules("pixels,size,folder", error), DefaultKeepRules());
    EXPECT_EQ(ParseKeepRules("shortest-path,newest,oldest", error),
              (std::vector<KeepRule>{ShortestPath, NewestModification, OldestModification}));
    for (const char* bad : {"", "pixels,", "pixels,pixels", "biggest"}) {
        EXPECT_FALSE(ParseKeepRules(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

class ProtectedFolders : public testing::Test {
protected:
    ProtectedFolders()
    {
        FillPictures(catalogue, {"/library/a.jpg", "/downloads/a.jpg", "/downloads/b.jpg", "/library/b.jpg"});
        SetPairs(catalogue, {{0, 1, 90}, {1, 2, 80}, {2, 3, 85}});
        // The downloads hold the larger pictures.
        table.facts = {{0, 10, 1, 0, 0, 14}, {1, 50, 1, 0, 1, 16}, {2, 40, 1, 0, 1, 16}, {3, 10, 1, 0, 0, 14}};
        table.pixelSizes.resize(4);
    }
    Catalogue catalogue;
    PictureFactsTable table;
    CleanupSettings settings;
};

TEST_F(ProtectedFolders, AProtectedPictureIsKeptForItsGroup)
{
    settings.protectedFolders = {"/library/"};
    const CleanupPlan plan = PlanCleanup(catalogue, table, settings);
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_EQ(plan.groups[0].kept, (std::vector<int>{0, 3}));  // both library pictures stay
    EXPECT_EQ(plan.groups[0].moved, (std::vector<int>{1, 2}));
    for (const PlannedMove& move : plan.moves)
        EXPECT_EQ(move.kept, 0);
}

TEST_F(ProtectedFolders, WithoutProtectionTheRulesDecide)
{
    const CleanupPlan plan = PlanCleanup(catalogue, table, settings);
    EXPECT_EQ(plan.groups[0].kept, std::vector<int>{1});
    EXPECT_EQ(plan.groups[0].moved, (std::vector<int>{0, 2, 3}));
}

TEST_F(ProtectedFolders, NeverAllOfAGroup)
{
    // Every picture protected, or none: either way something stays.
    for (const std::vector<std::string>& folders :
         {std::vector<std::string>{"/library/", "/downloads/"}, std::vector<std::string>{"/elsewhere/"}}) {
        settings.protectedFolders = folders;
        for (const PlannedGroup& group : PlanCleanup(catalogue, table, settings).groups)
            EXPECT_FALSE(group.kept.empty());
    }
}

TEST(CleanupPlan, EachMoveShowsItsPairWithTheKeptPicture)
{
    Catalogue catalogue;
    FillPictures(catalogue, {"/f/0.jpg", "/f/1.jpg", "/f/2.jpg", "/f/3.jpg"}, 1000);
    // 0 is kept; 1 pairs with it, 2 only through 1, 3 both with 2 and with 0.
    SetPairs(catalogue, {{0, 1, 70}, {1, 2, 95}, {2, 3, 99}, {0, 3, 60}});
    PictureFactsTable table;
    table.facts = {{0, 9, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}, {3, 1, 0, 0, 0, 0}};
    table.pixelSizes.resize(4);
    const CleanupPlan plan = PlanCleanup(catalogue, table, CleanupSettings{});
    ASSERT_EQ(plan.moves.size(), 3u);
    EXPECT_EQ(plan.moves[0].pair, 0);  // with the kept picture
    EXPECT_EQ(plan.moves[1].pair, 2);  // its strongest pair
    EXPECT_EQ(plan.moves[2].pair, 3);  // with the kept picture, though weaker than 2-3
    EXPECT_EQ(plan.moves[2].similarity, 60);
    EXPECT_EQ(plan.Bytes(), 3000);
    EXPECT_EQ(WithoutUnticked(plan, {true, false, true}).moves.size(), 2u);
}

// The pixel rule reads the later types' sizes too: a phone's HEIC keeps its
// place against a smaller PNG copy that comes first.
TEST(CleanupPlan, MostPixelsReadsTheSizeOfEveryType)
{
    TemporaryFolder folder;
    const QImage photo = test::PatternPicture(256, 192, 5);
    test::WriteFile(folder.Folder() + "copy.png", test::Encoded(photo.scaled(64, 48), "PNG"));
    test::WriteFile(folder.Folder() + "original.heic", test::Heic(photo));
    Catalogue catalogue;
    FillPictures(catalogue, {folder.Folder() + "copy.png", folder.Folder() + "original.heic"});
    SetPairs(catalogue, {{0, 1, 90}});
    const PictureFactsTable table = GatherPictureFacts(catalogue, {folder.Folder()});
    EXPECT_EQ(table.facts[1].pixels, 256 * 192);
    const CleanupPlan plan = PlanCleanup(catalogue, table, CleanupSettings{});
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_EQ(plan.groups[0].kept, std::vector<int>{1});
}

}  // namespace
}  // namespace orvanel
