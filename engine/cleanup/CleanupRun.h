#pragma once
// Carrying out a clean-up plan: each file to go is checked against what the
// search recorded of it, then moved to the Trash or into a chosen folder. A
// file that changed or vanished since the search is skipped, never moved, and
// so is every file of a group whose kept pictures are all gone or changed: at
// least one picture of each group stays. What was moved is listed for undo.
//
// Threading: RunCleanup only reads the catalogue and may run on any thread
// while nothing changes the catalogue; the observer is called on that thread.
// Taking the moved pictures out of the results is the caller's step, where the
// catalogue is owned.

#include "engine/catalogue/Catalogue.h"
#include "engine/cleanup/CleanupPlan.h"
#include "engine/trash/TrashCan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

class CleanupObserver {
public:
    virtual ~CleanupObserver() = default;
    // After each file, moved or skipped.
    virtual void FileDone(int filesDone, int filesTotal, std::int64_t bytesDone, std::int64_t bytesTotal)
    {
        (void)filesDone, (void)filesTotal, (void)bytesDone, (void)bytesTotal;
    }
    // Asked before each file; once true the run ends before the next file.
    virtual bool IsCanceled() { return false; }
};

struct CleanupDestination {
    bool toTrash = true;
    std::string folder;  // where the files go when not to the Trash
};

enum class SkipReason : std::uint8_t {
    Vanished,       // no longer at its path
    Changed,        // another file, or rewritten, since the search
    NoKeptPicture,  // every picture kept for its group is gone or changed
    NameTaken,      // the chosen folder already holds a file of that name
    MoveFailed,     // the move failed; `code` says why
};

struct SkippedFile {
    int picture = -1;
    std::string path;
    SkipReason reason = SkipReason::MoveFailed;
    int code = 0;  // errno of a failed move
};

// One file moved away: enough to put it back.
struct MovedFile {
    int picture = -1;
    std::string originalPath;
    TrashedFile now;           // where it is; `infoPath` empty when moved to a folder
    std::uint64_t device = 0;  // of the moved entry, to know it again at undo
    std::uint64_t inode = 0;
    std::int64_t size = 0;
};

struct CleanupReport {
    std::vector<MovedFile> moved;  // in the order moved: the undo journal
    std::vector<SkippedFile> skipped;
    bool canceled = false;

    std::int64_t BytesMoved() const;
    std::vector<int> MovedPictures() const;
};

CleanupReport RunCleanup(const Catalogue& catalogue, const CleanupPlan& plan, const CleanupDestination& destination,
                         CleanupObserver& observer, TrashCan& trash);

// A number of bytes in megabytes of 2^20 bytes, with one decimal: "12.5 MB".
std::string MegabytesText(std::int64_t bytes);

// Why a file was skipped, in words for the user ("changed since the search").
std::string SkipReasonText(const SkippedFile& skipped);

}  // namespace orvanel
