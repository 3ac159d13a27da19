// The scan of one huge folder: FILES small files named "*.jpg" in one folder
// (made on the first run, kept for the next), catalogued with the default file
// types and with JPEG alone; the best of a few runs of each is printed, in
// elapsed time and in processor time (which a busy machine does not inflate).
//
//   scan_huge_folder [FILES] [FOLDER]     (default 100000 in /tmp/orvanel-huge-folder)

#include "engine/scanning/FolderScanner.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void MakeFolder(const std::filesystem::path& folder, int files)
{
    std::filesystem::create_directories(folder);
    char name[32];
    for (int i = 0; i < files; ++i) {
        std::snprintf(name, sizeof name, "photo-%06d.jpg", i);
        const std::filesystem::path path = folder / name;
        if (!std::filesystem::exists(path))
            std::ofstream(path) << 'x';
    }
}

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Timing {
    double elapsed = 1e9;
    double processor = 1e9;
};

Timing BestOf(const std::string& row, bool defaultTypes, int runs, int& pictures)
{
    Timing best;
    for (int r = 0; r < runs; ++r) {
        orvanel::Catalogue catalogue;
        orvanel::FileTypes types;
        types.SearchBMP = defaultTypes;
        orvanel::SearchObserver observer;
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = ProcessorSeconds();
        orvanel::ScanFolder(catalogue, row, types, {}, observer);
        best.processor = std::min(best.processor, ProcessorSeconds() - processorStart);
        best.elapsed =
            std::min(best.elapsed, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        pictures = catalogue.PictureCount();
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::filesystem::path folder = argc > 2 ? argv[2] : "/tmp/orvanel-huge-folder";
    MakeFolder(folder, files);
    const std::string row = std::filesystem::absolute(folder).lexically_normal().string() + "/";
    constexpr int Runs = 3;
    int pictures = 0;
    for (const bool defaultTypes : {true, false}) {
        const Timing best = BestOf(row, defaultTypes, Runs, pictures);
        std::printf("%-26s %d pictures in %.3f s, processor time %.3f s (best of %d)\n",
                    defaultTypes ? "default types (BMP, JPEG):" : "JPEG only:", pictures, best.elapsed, best.processor,
                    Runs);
    }
    return 0;
}
