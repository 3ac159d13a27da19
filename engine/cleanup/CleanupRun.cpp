/*
 * Carries out a plan one move at a time, looking at the disk again before each because files may
 * have changed since the search. RunCleanup asks the observer whether to stop, hands the move to
 * the runner and then reports progress. A move that is tried ends either in the report's moved
 * list or, with a reason, in its skipped list, and a skipped one does not end the run.
 */
#include "engine/cleanup/CleanupRun.h"

#include "engine/fileactions/FileActions.h"
#include "engine/fileactions/PictureFileActions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <numeric>

namespace orvanel {

namespace {

// Whether at least one kept picture of the group is still the one the search saw.
bool KeptPictureStands(const Catalogue& catalogue, const PlannedGroup& group)
{
    return std::any_of(group.kept.begin(), group.kept.end(), [&catalogue](int picture) {
        return CheckCataloguedFile(catalogue, picture) == CataloguedFileState::Unchanged;
    });
}

// Holds references to the catalogue, plan, destination and trash, which must therefore outlive it.
// One runner serves a whole run, so that what it learns about a group carries over to the group's
// later moves.
class CleanupRunner {
public:
    CleanupRunner(const Catalogue& catalogue, const CleanupPlan& plan, const CleanupDestination& destination,
                  TrashCan& trash)
        : catalogue_(catalogue), plan_(plan), destination_(destination), trash_(trash),
          groupStands_(plan.groups.size(), -1)
    {
    }

    void Move(const PlannedMove& move, CleanupReport& report)
    {
        const std::string path = catalogue_.FullPath(move.picture);
        // Returns nothing, so `return skip(...)` both records the reason and leaves Move.
        const auto skip = [&](SkipReason reason, int code = 0) {
            report.skipped.push_back({move.picture, path, reason, code});
        };
        switch (CheckCataloguedFile(catalogue_, move.picture)) {
        case CataloguedFileState::Missing:
            return skip(SkipReason::Vanished);
        case CataloguedFileState::Changed:
            return skip(SkipReason::Changed);
        case CataloguedFileState::Unchanged:
            break;
        }
        // Checked before anything is touched: without a kept picture that still matches the
        // catalogue, moving this one could take the last good copy of the group out of its place.
        if (!GroupStands(move.group))
            return skip(SkipReason::NoKeptPicture);
        // The entry itself, not what a link points to, is what moves.
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0)
            return skip(SkipReason::Vanished);

        // Device and inode are taken down before the move, while the entry can still be found at
        // its old path.
        MovedFile moved{move.picture, path, {}, entry.st_dev, entry.st_ino, move.size};
        if (destination_.toTrash) {
            auto trashed = trash_.Trash(path);
            if (const Error* error = std::get_if<Error>(&trashed))
                return skip(SkipReason::MoveFailed, error->code);
            moved.now = std::get<TrashedFile>(trashed);
        } else {
            moved.now.path = MoveTargetPath(destination_.folder, catalogue_.PicList[move.picture].FileName);
            // A taken name gets its own reason, told apart by EEXIST; other failures keep their
            // error code for SkipReasonText to put into words.
            if (const std::optional<Error> error = MoveFileNoReplace(path, moved.now.path))
                return skip(error->code == EEXIST ? SkipReason::NameTaken : SkipReason::MoveFailed, error->code);
            struct stat arrived {};
            if (::lstat(moved.now.path.c_str(), &arrived) == 0)  // a copy across file systems is a new inode
                moved.device = arrived.st_dev, moved.inode = arrived.st_ino;
        }
        report.moved.push_back(std::move(moved));
    }

private:
    bool GroupStands(int group)
    {
        // The files are examined at the group's first move only, and the answer, 1 or 0, holds for
        // the rest of the run.
        if (groupStands_[group] < 0)
            groupStands_[group] = KeptPictureStands(catalogue_, plan_.groups[group]) ? 1 : 0;
        return groupStands_[group] == 1;
    }

    const Catalogue& catalogue_;
    const CleanupPlan& plan_;
    const CleanupDestination& destination_;
    TrashCan& trash_;
    std::vector<int> groupStands_;  // -1 not yet checked
};

}  // namespace

std::int64_t CleanupReport::BytesMoved() const
{
    return std::accumulate(moved.begin(), moved.end(), std::int64_t(0),
                           [](std::int64_t sum, const MovedFile& file) { return sum + file.size; });
}

std::vector<int> CleanupReport::MovedPictures() const
{
    std::vector<int> pictures;
    pictures.reserve(moved.size());
    for (const MovedFile& file : moved)
        pictures.push_back(file.picture);
    return pictures;
}

CleanupReport RunCleanup(const Catalogue& catalogue, const CleanupPlan& plan, const CleanupDestination& destination,
                         CleanupObserver& observer, TrashCan& trash)
{
    CleanupReport report;
    CleanupRunner runner(catalogue, plan, destination, trash);
    const int total = static_cast<int>(plan.moves.size());
    const std::int64_t totalBytes = plan.Bytes();
    std::int64_t bytesDone = 0;
    for (int done = 0; done < total; ++done) {
        // Asked between files, so a stop never interrupts a move halfway; what was moved before it
        // stays in the report, and the trash is still flushed.
        if (observer.IsCanceled()) {
            report.canceled = true;
            break;
        }
        const PlannedMove& move = plan.moves[done];
        runner.Move(move, report);
        // Skipped files count too, so a run that is not canceled ends with bytesDone equal to
        // totalBytes. BytesMoved gives the sum for the files that did move.
        bytesDone += move.size;
        observer.FileDone(done + 1, total, bytesDone, totalBytes);
    }
    if (destination.toTrash)
        trash.Flush();
    return report;
}

std::string MegabytesText(std::int64_t bytes)
{
    char text[32];
    // A megabyte here is 1,048,576 bytes, so 1,572,864 bytes read "1.5 MB".
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

std::string SkipReasonText(const SkippedFile& skipped)
{
    switch (skipped.reason) {
    case SkipReason::Vanished:
        return "no longer there";
    case SkipReason::Changed:
        return "changed since the search";
    case SkipReason::NoKeptPicture:
        return "the picture kept for it is gone or changed";
    case SkipReason::NameTaken:
        return "a file of that name is already there";
    case SkipReason::MoveFailed:
        // The one reason whose text depends on the code, which must be an errno value.
        return std::strerror(skipped.code);
    }
    return {};
}

}  // namespace orvanel
