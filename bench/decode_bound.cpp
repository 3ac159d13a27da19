// The decode bound: reads every JPEG file below the given folders and decodes it
// at one-eighth scale with the analysis's own reader and decoder, one thread per core
// (the cores this process may run on), and does nothing else. No search can be
// faster than this.
//
//   decode_bound FOLDER...

#include "bench/BenchPictures.h"
#include "engine/picture/JpegCodec.h"
#include "engine/picture/PictureFile.h"
#include "engine/search/ProcessorCount.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads and decodes one file as the analysis does; false when either fails.
bool DecodeEighth(const std::string& path, long long& pixels)
{
    try {
        orvanel::DecodeBudget budget;
        const orvanel::RgbImage image = orvanel::DecodeJpegEighth(orvanel::ReadPictureFile(path, budget), budget);
        pixels += static_cast<long long>(image.width) * image.height;
        return true;
    } catch (const orvanel::PictureError&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: decode_bound FOLDER...\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::string> found = bench::ListJpegFiles(argv[i]);
        files.insert(files.end(), found.begin(), found.end());
    }

    std::atomic<std::size_t> next{0};
    std::atomic<long long> decoded{0}, failed{0}, pixels{0};
    const int threads = orvanel::UsableProcessorCount();
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&files, &next, &decoded, &failed, &pixels] {
                long long myPixels = 0;
                for (std::size_t i; (i = next++) < files.size();) {
                    if (DecodeEighth(files[i], myPixels))
                        ++decoded;
                    else
                        ++failed;
                }
                pixels += myPixels;
            });
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "decoded " << decoded << " of " << files.size() << " files (" << failed << " failed), " << pixels
              << " one-eighth-scale pixels, " << threads << " threads, " << seconds << " s\n";
    return 0;
}
