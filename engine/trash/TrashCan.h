#pragma once
// Moving files to the freedesktop.org Trash, where the desktop's file manager
// lists them and can put them back.
//
// Each file goes to the trash of its own file system, so a move is one rename
// and never a copy: the user's trash ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash) for files on its file system, elsewhere the top
// folder's ".Trash/$uid" (when ".Trash" is a sticky folder and no link) or
// ".Trash-$uid". The ".trashinfo" is written first, created exclusively, and
// only then is the file renamed in, so a process killed at any moment leaves
// the file either in place or in the trash with its trash info. A name already
// in the trash gets a new one ("name.2.jpg", "name.3.jpg", ...). The first
// move into a trash removes the infos this program left there without a file
// (a kill between the two steps) once they are a minute old; it never touches
// other programs' entries.
//
// Threading: one TrashCan per thread; it remembers the trash of each file
// system it has used.

#include "engine/errors/Error.h"

#include <sys/types.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace orvanel {

struct TrashedFile {
    std::string path;      // the file in the trash's "files" folder
    std::string infoPath;  // its ".trashinfo"
};

class TrashCan {
public:
    // `userTrash` is the home trash folder; TrashCan::UserTrashFolder() gives
    // the one of this session.
    explicit TrashCan(std::string userTrash = UserTrashFolder());
    TrashCan(const TrashCan&) = delete;
    TrashCan& operator=(const TrashCan&) = delete;
    ~TrashCan();

    // $XDG_DATA_HOME/Trash, or ~/.local/share/Trash, without a trailing "/".
    static std::string UserTrashFolder();

    // Moves the file or link at the absolute `path` (a link as a link) into
    // the trash of its file system. On failure the file stays where it was;
    // the errno of the failed step comes back in a MoveFailed error.
    std::variant<TrashedFile, Error> Trash(const std::string& path);

    // Puts a trashed file back at `originalPath`, never replacing a file
    // (EEXIST), and removes its trash info. errno or 0.
    static int Restore(const TrashedFile& trashed, const std::string& originalPath);

    // Makes the trash folders' new entries durable; one call after a batch.
    void Flush();

private:
    struct Folder {
        std::string top;   // the trash folder, holding "files" and "info"
        std::string root;  // where the trash info's relative paths start; empty for absolute paths
        int files = -1;
        int info = -1;
        int error = 0;  // why this file system has no trash
    };
    const Folder& FolderFor(dev_t device, const std::string& folderOfFile);

    std::string userTrash_;
    std::map<dev_t, Folder> folders_;
};

}  // namespace orvanel
