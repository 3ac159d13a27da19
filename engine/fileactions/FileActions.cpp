#include "FileActions.h"

#include "PathText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>  // renameat2, RENAME_NOREPLACE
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
    // Closes now, so that an error of the close itself is seen; errno or 0.
    int Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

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

// Copies the regular file `source` to the new file `target`; on failure no
// target is left. errno or 0.
int CopyFileExclusively(const std::string& source, const struct stat& sourceStatus, const std::string& target)
{
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.Valid())
        return errno;
    FileDescriptor to(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, sourceStatus.st_mode & 07777));
    if (!to.Valid())
        return errno;  // EEXIST when a file of that name is there: nothing was created

    int error = CopyContents(from.Get(), to.Get());
    if (error == 0) {
        // The permissions asked for at creation were cut by the umask.
        ::fchmod(to.Get(), sourceStatus.st_mode & 07777);
        const struct timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
        ::futimens(to.Get(), times);
        if (::fsync(to.Get()) != 0)
            error = errno;
    }
    const int closeError = to.Close();
    if (error == 0)
        error = closeError;
    if (error == 0)
        error = SyncFolderOf(target);
    if (error != 0)
        ::unlink(target.c_str());
    return error;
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

int MoveFileNoReplace(const std::string& source, const std::string& target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // EXDEV: another file system. EINVAL, ENOSYS: a file system or kernel that
    // cannot rename without replacing; copying with O_EXCL still never replaces.
    if (error == EXDEV || error == EINVAL || error == ENOSYS)
        return MoveAcrossFileSystems(source, target);
    return error;
}

int DeleteFilePermanently(const std::string& path)
{
    // Links carry no permissions of their own; a chmod would change the target.
    struct stat status {};
    const bool madeWritable = ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & S_IWUSR) == 0 && ::chmod(path.c_str(), (status.st_mode | S_IWUSR) & 07777) == 0;
    if (::unlink(path.c_str()) == 0)
        return 0;
    const int error = errno;
    if (madeWritable)
        ::chmod(path.c_str(), status.st_mode & 07777);
    return error;
}

}  // namespace orvanel
