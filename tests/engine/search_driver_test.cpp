#include "FakeObserver.h"
#include "SearchDriver.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvanel {
namespace {

TEST(FolderSkipRule, NestedAndRepeatedRowsAreSkipped)
{
    struct Case {
        std::vector<std::string> rows;
        std::vector<bool> skipped;
    } cases[] = {
        {{"/p/2010/", "/p/"}, {true, false}},       {{"/p/", "/p/2010/"}, {false, true}},
        {{"/d/a/", "/d/ab/"}, {false, false}},      {{"/x/", "/x/"}, {false, true}},
        {{"/Photos/", "/photos/"}, {false, false}},  // Linux names differ by case
        {{"/x/a/", "/a/"}, {false, false}},          // contained, not inside
        {{"/", "/home/"}, {false, true}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(IsFolderRowSkipped(c.rows, i), c.skipped[i]) << c.rows[0] << " " << c.rows[1] << " row " << i;
    }
}

struct SearchFixture : ::testing::Test {
    QTemporaryDir dir;
    Catalogue catalogue;
    std::string root = test::FolderRow(dir);

    // Pictures 0..count-1; every picture with an odd number copies the one before it.
    void MakePictures(int count)
    {
        for (int i = 0; i < count; ++i)
            test::SavePicture(test::PatternPicture(160, 120, i / 2 * 2 + 1),
                              root + "p" + std::to_string(100 + i) + ".jpg");
    }
    SearchResult Search(std::vector<std::string> rows, int stopAtYield = -1)
    {
        test::FakeObserver observer(catalogue, stopAtYield);
        catalogue.SearchStopped = false;
        return RunSearch(catalogue, rows, observer);
    }
};

TEST_F(SearchFixture, RefusesWithoutFoldersOrFileTypes)
{
    catalogue.PairList = {TPicturePair{0, 1, 50}};
    EXPECT_EQ(Search({}).outcome, SearchOutcome::NoFolders);
    catalogue.SearchJPG = catalogue.SearchBMP = false;
    EXPECT_EQ(Search({root}).outcome, SearchOutcome::NoFileTypes);
    EXPECT_EQ(catalogue.PairList.size(), 1u);  // the previous results stay
}

TEST_F(SearchFixture, EmptyFoldersLeaveAnEmptyCatalogue)
{
    const SearchResult result = Search({root, root + "missing/"});
    EXPECT_EQ(result.outcome, SearchOutcome::Finished);
    EXPECT_EQ(catalogue.LastPicIndex, -1);
    EXPECT_EQ(catalogue.LastPathIndex, -1);
    EXPECT_EQ(catalogue.PicCapacity, 0);
    EXPECT_EQ(catalogue.PathCapacity, 0);
    EXPECT_EQ(catalogue.PairCapacity, 0);
    EXPECT_TRUE(catalogue.PicList.empty());
}

TEST_F(SearchFixture, FindsCopiesAndTrimsTheLists)
{
    MakePictures(4);
    const SearchResult result = Search({root + "gone/", root});
    EXPECT_EQ(result.outcome, SearchOutcome::Finished);
    EXPECT_EQ(result.picturesReached, 4);
    ASSERT_EQ(result.pairsFound, 2);
    EXPECT_EQ(catalogue.PairCapacity, 2);
    EXPECT_EQ(catalogue.PairList.size(), 2u);
    EXPECT_EQ(catalogue.PairList[0].PicIndex1, 0);
    EXPECT_EQ(catalogue.PairList[0].PicIndex2, 1);
    EXPECT_EQ(catalogue.PairList[0].Similarity, 100);
    EXPECT_EQ(catalogue.PairList[1].PicIndex1, 2);
    EXPECT_EQ(catalogue.PicList.size(), 4u);
}

TEST_F(SearchFixture, StopDuringTheScanSkipsTheAnalysis)
{
    MakePictures(4);
    const SearchResult result = Search({root}, 2);  // the folder, then the first picture
    EXPECT_EQ(result.outcome, SearchOutcome::Interrupted);
    EXPECT_EQ(result.picturesReached, 1);
    EXPECT_EQ(catalogue.LastPairIndex, -1);
    EXPECT_EQ(catalogue.PairCapacity, 0);
    EXPECT_TRUE(catalogue.PairList.empty());
    EXPECT_EQ(catalogue.PicList[0].CCVStage, TCCVStage::None);
}

TEST_F(SearchFixture, StopDuringTheAnalysisKeepsThePairsFound)
{
    MakePictures(6);
    // Scan: 1 folder + 6 pictures; analysis: a yield before each picture. Stop
    // before the fifth picture is analysed.
    const SearchResult result = Search({root}, 7 + 5);
    EXPECT_EQ(result.outcome, SearchOutcome::Interrupted);
    EXPECT_EQ(result.picturesReached, 4);
    EXPECT_EQ(result.pairsFound, 2);
    EXPECT_EQ(catalogue.PairCapacity, 2);
    EXPECT_EQ(catalogue.PicList[4].CCVStage, TCCVStage::None);
}

TEST_F(SearchFixture, BrokenPicturesArePassedOver)
{
    MakePictures(2);
    test::WriteFile(root + "p050.jpg", "not a picture");
    test::SavePicture(test::PatternPicture(32, 300, 9), root + "p060.jpg");  // 4 wide at one-eighth scale
    test::FakeObserver observer(catalogue);
    catalogue.SearchStopped = false;
    const SearchResult result = RunSearch(catalogue, {root}, observer);
    EXPECT_EQ(result.picturesReached, 4);
    EXPECT_EQ(result.pairsFound, 1);
    EXPECT_EQ(catalogue.PicList[0].CCVStage, TCCVStage::None);
    EXPECT_EQ(catalogue.PicList[1].CCVStage, TCCVStage::None);
    EXPECT_EQ(catalogue.PairList[0].PicIndex1, 2);
    EXPECT_EQ(observer.filesCounts.back(), "Total pictures scanned: 4 / 4");
    EXPECT_EQ(observer.duplicatesFound, std::vector<std::string>{"Similar pictures found: 1"});
}

}  // namespace
}  // namespace orvanel
