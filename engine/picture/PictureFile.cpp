#include "engine/picture/PictureFile.h"

#include "engine/paths/PathText.h"
#include "engine/picture/PictureTypes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <span>
#include <cstring>
#include <utility>

namespace orvanel {

namespace {

PictureUnavailable SystemError(const char* what, int error)
{
    return PictureUnavailable(std::string(what) + ": " + std::strerror(error));
}

// Whether `first`, the file's first bytes, can begin a picture of `type`: each
// decoder refuses a file without these bytes, so a file of junk named like a
// picture is refused before it is read.
bool BeginsLike(PictureType type, std::span<const std::uint8_t> first)
{
    const auto startsWith = [first](std::initializer_list<std::uint8_t> bytes) {
        return first.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), first.begin());
    };
    switch (type) {
    case PictureType::Jpeg:
        return startsWith({0xff, 0xd8});
    case PictureType::Bmp:
        return startsWith({'B', 'M'});
    case PictureType::Gif:
        return startsWith({'G', 'I', 'F'});
    case PictureType::Png:
        return startsWith({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    case PictureType::Heic:
    case PictureType::Avif:
    case PictureType::Webp:
    case PictureType::Tiff:
    case PictureType::Jxl:
    case PictureType::Raw:  // their libraries tell junk themselves
    case PictureType::Unknown:
        break;
    }
    return true;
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

PictureBytes OpenPictureBytes(const std::string& path, DecodeBudget& budget)
{
    RegularFile file(path);
    if (file.Size() > MaxPictureFileBytes)
        throw PictureError("The file is too large to be a picture");
    PictureBytes bytes(file.Release(), static_cast<std::uint64_t>(file.Size()), budget);
    std::uint8_t first[8];
    const std::size_t firstBytes = bytes.CopyAt(0, first, sizeof first);
    if (!BeginsLike(PictureTypeOf(path), {first, firstBytes}))
        throw PictureError("The file does not begin as a picture of its type does");
    return bytes;
}

std::vector<std::uint8_t> ReadAllBytes(PictureBytes& bytes, DecodeBudget& budget)
{
    budget.Claim(static_cast<std::size_t>(bytes.Size()));
    std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes.Size()));
    data.resize(bytes.CopyAt(0, data.data(), data.size()));
    return data;
}

std::vector<std::uint8_t> ReadPictureFile(const std::string& path, DecodeBudget& budget)
{
    PictureBytes bytes = OpenPictureBytes(path, budget);
    return ReadAllBytes(bytes, budget);
}

}  // namespace orvanel
