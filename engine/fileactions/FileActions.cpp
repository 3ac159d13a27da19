#include "engine/fileactions/FileActions.h"

#include "engine/paths/PathText.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>  // mkostemp
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cstdio>  // renameat2, RENAME_NOREPLACE
#include <filesystem>
#include <string>
#include <vector>

namespace orvanel {

namespace {

// Closes a descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// The steps below are system calls and speak errno: 0 or the errno of the
// step that failed. The public calls make one `Error` of it.
std::optional<Error> Failure(ErrorKind kind, const std::string& path, int code)
{
    if (code == 0)
        return std::nullopt;
    return Error(kind, std::filesystem::path(path).filename().string(), code);
}

// Makes a new directory entry durable. File systems that cannot sync a
// directory say so with EINVAL; that is not a failure of the move.
int SyncFolderOf(const std::string& path)
{
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid())
        return errno;
    if (::fsync(folder.Get()) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

int CopyContents(int from, int to)
{
    std::vector<char> block(1 << 20);
    for (;;) {
        const ssize_t count = ::read(from, block.data(), block.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            return 0;
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = ::write(to, block.data() + written, count - written);
            if (step < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += step;
        }
    }
}

// The hidden name of a copy under construction says which process makes it:
// ".orvanel-move-PID-XXXXXX".
constexpr char TemporaryPrefix[] = ".orvanel-move-";

// A copy whose process was killed stays behind under its hidden name. Such
// leftovers in `folder`, older than a minute and of a process that no longer
// runs, are removed; nothing else is touched.
void RemoveLeftoverCopies(const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(TemporaryPrefix))
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + sizeof TemporaryPrefix - 1, &end, 10);
        struct stat status {};
        if (pid <= 0 || *end != '-' || std::strlen(end) != 7 || ::lstat(entry.path().c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode) || status.st_mtime > std::time(nullptr) - 60)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink(entry.path().c_str());
    }
}

// The copy under construction in the target's folder. It is unnamed where the
// file system allows (O_TMPFILE), so that a process killed while copying
// leaves nothing behind; elsewhere it has a hidden temporary name, never the
// target's. Either way it gets the target's name only once complete and on
// disk, and only if that name is still free.
class PendingCopy {
public:
    PendingCopy(const std::string& folder, mode_t mode)
    {
        RemoveLeftoverCopies(folder);
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0)
            return;
        std::string pattern = folder + "/" + TemporaryPrefix + std::to_string(::getpid()) + "-XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ >= 0)
            temporaryName_ = pattern;
        else
            error_ = errno;
    }
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;
    ~PendingCopy()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!temporaryName_.empty())
            ::unlink(temporaryName_.c_str());
    }

    int Error() const { return error_; }
    int Descriptor() const { return fd_; }

    // Gives the copy the name `target`, failing with EEXIST when it is taken.
    int LinkAs(const std::string& target)
    {
        if (temporaryName_.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd_);
            return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        }
        if (::link(temporaryName_.c_str(), target.c_str()) == 0)
            return 0;
        // File systems without hard links may still rename without replacing.
        if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        if (::renameat2(AT_FDCWD, temporaryName_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
            return errno;
        temporaryName_.clear();
        return 0;
    }

private:
    int fd_ = -1;
    int error_ = 0;
    std::string temporaryName_;
};

// Whether two looks at a file see the same file with the same contents, as
// far as its status tells: the same device and inode, size, modification and
// change time.
bool SameFileUnchanged(const struct stat& a, const struct stat& b)
{
    const auto same = [](const struct timespec& x, const struct timespec& y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && same(a.st_mtim, b.st_mtim) &&
        same(a.st_ctim, b.st_ctim);
}

// The errno a move reports when the source changed while it was copied.
constexpr int SourceChanged = ESTALE;

// Copies the regular file `source`, as `sourceStatus` describes it, to the new
// file `target`; on failure no target is left. Once the copy is in place, the
// path `source` must still name the file that was opened, unchanged since it
// was opened: otherwise SourceChanged, and both files stay. errno or 0.
int CopyFileExclusively(const std::string& source, const struct stat& sourceStatus, const std::string& target)
{
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!from.Valid())
        return errno;
    struct stat opened {};
    if (::fstat(from.Get(), &opened) != 0)
        return errno;
    if (opened.st_dev != sourceStatus.st_dev || opened.st_ino != sourceStatus.st_ino)
        return EAGAIN;  // replaced between the look and the open
    if (::access(target.c_str(), F_OK) == 0)
        return EEXIST;  // saves the copy; the link below is what makes sure

    PendingCopy copy(FolderOf(target), sourceStatus.st_mode & 07777);
    if (copy.Error())
        return copy.Error();
    if (int error = CopyContents(from.Get(), copy.Descriptor()))
        return error;
    // The permissions asked for at creation were cut by the umask.
    ::fchmod(copy.Descriptor(), sourceStatus.st_mode & 07777);
    const struct timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
    ::futimens(copy.Descriptor(), times);
    if (::fsync(copy.Descriptor()) != 0)
        return errno;
    if (int error = copy.LinkAs(target))
        return error;
    if (int error = SyncFolderOf(target)) {
        ::unlink(target.c_str());
        return error;
    }
    // A file renamed over the source, written to or cut short while it was
    // copied: the copy may hold what is no longer anywhere else, and the
    // source what the copy lacks. Both stay.
    struct stat after {
    }, atPath{};
    if (::fstat(from.Get(), &after) != 0 || ::lstat(source.c_str(), &atPath) != 0 ||
        !SameFileUnchanged(opened, after) || !SameFileUnchanged(opened, atPath))
        return SourceChanged;
    return 0;
}

int CopyLinkExclusively(const std::string& source, const std::string& target)
{
    std::vector<char> contents(PATH_MAX + 1);
    const ssize_t length = ::readlink(source.c_str(), contents.data(), contents.size());
    if (length < 0)
        return errno;
    if (static_cast<std::size_t>(length) >= contents.size())
        return ENAMETOOLONG;
    if (::symlink(std::string(contents.data(), length).c_str(), target.c_str()) != 0)
        return errno;  // EEXIST when the name is taken
    if (const int error = SyncFolderOf(target)) {
        ::unlink(target.c_str());
        return error;
    }
    return 0;
}

int MoveAcrossFileSystems(const std::string& source, const std::string& target)
{
    struct stat status {};
    if (::lstat(source.c_str(), &status) != 0)
        return errno;
    int error = 0;
    if (S_ISLNK(status.st_mode))
        error = CopyLinkExclusively(source, target);
    else if (S_ISREG(status.st_mode))
        error = CopyFileExclusively(source, status, target);
    else
        error = EINVAL;  // only files and links are ever catalogued
    if (error != 0)
        return error;
    // A race remains between the last look and this unlink; it is as narrow
    // as two system calls, where the copy took as long as the file's size.
    if (::unlink(source.c_str()) != 0) {
        error = errno;
        ::unlink(target.c_str());  // the source stays; so must nothing else
        return error;
    }
    return 0;
}

}  // namespace

bool FileExistsAt(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::string MoveTargetPath(const std::string& folder, const std::string& fileName)
{
    return WithTrailingSlash(folder) + fileName;
}

std::optional<Error> MoveFileNoReplace(const std::string& source, const std::string& target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    int error = errno;
    // EXDEV: another file system. EINVAL, ENOSYS: a file system or kernel that
    // cannot rename without replacing; copying with O_EXCL still never replaces.
    if (error == EXDEV || error == EINVAL || error == ENOSYS)
        error = MoveAcrossFileSystems(source, target);
    std::optional<Error> failure = Failure(ErrorKind::MoveFailed, source, error);
    if (error == SourceChanged)
        failure->detail = "The file changed while it was copied; it was left in place, and the copy was kept as " +
            std::filesystem::path(target).filename().string() + ".";
    return failure;
}

std::optional<Error> DeleteFilePermanently(const std::string& path)
{
    // Links carry no permissions of their own; a chmod would change the target.
    struct stat status {};
    const bool madeWritable = ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & S_IWUSR) == 0 && ::chmod(path.c_str(), (status.st_mode | S_IWUSR) & 07777) == 0;
    if (::unlink(path.c_str()) == 0)
        return std::nullopt;
    const int error = errno;
    if (madeWritable)
        ::chmod(path.c_str(), status.st_mode & 07777);
    return Failure(ErrorKind::DeleteFailed, path, error);
}

}  // namespace orvanel
