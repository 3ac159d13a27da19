#include "FakeObserver.h"
#include "SearchDriver.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>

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
    SearchRequest request;
    SearchResult result;
    const Catalogue& catalogue = result.Found;
    std::string root = test::FolderRow(dir);

    // Pictures 0..count-1; every picture with an odd number copies the one before it.
    void MakePictures(int count)
    {
        for (int i = 0; i < count; ++i)
            test::SavePicture(test::PatternPicture(160, 120, i / 2 * 2 + 1),
                              root + "p" + std::to_string(100 + i) + ".jpg");
    }
    const SearchResult& Search(std::vector<std::string> rows, int stopAtCheck = -1)
    {
        test::FakeObserver observer(stopAtCheck);
        request.Rows = std::move(rows);
        result = RunSearch(request, observer);
        return result;
    }
};

TEST_F(SearchFixture, RefusesWithoutFoldersOrFileTypes)
{
    MakePictures(2);
    EXPECT_EQ(Search({}).Outcome, SearchOutcome::NoFolders);
    request.Types.SearchJPG = request.Types.SearchBMP = false;
    EXPECT_EQ(Search({root}).Outcome, SearchOutcome::NoFileTypes);
    EXPECT_TRUE(catalogue.PicList.empty());
}

TEST_F(SearchFixture, EmptyFoldersLeaveAnEmptyCatalogue)
{
    Search({root, root + "missing/"});
    EXPECT_EQ(result.Outcome, SearchOutcome::Finished);
    EXPECT_TRUE(catalogue.PicList.empty());
    EXPECT_TRUE(catalogue.PathList.empty());
    EXPECT_TRUE(catalogue.PairList.empty());
}

TEST_F(SearchFixture, FindsCopiesAndTrimsTheLists)
{
    MakePictures(4);
    Search({root + "gone/", root});
    EXPECT_EQ(result.Outcome, SearchOutcome::Finished);
    EXPECT_EQ(result.PicturesReached, 4);
    ASSERT_EQ(catalogue.PairList.size(), 2u);
    EXPECT_EQ(catalogue.PairList[0].PicIndex1, 0);
    EXPECT_EQ(catalogue.PairList[0].PicIndex2, 1);
    EXPECT_EQ(catalogue.PairList[0].Similarity, 100);
    EXPECT_EQ(catalogue.PairList[1].PicIndex1, 2);
    EXPECT_EQ(catalogue.PicList.size(), 4u);
}

TEST_F(SearchFixture, StopDuringTheScanSkipsTheAnalysis)
{
    MakePictures(4);
    Search({root}, 3);  // before the two file types, then after the first picture
    EXPECT_EQ(result.Outcome, SearchOutcome::Interrupted);
    EXPECT_EQ(result.PicturesReached, 1);
    EXPECT_TRUE(catalogue.PairList.empty());
    EXPECT_EQ(catalogue.PicList[0].CCVStage, TCCVStage::None);
}

TEST_F(SearchFixture, StopDuringTheAnalysisKeepsThePairsFound)
{
    MakePictures(6);
    // Scan: 2 file types + 6 pictures, then after the row and after the scan;
    // analysis: a check before each picture. Stop before the fifth picture is
    // analysed.
    Search({root}, 10 + 5);
    EXPECT_EQ(result.Outcome, SearchOutcome::Interrupted);
    EXPECT_EQ(result.PicturesReached, 4);
    EXPECT_EQ(catalogue.PairList.size(), 2u);
    EXPECT_EQ(catalogue.PicList[4].CCVStage, TCCVStage::None);
}

TEST_F(SearchFixture, BrokenPicturesArePassedOver)
{
    MakePictures(2);
    test::WriteFile(root + "p050.jpg", "not a picture");
    test::SavePicture(test::PatternPicture(32, 300, 9), root + "p060.jpg");  // 4 wide at one-eighth scale
    test::FakeObserver observer;
    request.Rows = {root};
    result = RunSearch(request, observer);
    EXPECT_EQ(result.PicturesReached, 4);
    EXPECT_EQ(catalogue.PairList.size(), 1u);
    EXPECT_EQ(catalogue.PicList[0].CCVStage, TCCVStage::None);
    EXPECT_EQ(catalogue.PicList[1].CCVStage, TCCVStage::None);
    EXPECT_EQ(catalogue.PairList[0].PicIndex1, 2);
    EXPECT_EQ(observer.pictureCounts.back(), std::make_pair(4, 4));
    EXPECT_EQ(observer.pairCounts, std::vector<int>{1});
}

TEST_F(SearchFixture, ExhaustedMemoryEndsTheSearchWithAPlainMessageAndKeepsThePairs)
{
    struct OutOfMemoryAtFirstPair : test::FakeObserver {
        void PairsFound(int) override { throw std::bad_alloc(); }
    } observer;
    MakePictures(4);
    request.Rows = {root};
    result = RunSearch(request, observer);
    ASSERT_TRUE(result.Failure);
    EXPECT_EQ(UserMessage(*result.Failure), "There is not enough memory to go on with the search.");
    EXPECT_EQ(catalogue.PairList.size(), 1u);
    EXPECT_EQ(result.PicturesReached, 2);
}

}  // namespace
}  // namespace orvanel
