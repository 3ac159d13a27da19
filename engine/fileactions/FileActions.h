#pragma once
// The file changes the user asks for on a picture of the results: moving it to
// another folder without ever replacing a file, and deleting it for good.
//
// Threading: plain blocking calls without shared state; they may run on any
// thread. A move across file systems copies the whole file first, so a window
// that wants to stay responsive can run it on a worker thread.

#include "engine/errors/Error.h"

#include <optional>
#include <string>

namespace orvanel {

// True when `path` names an existing entry that is not a folder (a link counts
// by what it points to).
bool FileExistsAt(const std::string& path);

// `folder` with a trailing "/" added when it lacks one, then `fileName`.
std::string MoveTargetPath(const std::string& folder, const std::string& fileName);

// Moves `source` to `target`; fails with EEXIST when `target` exists, whatever
// it is. Within a file system this is one rename. Across file systems the file
// is copied into the target's folder without a name (or under a hidden
// temporary one where the file system cannot do that), with its permissions
// and times, and flushed to disk; only then is it linked in under `target`,
// never replacing a file that appeared there meanwhile, and `source` removed.
// A process killed at any moment leaves `source` in place and nothing
// partial under `target` (a hidden copy it leaves is removed by a later move
// into that folder); a failure removes the copy. Before `source` is removed,
// its path must still name the file that was copied, unchanged meanwhile
// (device, inode, size, modification and change time): a file replaced,
// written to or cut short during the copy keeps both the source and the
// copy, and the move fails with ESTALE. A symbolic link moves as a link. On
// failure, a `MoveFailed` error with the source's name and the errno of the
// failed step.
std::optional<Error> MoveFileNoReplace(const std::string& source, const std::string& target);

// Removes `path` permanently (no trash). A regular file without owner write
// permission gets it first; if the removal then fails, its permissions are
// put back as they were. On failure, a `DeleteFailed` error with the file's
// name and the errno of the failed removal.
std::optional<Error> DeleteFilePermanently(const std::string& path);

}  // namespace orvanel
