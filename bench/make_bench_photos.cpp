// Makes the benchmark pictures from the source wallpapers: crops at many
// offsets and zooms, some mirrored or with another tone curve, plus a few
// resized copies of earlier crops so that the set holds real pairs.
//
//   make_bench_photos photos SOURCES OUT COUNT   2 to 12 megapixel photos
//   make_bench_photos crops  SOURCES OUT COUNT   small crops (about 0.3 megapixels)
//
// The same arguments always give the same files.

#include "bench/BenchPictures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Plan {
    std::string path;
    bench::CropRequest crop;  // region in fractions of the source until resolved
    int quality = 90;
    bool fullChroma = false;
};

struct Kind {
    bool photos;       // large photos, else small crops
    double copyShare;  // share of outputs that are resized copies
    int filesPerFolder;
};

struct Aspect {
    double ratio;  // width / height
    double weight;
};
constexpr Aspect Aspects[] = {{4.0 / 3, 40}, {3.0 / 2, 25}, {16.0 / 9, 15}, {1.0, 5}, {3.0 / 4, 8}, {2.0 / 3, 7}};

double PickAspect(std::mt19937_64& random)
{
    std::vector<double> weights;
    for (const Aspect& a : Aspects)
        weights.push_back(a.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    return Aspects[pick(random)].ratio;
}

void SizeFor(double pixels, double aspect, int& width, int& height)
{
    width = static_cast<int>(std::lround(std::sqrt(pixels * aspect)));
    height = static_cast<int>(std::lround(width / aspect));
}

// Region (as fractions of the largest region of that aspect) and output of one picture.
Plan PlanPicture(std::mt19937_64& random, const Kind& kind, int index)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Plan plan;
    const double aspect = PickAspect(random);
    const double pixels = kind.photos ? 2e6 + unit(random) * 10e6 : 0.2e6 + unit(random) * 0.2e6;
    SizeFor(pixels, aspect, plan.crop.outputWidth, plan.crop.outputHeight);
    const double zoom = kind.photos ? 0.3 + 0.7 * unit(random) : 0.06 + 0.4 * unit(random);
    plan.crop.regionWidth = zoom;     // fraction of the largest region
    plan.crop.regionHeight = aspect;  // kept until resolved against the source
    plan.crop.left = unit(random);    // fraction of the free room
    plan.crop.top = unit(random);
    plan.crop.mirror = unit(random) < 0.3;
    plan.crop.gamma = 0.8 + 0.45 * unit(random);
    plan.crop.grain = 2.0 + 4.0 * unit(random);
    plan.crop.seed = static_cast<std::uint64_t>(index) + 1;
    plan.quality = kind.photos ? 80 + static_cast<int>(unit(random) * 16) : 70 + static_cast<int>(unit(random) * 23);
    plan.fullChroma = unit(random) < 0.15;
    char name[64];
    const char* prefix = kind.photos ? "album" : "set";
    std::snprintf(name, sizeof name, "%s-%03d/%s_%06d.jpg", prefix, index / kind.filesPerFolder,
                  kind.photos ? "IMG" : "crop", index);
    plan.path = name;
    return plan;
}

bench::CropRequest Resolve(const bench::CropRequest& planned, const bench::RgbPicture& source)
{
    const double aspect = planned.regionHeight;
    double maxWidth = source.width;
    double maxHeight = source.width / aspect;
    if (maxHeight > source.height) {
        maxHeight = source.height;
        maxWidth = source.height * aspect;
    }
    bench::CropRequest crop = planned;
    crop.regionWidth = maxWidth * planned.regionWidth;
    crop.regionHeight = maxHeight * planned.regionWidth;
    crop.left = (source.width - crop.regionWidth) * planned.left;
    crop.top = (source.height - crop.regionHeight) * planned.top;
    return crop;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: make_bench_photos photos|crops SOURCES OUT COUNT\n";
        return 2;
    }
    const std::string mode = argv[1];
    const Kind kind = mode == "photos" ? Kind{true, 0.04, 100} : Kind{false, 0.01, 1000};
    const std::vector<std::string> sources = bench::ListJpegFiles(argv[2]);
    const std::filesystem::path out = argv[3];
    const int count = std::stoi(argv[4]);
    if (sources.empty()) {
        std::cerr << "make_bench_photos: no JPEG sources in " << argv[2] << '\n';
        return 1;
    }

    // Plan every picture first so that the set does not depend on the thread count.
    std::mt19937_64 random(kind.photos ? 20261215 : 19700101);
    std::vector<std::vector<Plan>> bySource(sources.size());
    std::vector<std::pair<int, int>> made;  // (source, position) of every original
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        if (!made.empty() && unit(random) < kind.copyShare) {
            const auto [s, at] = made[static_cast<std::size_t>(unit(random) * static_cast<double>(made.size()))];
            Plan copy = bySource[s][at];
            const Plan fresh = PlanPicture(random, kind, i);
            const double aspect = copy.crop.regionHeight;
            const double pixels = fresh.crop.outputWidth * static_cast<double>(fresh.crop.outputHeight);
            SizeFor(pixels, aspect, copy.crop.outputWidth, copy.crop.outputHeight);
            copy.quality = fresh.quality;
            copy.path = fresh.path;
            bySource[s].push_back(copy);
            continue;
        }
        const int s = static_cast<int>(unit(random) * static_cast<double>(sources.size()));
        bySource[s].push_back(PlanPicture(random, kind, i));
        made.emplace_back(s, static_cast<int>(bySource[s].size()) - 1);
    }

    std::atomic<std::size_t> nextSource{0};
    std::atomic<int> written{0};
    std::atomic<bool> failed{false};
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&sources, &bySource, &nextSource, &written, &failed, out, count] {
            for (std::size_t s; (s = nextSource++) < sources.size();) {
                if (bySource[s].empty())
                    continue;
                try {
                    const bench::RgbPicture source = bench::DecodeJpegFile(sources[s]);
                    for (const Plan& plan : bySource[s]) {
                        const std::filesystem::path path = out / plan.path;
                        std::filesystem::create_directories(path.parent_path());
                        bench::WriteJpegFile(bench::Crop(source, Resolve(plan.crop, source)), path.string(),
                                             plan.quality, plan.fullChroma);
                        const int done = ++written;
                        if (done % 1000 == 0)
                            std::cerr << done << " / " << count << '\n';
                    }
                } catch (const std::exception& error) {
                    std::cerr << "make_bench_photos: " << error.what() << '\n';
                    failed = true;
                }
            }
        });
    }
    workers.clear();
    std::cerr << written << " pictures in " << out.string() << '\n';
    return failed ? 1 : 0;
}
