#pragma once
// Undoing a clean-up: every file it moved goes back where it was, unless a
// file has appeared at that path since (it is never replaced) or the moved
// file is no longer where the clean-up put it. A file back from the Trash
// loses its trash info.
//
// Threading: a plain blocking call; it may run on any thread.

#include "engine/cleanup/CleanupRun.h"

#include <string>
#include <vector>

namespace orvanel {

enum class UndoFailure : std::uint8_t {
    PlaceTaken,  // a file now stands at the original path
    Gone,        // no longer where the clean-up put it
    Failed,      // the move back failed; `code` says why
};

struct UndoProblem {
    MovedFile file;
    UndoFailure failure = UndoFailure::Failed;
    int code = 0;
};

struct UndoReport {
    int restored = 0;
    std::vector<UndoProblem> problems;  // files still where the clean-up put them
};

// Puts the files back, the last moved first.
UndoReport UndoCleanup(const std::vector<MovedFile>& journal);

// Why a file could not be put back, in words for the user.
std::string UndoFailureText(const UndoProblem& problem);

}  // namespace orvanel
