#include "engine/trash/TrashCan.h"

#include "engine/paths/PathText.h"
#include "engine/trash/TrashInfo.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>  // renameat2
#include <cstdlib>
#include <filesystem>

namespace orvanel {

namespace {

// Creates `path` and the folders above it that are missing, each readable by
// the user alone. errno or 0.
int MakeFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        return error.value();
    return 0;
}

// A folder of our own: a real folder (no link) that the user owns.
bool IsOwnFolder(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

// Creates the folder `path` (the folder above must exist) for the user alone,
// unless it is there. errno or 0.
int MakeOwnFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return IsOwnFolder(path) ? 0 : EPERM;
}

// The device of `path`, or of the nearest folder above it that exists.
dev_t DeviceOfNearest(std::string path)
{
    struct stat info {};
    while (::stat(path.c_str(), &info) != 0) {
        if (path == "/" || path.empty())
            return 0;
        path = FolderOf(path);
    }
    return info.st_dev;
}

// The top folder of the mount that holds `folder` (a real path): the highest
// folder above it on the same device.
std::string MountTop(const std::string& folder, dev_t device)
{
    std::string top = folder;
    while (top != "/") {
        const std::string parent = FolderOf(top);
        struct stat info {};
        if (::stat(parent.c_str(), &info) != 0 || info.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return WithTrailingSlash(folder) + name;
}

// The trash of a top folder: ".Trash/$uid" when ".Trash" is a sticky folder
// and no link, else ".Trash-$uid". Empty when neither can be had.
std::string TopFolderTrash(const std::string& top)
{
    const std::string uid = std::to_string(::getuid());
    const std::string shared = Joined(top, ".Trash");
    struct stat info {};
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) {
        std::string own = Joined(shared, uid);
        if (MakeOwnFolder(own) == 0)
            return own;
    }
    const std::string own = Joined(top, ".Trash-" + uid);
    return MakeOwnFolder(own) == 0 ? own : std::string();
}

// "photo.jpg" for the first try, then "photo.2.jpg", "photo.3.jpg", ...
std::string CandidateName(const std::string& name, int attempt)
{
    if (attempt == 1)
        return name;
    const std::size_t dot = name.rfind('.');
    const std::string number = "." + std::to_string(attempt);
    if (dot == std::string::npos || dot == 0)
        return name + number;
    return name.substr(0, dot) + number + name.substr(dot);
}

int WriteAll(int fd, const std::string& text)
{
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t step = ::write(fd, text.data() + written, text.size() - written);
        if (step < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += static_cast<std::size_t>(step);
    }
    return 0;
}

// Renames without replacing; where the file system cannot say so, a hard link
// (which never replaces either) and the removal of the old name.
int RenameNoReplace(int fromFolder, const std::string& from, int toFolder, const std::string& to)
{
    if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) != 0)
        return errno;
    ::unlinkat(fromFolder, from.c_str(), 0);
    return 0;
}

// Creates the trash info `name` in `infoFolder` with `text`, never replacing
// one. errno or 0; a half-written info is removed.
int WriteNewInfo(int infoFolder, const std::string& name, const std::string& text)
{
    const int info = ::openat(infoFolder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (info < 0)
        return errno;
    int error = WriteAll(info, text);
    if (::close(info) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlinkat(infoFolder, name.c_str(), 0);
    return error;
}

bool Exists(int folder, const std::string& name)
{
    struct stat info {};
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// The text of this program's trash info `name`, if it is one: a small file of
// the user's, not a link, last written before `writtenBefore`.
std::optional<std::string> OwnInfoWrittenBefore(int infoFolder, const std::string& name, std::time_t writtenBefore)
{
    constexpr off_t LargestInfo = off_t{64} * 1024;
    const int fd = ::openat(infoFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
        info.st_mtime < writtenBefore && info.st_size < LargestInfo) {
        text.resize(static_cast<std::size_t>(info.st_size));
        const ssize_t read = ::pread(fd, text.data(), text.size(), 0);
        text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    }
    ::close(fd);
    if (!IsOwnTrashInfo(text))
        return std::nullopt;
    return text;
}

// A process killed between writing a trash info and moving its file in
// leaves the info without a file, which no file manager lists or removes.
// This removes such infos of this program's own, once they are old enough
// that no move can still be on its way. Should a move that stalled longer
// than that come in meanwhile, its info is written back here, or by the
// move itself (see TrashCan::Trash), so a trashed file never lacks its info.
void RemoveOrphanInfos(int infoFolder, int filesFolder)
{
    constexpr std::time_t OrphanAgeSeconds = 60;
    const int listing = ::openat(infoFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* folder = ::fdopendir(listing);
    if (!folder) {
        ::close(listing);
        return;
    }
    const std::string_view suffix = ".trashinfo";
    const std::time_t writtenBefore = std::time(nullptr) - OrphanAgeSeconds;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() <= suffix.size() || !name.ends_with(suffix))
            continue;
        const std::string fileName = name.substr(0, name.size() - suffix.size());
        if (Exists(filesFolder, fileName))
            continue;
        const std::optional<std::string> text = OwnInfoWrittenBefore(infoFolder, name, writtenBefore);
        if (!text || ::unlinkat(infoFolder, name.c_str(), 0) != 0)
            continue;
        if (Exists(filesFolder, fileName))
            WriteNewInfo(infoFolder, name, *text);
    }
    ::closedir(folder);
}

std::optional<Error> Failure(const std::string& path, int code)
{
    return Error(ErrorKind::MoveFailed, std::filesystem::path(path).filename().string(), code);
}

}  // namespace

TrashCan::TrashCan(std::string userTrash) : userTrash_(std::move(userTrash)) {}

TrashCan::~TrashCan()
{
    for (const auto& [device, folder] : folders_) {
        for (const int fd : {folder.files, folder.info}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
}

std::string TrashCan::UserTrashFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/')
        return Joined(dataHome, "Trash");
    const char* home = std::getenv("HOME");
    return Joined(home && *home ? home : "/", ".local/share/Trash");
}

const TrashCan::Folder& TrashCan::FolderFor(dev_t device, const std::string& folderOfFile)
{
    if (const auto known = folders_.find(device); known != folders_.end())
        return known->second;
    Folder folder;
    if (DeviceOfNearest(userTrash_) == device) {
        folder.top = userTrash_;
        folder.error = MakeFolders(userTrash_);
        if (folder.error == 0 && !IsOwnFolder(userTrash_))
            folder.error = EPERM;
    } else {
        const std::string top = MountTop(folderOfFile, device);
        folder.top = TopFolderTrash(top);
        folder.root = top;
        folder.error = folder.top.empty() ? EACCES : 0;
    }
    if (folder.error == 0)
        folder.error = MakeOwnFolder(Joined(folder.top, "files"));
    if (folder.error == 0)
        folder.error = MakeOwnFolder(Joined(folder.top, "info"));
    if (folder.error == 0) {
        folder.files = ::open(Joined(folder.top, "files").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        folder.info = ::open(Joined(folder.top, "info").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        if (folder.files < 0 || folder.info < 0)
            folder.error = errno;
        else if (::fstat(folder.files, &info) != 0 || info.st_dev != device)
            folder.error = EXDEV;  // a trash that a rename cannot reach; never copy into it
    }
    if (folder.error == 0)
        RemoveOrphanInfos(folder.info, folder.files);
    return folders_.emplace(device, std::move(folder)).first->second;
}

std::variant<TrashedFile, Error> TrashCan::Trash(const std::string& path)
{
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0)
        return *Failure(path, errno);
    // The folder's real path, so that the trash info names the file as the
    // file manager will find it; the name itself is not resolved, so a link
    // goes as a link.
    char real[PATH_MAX];
    if (!::realpath(FolderOf(path).c_str(), real))
        return *Failure(path, errno);
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string realPath = Joined(real, name);

    const Folder& folder = FolderFor(file.st_dev, real);
    if (folder.error != 0)
        return *Failure(path, folder.error);
    const std::string recorded =
        folder.root.empty() ? realPath : realPath.substr(WithTrailingSlash(folder.root).size());
    const std::string infoText = TrashInfoText(recorded, std::time(nullptr));

    for (int attempt = 1; attempt < 100'000; ++attempt) {
        const std::string trashedName = CandidateName(name, attempt);
        const std::string infoName = trashedName + ".trashinfo";
        int error = WriteNewInfo(folder.info, infoName, infoText);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return *Failure(path, error);
        error = RenameNoReplace(AT_FDCWD, path, folder.files, trashedName);
        if (error == 0) {
            // Another run's clean-up of infos left behind may have taken this
            // one for such, were this move stalled for long before the rename.
            if (!Exists(folder.info, infoName))
                WriteNewInfo(folder.info, infoName, infoText);
            return TrashedFile{Joined(Joined(folder.top, "files"), trashedName),
                               Joined(Joined(folder.top, "info"), infoName)};
        }
        ::unlinkat(folder.info, infoName.c_str(), 0);
        if (error != EEXIST)  // EEXIST: a file of that name in the trash without trash info
            return *Failure(path, error);
    }
    return *Failure(path, EEXIST);
}

int TrashCan::Restore(const TrashedFile& trashed, const std::string& originalPath)
{
    if (const int error = RenameNoReplace(AT_FDCWD, trashed.path, AT_FDCWD, originalPath))
        return error;
    ::unlink(trashed.infoPath.c_str());
    return 0;
}

void TrashCan::Flush()
{
    for (const auto& [device, folder] : folders_) {
        for (const int fd : {folder.files, folder.info}) {
            if (fd >= 0)
                ::fsync(fd);
        }
    }
}

}  // namespace orvanel
