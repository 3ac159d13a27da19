// Allocations that fail: a picture whose memory runs out is passed over, the
// process never aborts, and the failure is not remembered as the picture's.
// The test replaces malloc for its whole process, so it is a program of its
// own; it is not built under the sanitizers, which replace malloc themselves.

#include "engine/picture/EighthScaleRoundTrip.h"
#include "engine/search/AnalysisCache.h"
#include "tests/engine/ChildProcess.h"
#include "tests/engine/PictureBytes.h"
#include "tests/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);

namespace {

// Allocations of this size or more fail, while it is below SIZE_MAX.
std::atomic<std::size_t> failingSize{SIZE_MAX};

}  // namespace

extern "C" void* malloc(std::size_t size)
{
    if (size >= failingSize.load(std::memory_order_relaxed)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

extern "C" void* realloc(void* pointer, std::size_t size)
{
    if (size >= failingSize.load(std::memory_order_relaxed)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(pointer, size);
}

namespace orvanel {
namespace {

constexpr std::size_t FailFrom = std::size_t(16) << 20;

RgbImage RandomPicture(int width, int height)
{
    RgbImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    std::mt19937 random(7);
    for (std::uint8_t& byte : image.pixels)
        byte = static_cast<std::uint8_t>(random());
    return image;
}

// Keeps what it is handed, and hands nothing back.
class RecordingCache : public AnalysisCache {
public:
    const AnalysisOutcome* Find(const std::string&, const FileIdentity&) const override { return nullptr; }
    void Keep(const std::string&, const FileIdentity&, const AnalysisOutcome& outcome) override
    {
        kept.push_back(outcome);
    }
    const MatchOutcome* FindMatch(const std::string&, const AnalysesDigestValue&) const override { return nullptr; }
    void KeepMatch(const std::string&, const AnalysesDigestValue&, const MatchOutcome&) override {}

    std::vector<AnalysisOutcome> kept;
};

TEST(FailedAllocation, ReductionThatRunsOutOfMemoryFailsCleanly)
{
    // The eighth-scale picture of 4,800 x 4,800 pixels takes 1.08 MB: its
    // allocation fails, and the failure leaves as std::bad_alloc (which the
    // analysis reports as a machine failure), never as an abort.
    const RgbImage picture = RandomPicture(4800, 4800);
    const test::ChildResult run = test::RunInChild(
        [&picture] {
            failingSize = std::size_t(1) << 20;
            DecodeBudget budget;
            try {
                EighthScaleRoundTrip(picture, budget);
            } catch (const std::bad_alloc&) {
                return;
            }
            ::_exit(1);  // not the failure expected
        },
        60);
    EXPECT_TRUE(run.finished);
    DecodeBudget budget;
    EXPECT_EQ(EighthScaleRoundTrip(picture, budget).width, 600);
}

TEST(FailedAllocation, IsNotRememberedAsThePicturesOutcome)
{
    QTemporaryDir dir;
    const std::string path = test::FolderRow(dir) + "random.bmp";
    const RgbImage picture = RandomPicture(3000, 3000);
    QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
    test::WriteFile(path, test::Encoded(image, "BMP"));

    RecordingCache cache;
    failingSize = FailFrom;
    const AnalysisOutcome starved = AnalyseThroughCache(path, &cache);
    failingSize = SIZE_MAX;
    EXPECT_FALSE(starved.has_value());
    EXPECT_TRUE(cache.kept.empty()) << "a failure of memory was kept as the picture's outcome";

    EXPECT_TRUE(AnalyseThroughCache(path, &cache).has_value());
    ASSERT_EQ(cache.kept.size(), 1u);
    EXPECT_TRUE(cache.kept[0].has_value());
}

}  // namespace
}  // namespace orvanel
