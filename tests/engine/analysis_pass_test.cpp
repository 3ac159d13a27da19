// The pass matches the pictures whose analyses are ready in blocks on every
// processor, yet what a search finds and shows must be exactly what analysing
// and matching one picture after another gives, also when it is stopped in the
// middle of a block.

#include "engine/search/AnalysisCacheFile.h"
#include "tests/engine/FakeObserver.h"
#include "tests/support/LinearScanMatcher.h"
#include "engine/signature/PictureAnalysis.h"
#include "engine/search/SearchDriver.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <set>
#include <thread>

namespace orvanel {
namespace {

// Pauses the search at some stop checks, so that the workers run a full window
// ahead and the pass meets a large block right after.
class PausingObserver : public test::FakeObserver {
public:
    PausingObserver(int stopAtCheck, std::set<int> pauseAtChecks)
        : FakeObserver(stopAtCheck), pauseAtChecks_(std::move(pauseAtChecks))
    {
    }
    bool IsCanceled() override
    {
        if (pauseAtChecks_.contains(checks + 1))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return FakeObserver::IsCanceled();
    }

private:
    std::set<int> pauseAtChecks_;
};

struct Expected {
    std::vector<bool> analysed;
    std::vector<TPicturePair> pairs;  // in the order one picture after another finds them
};

class BlockedPass : public ::testing::Test {
protected:
    static constexpr int PictureCount = 300;  // past the matcher's first change of layout, at 256

    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        root = test::FolderRow(*dir);
        // Variants of a few dozen patterns at several sizes and shapes, so that
        // pairs are many, some far apart, some turned away by the aspect gate,
        // and a few files that are no pictures.
        std::mt19937 random(5);
        const int shapes[][2] = {{96, 72}, {128, 96}, {72, 96}, {160, 80}, {80, 80}, {150, 112}};
        for (int i = 0; i < PictureCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%03d.jpg", i);
            if (i % 37 == 11) {
                test::WriteFile(root + name, "not a picture");
                continue;
            }
            const auto& shape = shapes[random() % std::size(shapes)];
            test::SavePicture(test::PatternPicture(shape[0], shape[1], static_cast<int>(random() % 45)), root + name);
        }
        Search(test::FakeObserver());
        scanChecks = lastObserver.checks - PictureCount - 1;  // the outcome asks once more at the end

        // The reference: each picture analysed, then matched against all those before it.
        const Catalogue& catalogue = lastResult.Found;
        test::LinearScanMatcher matcher;
        for (int i = 0; i < PictureCount; ++i) {
            const std::optional<PictureAnalysis> analysis = AnalysePicture(catalogue.FullPath(i));
            expected.analysed.push_back(analysis.has_value());
            if (!analysis)
                continue;
            if (const std::optional<Match> match =
                    matcher.FindNearest(analysis->Signature, analysis->Height, analysis->Width))
                expected.pairs.push_back({match->earlierIndex, i, SimilarityFromSharedEntries(match->sharedEntries)});
            matcher.Add(i, analysis->Signature, analysis->Height, analysis->Width);
        }
    }
    static void TearDownTestSuite() { delete dir; }

    template <typename Observer> static void Search(Observer&& observer, AnalysisCache* cache = nullptr)
    {
        SearchRequest request;
        request.Rows = {root};
        request.Cache = cache;
        lastResult = RunSearch(request, observer);
        lastObserver = observer;
    }

    // What a search stopped before picture `stop` (0-based) keeps and shows.
    static void ExpectStoppedBefore(int stop)
    {
        SCOPED_TRACE("stopped before picture " + std::to_string(stop));
        const Catalogue& found = lastResult.Found;
        ASSERT_EQ(found.PictureCount(), PictureCount);
        EXPECT_EQ(lastResult.PicturesReached, stop);
        std::vector<std::pair<int, int>> counts, expectedCounts;
        for (const auto& count : lastObserver.pictureCounts) {
            if (count.first > 0)
                counts.push_back(count);
        }
        for (int i = 0; i < PictureCount; ++i) {
            const bool analysed = i < stop && expected.analysed[i];
            EXPECT_EQ(found.PicList[i].CCVStage, analysed ? TCCVStage::Full : TCCVStage::None) << "picture " << i;
            if (analysed)
                expectedCounts.emplace_back(i + 1, PictureCount);
        }
        if (stop == PictureCount)
            expectedCounts.emplace_back(PictureCount, PictureCount);
        EXPECT_EQ(counts, expectedCounts);

        std::size_t pairCount = 0;
        while (pairCount < expected.pairs.size() && expected.pairs[pairCount].PicIndex2 < stop)
            ++pairCount;
        ASSERT_EQ(found.PairList.size(), pairCount);
        for (std::size_t p = 0; p < pairCount; ++p) {
            EXPECT_EQ(found.PairList[p].PicIndex1, expected.pairs[p].PicIndex1) << "pair " << p;
            EXPECT_EQ(found.PairList[p].PicIndex2, expected.pairs[p].PicIndex2) << "pair " << p;
            EXPECT_EQ(found.PairList[p].Similarity, expected.pairs[p].Similarity) << "pair " << p;
        }
        std::vector<int> pairCounts(pairCount);
        std::iota(pairCounts.begin(), pairCounts.end(), 1);
        EXPECT_EQ(lastObserver.pairCounts, pairCounts);
    }

    static QTemporaryDir* dir;
    static std::string root;
    static int scanChecks;
    static Expected expected;
    static SearchResult lastResult;
    static test::FakeObserver lastObserver;
};

QTemporaryDir* BlockedPass::dir;
std::string BlockedPass::root;
int BlockedPass::scanChecks;
Expected BlockedPass::expected;
SearchResult BlockedPass::lastResult;
test::FakeObserver BlockedPass::lastObserver;

TEST_F(BlockedPass, FindsThePairsOfOnePictureAfterAnother)
{
    // The set reaches what can go wrong: many pairs, pairs far apart, and
    // pairs short of full similarity.
    int farApart = 0, partial = 0;
    for (const TPicturePair& pair : expected.pairs) {
        farApart += pair.PicIndex2 - pair.PicIndex1 > 40;
        partial += pair.Similarity < 100;
    }
    EXPECT_GT(expected.pairs.size(), std::size_t(PictureCount / 3));
    EXPECT_GT(farApart, 10);
    EXPECT_GT(partial, 10);

    Search(PausingObserver(-1, {scanChecks + 1, scanChecks + 100, scanChecks + 240}));
    EXPECT_EQ(lastResult.Outcome, SearchOutcome::Finished);
    ExpectStoppedBefore(PictureCount);
}

TEST_F(BlockedPass, AStopInTheMiddleOfABlockKeepsWhatWasShown)
{
    // Each stop comes a few pictures into the block taken after a pause.
    for (int stop : {1, 6, 60, 253, 260, 299}) {
        const int stopCheck = scanChecks + stop + 1;  // the check before picture `stop`
        Search(PausingObserver(stopCheck, {scanChecks + 1, stopCheck - 5}));
        EXPECT_EQ(lastResult.Outcome, SearchOutcome::Interrupted);
        ExpectStoppedBefore(stop);
    }
}

// With the cache, a second search takes every match the first kept; once a
// picture changes, it and every picture after it are matched afresh (a later
// picture may now have a nearer match), and a kept pair that no longer holds
// is not taken.
TEST_F(BlockedPass, KeptMatchesAreTakenOnlyUpToTheFirstChange)
{
    QTemporaryDir cacheDir;
    const std::string cachePath = test::FolderRow(cacheDir) + "cache.db";
    const auto analysedBefore = [](int index) {
        return static_cast<int>(std::count(expected.analysed.begin(), expected.analysed.begin() + index, true));
    };
    // Matches changed behind the cache's back fail their checksums, which
    // the cache warns of.
    const auto searchWithCache = [&cachePath](bool tampered = false) {
        AnalysisCacheFile cache(cachePath);
        Search(test::FakeObserver(), &cache);
        cache.Save();
        EXPECT_EQ(cache.TakeWarnings().empty(), !tampered);
        return cache.FoundMatchCount();
    };
    EXPECT_EQ(searchWithCache(), 0);
    ExpectStoppedBefore(PictureCount);
    EXPECT_EQ(searchWithCache(), analysedBefore(PictureCount));
    ExpectStoppedBefore(PictureCount);

    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(cachePath.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database, "UPDATE matches SET shared = shared + 1 WHERE earlier >= 0 AND shared < 200",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(database);
    searchWithCache(true);
    ExpectStoppedBefore(PictureCount);

    // Picture 120 becomes a copy of picture 200, which is then its nearest match.
    const std::string changed = root + "p120.jpg", copied = root + "p200.jpg";
    const std::string original = test::ReadFile(changed);
    test::WriteFile(changed, test::ReadFile(copied));
    Search(test::FakeObserver());
    const TPicturePairs plain = lastResult.Found.PairList;
    EXPECT_EQ(searchWithCache(), analysedBefore(120));
    test::WriteFile(changed, original);
    ASSERT_EQ(lastResult.Found.PairList.size(), plain.size());
    for (std::size_t p = 0; p < plain.size(); ++p) {
        EXPECT_EQ(lastResult.Found.PairList[p].PicIndex1, plain[p].PicIndex1) << "pair " << p;
        EXPECT_EQ(lastResult.Found.PairList[p].PicIndex2, plain[p].PicIndex2) << "pair " << p;
    }
    EXPECT_TRUE(std::ranges::any_of(
        plain, [](const TPicturePair& pair) { return pair.PicIndex1 == 120 && pair.PicIndex2 == 200; }));
}

}  // namespace
}  // namespace orvanel
