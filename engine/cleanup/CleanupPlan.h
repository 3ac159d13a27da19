#pragma once
// What a clean-up will do, before it does anything: for every group of
// similar pictures, the picture (or the protected pictures) kept, and every
// other picture of the group, to be moved away, beside the picture kept for it.
//
// Threading: plain values and functions; the catalogue is only read.

#include "engine/catalogue/Catalogue.h"
#include "engine/cleanup/KeepRules.h"
#include "engine/picture/PictureDimensions.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

struct CleanupSettings {
    std::vector<KeepRule> rules = DefaultKeepRules();
    // The folder list of the search, in order, each row ending in "/".
    std::vector<std::string> folderRows;
    // Folders (ending in "/") whose pictures are never moved: a protected
    // picture is always kept, and is the one kept for its group.
    std::vector<std::string> protectedFolders;
    double minimumSimilarity = 50;
};

// What the rules and the plan's list need of each picture that a pair holds.
// All but the pixel size comes from the catalogue at once; the pixel size is
// read from each file's header, which takes a while over many files.
struct PictureFactsTable {
    std::vector<PictureFacts> facts;  // by picture index; pictures without pairs left blank
    std::vector<PixelSize> pixelSizes;
    std::vector<int> paired;  // the pictures the pairs hold
    bool pixelSizesRead = false;
};

// The facts of every picture the pairs hold, the pixel sizes read.
PictureFactsTable GatherPictureFacts(const Catalogue& catalogue, const std::vector<std::string>& folderRows);

// The same without reading any file: every pixel size is left at 0 and
// `pixelSizesRead` false until ReadPixelSizes has filled them in.
PictureFactsTable GatherFactsWithoutPixelSizes(const Catalogue& catalogue, const std::vector<std::string>& folderRows);

// How far ReadPixelSizes has come, for another thread to show, and its stop.
struct PixelSizeReading {
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
};

// Reads the pixel size of every picture of `table.paired` from its header,
// on several threads, and sets `pixelSizesRead`; once `reading.stop` is set it
// ends within a file per thread and leaves the table as unread.
void ReadPixelSizes(const Catalogue& catalogue, PictureFactsTable& table, PixelSizeReading& reading);

struct PlannedGroup {
    std::vector<int> kept;  // at least one picture, the one kept for the others first
    std::vector<int> moved;
};

struct PlannedMove {
    int picture = -1;
    int kept = -1;   // the picture kept in its place
    int group = -1;  // index in CleanupPlan::groups
    int pair = -1;   // the pair of PairList that shows the two side by side
    double similarity = 0;
    std::int64_t size = 0;
};

struct CleanupPlan {
    std::vector<PlannedGroup> groups;
    std::vector<PlannedMove> moves;  // group by group, in catalogue order within each
    int pairsLeftOut = 0;            // pairs below the minimum similarity

    std::int64_t Bytes() const;
};

// The plan for the catalogue's current pairs under `settings`. At least one
// picture of every group stays, whatever the rules and protections.
CleanupPlan PlanCleanup(const Catalogue& catalogue, const PictureFactsTable& facts, const CleanupSettings& settings);

// The plan without the moves whose `keep` entry is false (rows unticked).
CleanupPlan WithoutUnticked(const CleanupPlan& plan, const std::vector<bool>& keep);

// Whether `path` lies in one of `folders` (each ending in "/").
bool InAnyFolder(const std::string& path, const std::vector<std::string>& folders);

}  // namespace orvanel
