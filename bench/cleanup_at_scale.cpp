// The clean-up at scale: grouping 100,000 pairs, and moving 10,000 files to
// the Trash (and back) on one file system. The files are made in a fresh
// folder under FOLDER, whose own "Trash" folder stands in for the user's.
//
//   cleanup_at_scale [FOLDER] [FILES_TO_MOVE]

#include "engine/catalogue/FileIdentity.h"
#include "engine/cleanup/CleanupRun.h"
#include "engine/cleanup/CleanupUndo.h"
#include "engine/cleanup/PictureGroups.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// 100,000 pairs among 150,000 pictures, as a search leaves them: chains,
// stars and lone pairs, each pair's later picture after its earlier one.
orvanel::TPicturePairs RandomPairs(int pictures, int pairs)
{
    // The fixed seed gives the same pairs on each run, so timings can be compared.
    std::mt19937 random(7);
    orvanel::TPicturePairs list;
    list.reserve(static_cast<std::size_t>(pairs));
    while (static_cast<int>(list.size()) < pairs) {
        const int later = std::uniform_int_distribution<int>(1, pictures - 1)(random);
        // The earlier picture lies 1 to 40 places back, stopping at 0: later 5 with step 12 gives
        // 0. As later is at least 1, the two always differ. The short distance makes pairs share
        // pictures and so form larger groups. The same pair may be drawn twice.
        const int earlier = std::max(0, later - std::uniform_int_distribution<int>(1, 40)(random));
        list.push_back({earlier, later, static_cast<double>(std::uniform_int_distribution<int>(1, 100)(random))});
    }
    return list;
}

// The pairs are built outside the timed part. The fastest of the seven runs is reported because
// other load on the machine can only add time.
void TimeGrouping()
{
    const orvanel::TPicturePairs pairs = RandomPairs(150'000, 100'000);
    double best = 1e9;
    std::size_t groups = 0;
    for (int run = 0; run < 7; ++run) {
        const Clock::time_point start = Clock::now();
        groups = orvanel::GroupPictures(pairs, 150'000, 1).size();
        best = std::min(best, MillisecondsSince(start));
    }
    std::printf("grouping 100,000 pairs of 150,000 pictures: %.1f ms (best of 7), %zu groups\n", best, groups);
}

// Makes 2 * files small files in pairs, then times planning, moving and undoing in turn. Undo
// depends on the report of the move, so the order is fixed.
void TimeCleanup(const std::string& parent, int files)
{
    std::string pattern = parent + "/orvanel-cleanup-XXXXXX";
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real folder
    // name afterwards.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return;
    }
    const std::string root = pattern;
    orvanel::Catalogue catalogue;
    catalogue.PathList.push_back(root + "/pictures/");
    std::filesystem::create_directories(catalogue.PathList[0]);
    const std::string block(4096, 'x');
    for (int i = 0; i < 2 * files; ++i) {
        orvanel::TPicInfo picture;
        picture.FileName = "picture " + std::to_string(i) + ".jpg";
        const std::string path = catalogue.FullPath(picture);
        // The number at the end makes the contents differ: file 7 has 4097 bytes, file 12 has
        // 4098. The temporary stream closes at the end of this statement, so the file is complete
        // before its identity and size are read.
        std::ofstream(path, std::ios::binary) << block << i;
        picture.Identity = *orvanel::IdentityOfPath(path);
        picture.Size = picture.Identity.size;
        catalogue.PicList.push_back(picture);
        // Pairs are added at odd numbers, when both pictures are already in the list: i = 3 gives
        // the pair 2 and 3.
        if (i % 2 == 1)
            catalogue.PairList.push_back({i - 1, i, 90});
    }

    // Gathering the picture facts is part of the planning time.
    Clock::time_point start = Clock::now();
    const orvanel::CleanupPlan plan =
        orvanel::PlanCleanup(catalogue, orvanel::GatherPictureFacts(catalogue, {}), orvanel::CleanupSettings{});
    std::printf("plan of %zu moves: %.0f ms\n", plan.moves.size(), MillisecondsSince(start));

    orvanel::CleanupObserver observer;
    // The trash lies under root, so the moves stay in the fresh folder and the final remove_all
    // clears it as well.
    orvanel::TrashCan trash(root + "/Trash");
    start = Clock::now();
    const orvanel::CleanupReport report =
        orvanel::RunCleanup(catalogue, plan, orvanel::CleanupDestination{}, observer, trash);
    std::printf("clean-up of %zu files to the Trash: %.2f s (%zu skipped)\n", report.moved.size(),
                MillisecondsSince(start) / 1000, report.skipped.size());

    start = Clock::now();
    // Undo gets the moves that the report lists, not the plan, so skipped files are left out.
    const orvanel::UndoReport undo = orvanel::UndoCleanup(report.moved);
    std::printf("undo of %d files: %.2f s (%zu problems)\n", undo.restored, MillisecondsSince(start) / 1000,
                undo.problems.size());
    std::filesystem::remove_all(root);
}

}  // namespace

int main(int argc, char** argv)
{
    // FOLDER decides which file system is measured; the default temporary folder may be on another
    // one than the user's pictures.
    const std::string parent = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const int files = argc > 2 ? std::atoi(argv[2]) : 10'000;
    TimeGrouping();
    TimeCleanup(parent, files);
    return 0;
}
