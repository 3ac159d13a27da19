#include "tests/engine/FakeObserver.h"
#include "tests/engine/PictureBytes.h"
#include "engine/search/SearchDriver.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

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

// Asks for a stop once `delay` has passed since it was made.
class StopAfter : public SearchObserver {
public:
    explicit StopAfter(std::chrono::milliseconds delay) : stopAt_(std::chrono::steady_clock::now() + delay) {}
    bool IsCanceled() override { return std::chrono::steady_clock::now() >= stopAt_; }
    bool StopRequested() override { return IsCanceled(); }
    std::chrono::steady_clock::time_point StopAt() const { return stopAt_; }

private:
    std::chrono::steady_clock::time_point stopAt_;
};

TEST_F(SearchFixture, StopEndsThePictureLoadsInHand)
{
    // Each bomb takes about half a second of one processor before the work
    // limit refuses it. Before, the search waited for the picture in hand on
    // every processor, however long it took.
    for (int k = 0; k < 4; ++k)
        test::WriteFile(root + "bomb" + std::to_string(k) + ".jpg", test::JpegScanBomb(2000, 2000, 2000));
    request.Rows = {root};
    StopAfter observer(std::chrono::milliseconds(150));
    result = RunSearch(request, observer);
    const auto late = std::chrono::steady_clock::now() - observer.StopAt();
    EXPECT_EQ(result.Outcome, SearchOutcome::Interrupted);
    EXPECT_LT(late, std::chrono::milliseconds(300));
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

// Removes the entry `name` of the folder `parent` and everything under it,
// each step relative to its folder, so that no path ever gets long.
void RemoveTreeAt(int parent, const char* name)
{
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    if (DIR* entries = ::fdopendir(folder)) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(entries))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        for (const std::string& child : names)
            RemoveTreeAt(folder, child.c_str());
        ::closedir(entries);  // closes `folder` too
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

TEST_F(SearchFixture, TreeDeeperThanPathMaxIsSearchedAsFarAsItsPathsReach)
{
    // 24 folders of 250-byte names, one inside the other, each holding the
    // same picture: the deepest paths are about 6,000 bytes long.
    const std::string name(250, 'd');
    const std::string picture = test::Encoded(test::PatternPicture(160, 120, 3), "JPG");
    constexpr int Depth = 24;
    int reachable = 0;
    {
        int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        for (int level = 1; level <= Depth; ++level) {
            ASSERT_EQ(::mkdirat(folder, name.c_str(), 0700), 0) << level;
            const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(folder);
            folder = inner;
            ASSERT_GE(folder, 0) << level;
            const int file = ::openat(folder, "p.jpg", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ASSERT_GE(file, 0) << level;
            ASSERT_EQ(::write(file, picture.data(), picture.size()), static_cast<ssize_t>(picture.size()));
            ::close(file);
            reachable += root.size() + level * (name.size() + 1) + std::strlen("p.jpg") < PATH_MAX;
        }
        ::close(folder);
    }
    const int rootFolder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto removeTree = qScopeGuard([&] {
        RemoveTreeAt(rootFolder, name.c_str());
        ::close(rootFolder);
    });
    ASSERT_GT(reachable, 1);
    ASSERT_LT(reachable, Depth);

    Search({root});
    EXPECT_EQ(result.Outcome, SearchOutcome::Finished);
    ASSERT_EQ(catalogue.PicList.size(), static_cast<std::size_t>(reachable));
    EXPECT_EQ(result.PicturesReached, reachable);
    // Every picture reached was analysed: each is a copy of the one before.
    EXPECT_EQ(catalogue.PairList.size(), static_cast<std::size_t>(reachable - 1));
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
