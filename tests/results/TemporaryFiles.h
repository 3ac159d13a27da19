#pragma once
// Real files in temporary folders for the file-action tests.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace orvanel::testing_support {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const fs::path& parent = fs::temp_directory_path())
    {
        std::string pattern = (parent / "orvanel-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder in " + parent.string());
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }
    std::string Folder() const { return path_.string() + "/"; }

private:
    fs::path path_;
};

inline void WriteFile(const fs::path& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// While it lives, no entry of `folder` can be removed: for a plain user the
// folder loses its write permission; root, whom permissions do not bind, gets
// the folder marked immutable instead. `Locked` is false where neither works.
class LockedFolder {
public:
    explicit LockedFolder(const fs::path& folder) : folder_(folder)
    {
        if (!RunningAsRoot()) {
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
            locked_ = true;
            return;
        }
        locked_ = SetImmutable(true);
    }
    ~LockedFolder()
    {
        if (!locked_)
            return;
        if (RunningAsRoot())
            SetImmutable(false);
        else
            fs::permissions(folder_, fs::perms::owner_all);
    }
    bool Locked() const { return locked_; }

private:
    bool SetImmutable(bool immutable)
    {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    fs::path folder_;
    bool locked_ = false;
};

}  // namespace orvanel::testing_support
