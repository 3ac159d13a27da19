/*
 * Builds repeatable test pictures in three stages: paint a fixed set of scenes, plan all crops
 * from one random sequence, then render the crops and compute their signatures in parallel.
 * Randomness is used only in the first two stages, which run on the calling thread, so thread
 * timing cannot change a result. The workers share the scenes and plans read-only and write to
 * separate slots of a batch, which is handed on in order once they have finished.
 */
#include "tests/support/SyntheticPhotos.h"

#include "engine/picture/PictureNormaliser.h"
#include "engine/picture/PictureProcessing.h"
#include "engine/search/ProcessorCount.h"
#include "engine/signature/WaveletSignature.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace orvanel::test {

namespace {

constexpr int SceneWidth = 768;
constexpr int SceneHeight = 576;
constexpr int SceneCount = 48;

// Red, green, blue floats per pixel.
using Scene = std::vector<float>;

// Paints one scene by adding noise, then a background, then shapes. All draws come from one
// generator in a fixed order, so adding, removing or moving a draw changes everything painted
// after it. Values may leave 0 to 255 here; Render clamps them.
Scene MakeScene(int seed)
{
    std::mt19937 random(static_cast<unsigned>(seed) * 7919u + 17u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Scene scene(std::size_t(SceneWidth) * SceneHeight * 3, 0.0f);
    const float slope = 0.5f + 0.4f * unit(random);
    float amplitude = 90.0f;
    // Octaves of bilinear value noise, coarse to fine, each weaker: the
    // spectrum falls off with frequency as in photographs.
    for (int spacing = 256; spacing >= 2; spacing /= 2, amplitude *= std::pow(0.5f, slope)) {
        // The two extra grid points cover the partial last cell and its far edge. At spacing 256
        // the bottom row y = 575 lies in cell 2 and reads grid row 3, so 576 / 256 + 2 = 4 rows
        // are needed.
        const int columns = SceneWidth / spacing + 2, rows = SceneHeight / spacing + 2;
        std::vector<float> grid(std::size_t(columns) * rows * 3);
        for (std::size_t k = 0; k < grid.size(); k += 3) {
            // One draw shared by the three channels makes the noise mostly light and dark; the
            // smaller draw per channel adds a weak tint.
            const float luma = unit(random) - 0.5f;
            for (int c = 0; c < 3; ++c)
                grid[k + c] = amplitude * (luma + 0.3f * (unit(random) - 0.5f));
        }
        for (int y = 0; y < SceneHeight; ++y) {
            const int gy = y / spacing;
            const float fy = float(y % spacing) / spacing;
            for (int x = 0; x < SceneWidth; ++x) {
                const int gx = x / spacing;
                const float fx = float(x % spacing) / spacing;
                for (int c = 0; c < 3; ++c) {
                    const auto at = [&](int i, int j) { return grid[(std::size_t(j) * columns + i) * 3 + c]; };
                    const float top = at(gx, gy) * (1 - fx) + at(gx + 1, gy) * fx;
                    const float bottom = at(gx, gy + 1) * (1 - fx) + at(gx + 1, gy + 1) * fx;
                    scene[(std::size_t(y) * SceneWidth + x) * 3 + c] += top * (1 - fy) + bottom * fy;
                }
            }
        }
    }
    // Light above, darker below, at a slant of the scene's own, and soft-edged shapes in front.
    const float horizon = SceneHeight * (0.2f + 0.6f * unit(random)), slant = unit(random) - 0.5f;
    const float sky = 100.0f + 80.0f * unit(random), ground = 40.0f + 80.0f * unit(random);
    for (int y = 0; y < SceneHeight; ++y)
        for (int x = 0; x < SceneWidth; ++x)
            for (int c = 0; c < 3; ++c)
                scene[(std::size_t(y) * SceneWidth + x) * 3 + c] +=
                    y < horizon + slant * x ? sky + 10 * c : ground - 5 * c;
    for (int s = 0; s < 60; ++s) {
        const float cx = unit(random) * SceneWidth, cy = unit(random) * SceneHeight;
        const float rx = 6 + unit(random) * 90, ry = 6 + unit(random) * 90;
        const float colour[3] = {unit(random) * 255, unit(random) * 255, unit(random) * 255};
        for (int y = std::max(0, int(cy - ry)); y < std::min(SceneHeight, int(cy + ry) + 1); ++y)
            for (int x = std::max(0, int(cx - rx)); x < std::min(SceneWidth, int(cx + rx) + 1); ++x) {
                const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
                // The shape is solid out to d = 0.75 and fades to nothing at its edge, d = 1; at d
                // = 0.9 it covers 0.4.
                const float cover = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
                for (int c = 0; c < 3; ++c) {
                    float& v = scene[(std::size_t(y) * SceneWidth + x) * 3 + c];
                    v = v * (1 - cover) + colour[c] * cover;
                }
            }
    }
    return scene;
}

// Position is stored as a fraction of the room left over, so it keeps its meaning when the zoom or
// the aspect changes the region's size.
struct CropPlan {
    int scene = 0;
    float left = 0, top = 0;  // fractions of the free room
    float zoom = 0;           // region width as a fraction of the scene width
    float aspect = 1;         // width / height
    int width = 0;            // one-eighth-scale width
    float brightness = 0;
};

RgbImage Render(const Scene& scene, const CropPlan& plan)
{
    float regionWidth = plan.zoom * SceneWidth;
    float regionHeight = regionWidth / plan.aspect;
    // A tall crop is limited by height and shrunk to keep its aspect. With zoom 0.7 and aspect 2/3
    // the region would be 537.6 by 806.4, so it becomes 384 by 576.
    if (regionHeight > SceneHeight) {
        regionHeight = SceneHeight;
        regionWidth = regionHeight * plan.aspect;
    }
    const float left = plan.left * (SceneWidth - regionWidth), top = plan.top * (SceneHeight - regionHeight);
    RgbImage image;
    image.width = plan.width;
    image.height = std::max(5, static_cast<int>(std::lround(plan.width / plan.aspect)));
    image.pixels.resize(std::size_t(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        // Maps the centre of the output pixel to scene coordinates. The upper limit of 574.999
        // keeps y0 at 574 or less, so that the row y0 + 1 read below exists; sx is limited
        // likewise.
        const float sy = std::clamp(top + (y + 0.5f) * regionHeight / image.height - 0.5f, 0.0f, SceneHeight - 1.001f);
        const int y0 = int(sy);
        const float fy = sy - y0;
        for (int x = 0; x < image.width; ++x) {
            const float sx =
                std::clamp(left + (x + 0.5f) * regionWidth / image.width - 0.5f, 0.0f, SceneWidth - 1.001f);
            const int x0 = int(sx);
            const float fx = sx - x0;
            for (int c = 0; c < 3; ++c) {
                const auto at = [&](int i, int j) { return scene[(std::size_t(j) * SceneWidth + i) * 3 + c]; };
                const float v = (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                    (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy + plan.brightness;
                image.pixels[(std::size_t(y) * image.width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
    return image;
}

// Plans are drawn one after another from a fixed seed, so a smaller count gives the first plans of
// a larger one.
std::vector<CropPlan> PlanCrops(int count)
{
    std::mt19937 random(20261215u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr float Aspects[] = {4.0f / 3, 3.0f / 2, 16.0f / 9, 1.0f, 3.0f / 4, 2.0f / 3};
    std::vector<CropPlan> plans;
    plans.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float kind = unit(random);
        // About 3% of draws repeat an earlier plan and 25% vary one; the first picture has nothing
        // to copy. The source may itself be a variant, so changes can build up along a chain.
        // Scene and aspect are always kept.
        if (i > 0 && kind < 0.28f) {
            CropPlan plan = plans[std::size_t(unit(random) * i)];
            if (kind >= 0.03f) {  // a variant; otherwise an exact repeat
                const float strength = unit(random);
                plan.left = std::clamp(plan.left + 0.12f * strength * (unit(random) - 0.5f), 0.0f, 1.0f);
                plan.top = std::clamp(plan.top + 0.12f * strength * (unit(random) - 0.5f), 0.0f, 1.0f);
                plan.zoom *= 1.0f + 0.15f * strength * (unit(random) - 0.5f);
                plan.width = std::max(40, static_cast<int>(plan.width * (0.7f + 0.6f * unit(random))));
                plan.brightness += 20.0f * (unit(random) - 0.5f);
            }
            plans.push_back(plan);
            continue;
        }
        CropPlan plan;
        plan.scene = static_cast<int>(unit(random) * SceneCount);
        plan.left = unit(random);
        plan.top = unit(random);
        plan.zoom = 0.12f + 0.6f * unit(random);
        plan.aspect = Aspects[static_cast<int>(unit(random) * std::size(Aspects))];
        plan.width = 60 + static_cast<int>(unit(random) * 160);
        plan.brightness = 30.0f * (unit(random) - 0.5f);
        plans.push_back(plan);
    }
    return plans;
}

}  // namespace

void ForEachSyntheticPhotoSignature(int count, const std::function<void(const SyntheticPicture&)>& take)
{
    // All scenes stay in memory throughout, about 5.3 MB each and 255 MB together, whatever the
    // count.
    std::vector<Scene> scenes;
    for (int s = 0; s < SceneCount; ++s)
        scenes.push_back(MakeScene(s));
    const std::vector<CropPlan> plans = PlanCrops(count);
    constexpr std::size_t BatchSize = 8192;
    std::vector<SyntheticPicture> batch;
    for (std::size_t batchFirst = 0; batchFirst < plans.size(); batchFirst += BatchSize) {
        // The last batch may be shorter: 10000 pictures make batches of 8192 and 1808.
        batch.assign(std::min(BatchSize, plans.size() - batchFirst), {});
        std::atomic<std::size_t> next{0};
        {
            // Leaving this block joins the workers, so the batch is complete before it is read.
            // The batch and the counter are declared outside it and so outlive the threads.
            std::vector<std::jthread> workers;
            for (int t = 0; t < UsableProcessorCount(); ++t)
                workers.emplace_back([&scenes, &plans, &batch, &next, batchFirst] {
                    // The atomic increment gives each index to one worker only, so no two write
                    // the same element and no lock is needed.
                    for (std::size_t i; (i = next++) < batch.size();) {
                        const CropPlan& plan = plans[batchFirst + i];
                        const RgbImage eighth = Render(scenes[plan.scene], plan);
                        const GreyImage grey = ConvertToGrey8(eighth);
                        batch[i] = {eighth.height, eighth.width, ComputeSignature(grey, MeanGrey(grey))};
                    }
                });
        }
        // Runs on the calling thread, so `take` needs no locking of its own. The reference points
        // into the batch, which the next round overwrites; a callback must copy what it wants to
        // keep.
        for (const SyntheticPicture& picture : batch)
            take(picture);
    }
}

std::vector<SyntheticPicture> MakeSyntheticPhotoSignatures(int count)
{
    std::vector<SyntheticPicture> pictures;
    pictures.reserve(count);
    ForEachSyntheticPhotoSignature(count, [&pictures](const SyntheticPicture& p) { pictures.push_back(p); });
    return pictures;
}

}  // namespace orvanel::test
