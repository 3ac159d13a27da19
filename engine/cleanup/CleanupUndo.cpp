/*
 * Walks a clean-up's journal backwards and tries to return each entry to its original path. Before
 * a file is touched, its device and inode must match the recorded ones. A failure is added to the
 * report and the walk goes on, so one stuck file does not hold up the rest.
 */
#include "engine/cleanup/CleanupUndo.h"

#include "engine/fileactions/FileActions.h"
#include "engine/trash/TrashCan.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace orvanel {

namespace {

// errno of the move back, or 0.
int PutBack(const MovedFile& file)
{
    if (!file.now.infoPath.empty())
        return TrashCan::Restore(file.now, file.originalPath);
    const std::optional<Error> error = MoveFileNoReplace(file.now.path, file.originalPath);
    return error ? error->code : 0;
}

}  // namespace

UndoReport UndoCleanup(const std::vector<MovedFile>& journal)
{
    UndoReport report;
    for (auto file = journal.rbegin(); file != journal.rend(); ++file) {
        struct stat now {};
        // lstat looks at the entry itself, so a symbolic link is checked by its own inode, not its
        // target's.
        if (::lstat(file->now.path.c_str(), &now) != 0 || now.st_dev != file->device || now.st_ino != file->inode) {
            report.problems.push_back({*file, UndoFailure::Gone, 0});
            continue;
        }
        // Every errno but EEXIST counts as Failed and keeps its code, which UndoFailureText words
        // through strerror.
        if (const int error = PutBack(*file))
            report.problems.push_back({*file, error == EEXIST ? UndoFailure::PlaceTaken : UndoFailure::Failed, error});
        else
            ++report.restored;
    }
    return report;
}

std::string UndoFailureText(const UndoProblem& problem)
{
    switch (problem.failure) {
    case UndoFailure::PlaceTaken:
        return "another file now stands at its place";
    case UndoFailure::Gone:
        return "no longer where the clean-up put it";
    case UndoFailure::Failed:
        return std::strerror(problem.code);
    }
    return {};
}

}  // namespace orvanel
