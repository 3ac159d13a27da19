#include "engine/picture/PictureFile.h"

#include "engine/paths/PathText.h"
#include "engine/picture/PictureTypes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace orvanel {

namespace {

PictureError SystemError(const char* what, int error)
{
    return PictureError(std::string(what) + ": " + std::strerror(error));
}

// An open descriptor of a regular file, closed on every way out.
class RegularFile {
public:
    explicit RegularFile(const std::string& path)
    {
        // A device is not even opened: opening one can act on the hardware.
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            throw PictureError("Not a regular file");
        // O_NONBLOCK: opening a fifo for reading would otherwise wait for a
        // writer for ever. The type is checked on the descriptor itself, so a
        // swap between a check and the open cannot slip through.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            throw SystemError("Cannot open the file", errno);
        if (::fstat(fd_, &status) != 0) {
            const int error = errno;
            ::close(fd_);
            throw SystemError("Cannot read the file", error);
        }
        if (!S_ISREG(status.st_mode)) {
            ::close(fd_);
            throw PictureError("Not a regular file");
        }
        size_ = status.st_size;
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // Hands the descriptor over to the caller.
    int Release() { return std::exchange(fd_, -1); }

    int Descriptor() const { return fd_; }
    std::int64_t Size() const { return size_; }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

}  // namespace

std::string PictureTypeText(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return UpperAsciiText(path.substr(dot + 1));
}

PictureType PictureTypeOf(const std::string& path)
{
    const std::string type = PictureTypeText(path);
    if (type == "JPG" || type == "JPEG")
        return PictureType::Jpeg;
    if (type == "BMP")
        return PictureType::Bmp;
    if (type == "GIF")
        return PictureType::Gif;
    if (type == "PNG")
        return PictureType::Png;
    if (type == "HEIC" || type == "HEIF")
        return PictureType::Heic;
    if (type == "AVIF")
        return PictureType::Avif;
    if (type == "WEBP")
        return PictureType::Webp;
    if (type == "TIF" || type == "TIFF")
        return PictureType::Tiff;
    if (type == "JXL")
        return PictureType::Jxl;
    for (const char* raw : {"DNG", "CR2", "CR3", "NEF", "NRW", "ARW", "ORF", "RW2", "RAF", "PEF", "SRW"})
        if (type == raw)
            return PictureType::Raw;
    return PictureType::Unknown;
}

std::string PictureTypeName(PictureType type)
{
    switch (type) {
    case PictureType::Heic:
        return "HEIC";
    case PictureType::Avif:
        return "AVIF";
    case PictureType::Webp:
        return "WebP";
    case PictureType::Tiff:
        return "TIFF";
    case PictureType::Jxl:
        return "JPEG XL";
    case PictureType::Raw:
        return "RAW";
    default:
        return {};
    }
}

int OpenPictureFile(const std::string& path)
{
    return RegularFile(path).Release();
}

std::vector<std::uint8_t> ReadPictureFile(const std::string& path, MemoryAllowance& memory)
{
    const RegularFile file(path);
    if (file.Size() > MaxPictureFileBytes)
        throw PictureError("The file is too large to be a picture");
    memory.Claim(static_cast<std::size_t>(file.Size()));
    std::vector<std::uint8_t> data(static_cast<std::size_t>(file.Size()));
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t got = ::read(file.Descriptor(), data.data() + done, data.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw SystemError("Cannot read the file", errno);
        if (got == 0)
            break;  // the file got shorter meanwhile
        done += static_cast<std::size_t>(got);
    }
    data.resize(done);
    return data;
}

}  // namespace orvanel
