// The analysis ahead on several threads must hand over exactly what analysing
// the pictures one by one gives, in the order of the list, whatever the number of
// workers, and must let go at once when the pass ends early.

#include "engine/search/AnalysisWorkers.h"
#include "tests/engine/ChildProcess.h"
#include "engine/signature/PictureAnalysis.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace orvanel {
namespace {

class AnalysisWorkersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const std::string root = test::FolderRow(dir);
        // Pictures of every kind the pass meets: analysable ones of different
        // sizes, a copy, one too small and one that is no picture at all.
        for (int i = 0; i < PictureCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%03d.jpg", i);
            if (i % 11 == 5)
                test::WriteFile(root + name, "not a picture");
            else if (i % 13 == 7)
                test::SavePicture(test::PatternPicture(32, 200, i), root + name);
            else
                test::SavePicture(test::PatternPicture(120 + 7 * i, 90 + 5 * (i % 9), i % 17), root + name);
            paths.push_back(root + name);
        }
    }

    static constexpr int PictureCount = 40;
    QTemporaryDir dir;
    std::vector<std::string> paths;
};

TEST_F(AnalysisWorkersTest, HandOverWhatOneByOneAnalysisGives)
{
    std::vector<std::optional<PictureAnalysis>> expected;
    for (int i = 0; i < PictureCount; ++i)
        expected.push_back(AnalysePicture(paths[i]));

    for (int workerCount : {1, 2, 5}) {
        AnalysisWorkers workers(paths, workerCount);
        for (int i = 0; i < PictureCount; ++i) {
            const std::optional<PictureAnalysis> got = workers.Take(i);
            ASSERT_EQ(got.has_value(), expected[i].has_value()) << workerCount << " workers, picture " << i;
            if (!got)
                continue;
            EXPECT_EQ(got->Height, expected[i]->Height);
            EXPECT_EQ(got->Width, expected[i]->Width);
            const auto same = [](std::span<const TWaveletPoint> a, std::span<const TWaveletPoint> b) {
                return std::equal(a.begin(), a.end(), b.begin(), b.end());
            };
            EXPECT_TRUE(same(got->Signature.Positive(), expected[i]->Signature.Positive())) << "picture " << i;
            EXPECT_TRUE(same(got->Signature.Negative(), expected[i]->Signature.Negative())) << "picture " << i;
        }
    }
}

TEST_F(AnalysisWorkersTest, APassFarBehindWakesTheWorkersAgain)
{
    // One worker fills its whole window long before the pass takes its first
    // picture and then sleeps; each picture taken must wake it for the next,
    // or the pass waits for ever (and the child is ended by the time limit).
    const bool finished = test::RunInChild(
                              [this] {
                                  AnalysisWorkers workers(paths, 1);
                                  std::this_thread::sleep_for(std::chrono::seconds(2));
                                  for (int i = 0; i < PictureCount; ++i)
                                      workers.Take(i);
                              },
                              60)
                              .finished;
    EXPECT_TRUE(finished);
}

TEST_F(AnalysisWorkersTest, EndingEarlyLetsTheWorkersGo)
{
    // The pass stops after two pictures, or never takes one: the workers are
    // blocked on a full window or busy with a picture, and the destructor must
    // release them either way (a hang here is the failure).
    {
        AnalysisWorkers workers(paths, 3);
        workers.Take(0);
        workers.Take(1);
    }
    AnalysisWorkers unused(paths, 2);
    SUCCEED();
}

}  // namespace
}  // namespace orvanel
