/*
 * Finds a picture's stored width and height from its header bytes. ReadPixelSize chooses a route
 * by the type the path's extension names: JPEG, PNG, GIF and BMP are parsed here with a few
 * positioned reads, while the other known types go through PhotoSize to the readers built on their
 * libraries. Both routes end in Checked, which turns the header's numbers into a PixelSize or into
 * nothing.
 */
#include "engine/picture/PictureDimensions.h"

#include "engine/picture/PhotoDecoders.h"
#include "engine/picture/PictureFile.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace orvanel {

namespace {

// Owns the descriptor it is given and closes it once, which is why it cannot be copied. Reads name
// their own offset, so the parsers share no file position.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { ::close(fd_); }

    // Exactly `count` bytes at `offset`, or false.
    bool ReadAt(std::uint8_t* into, std::size_t count, off_t offset) const
    {
        // A read cut short by the end of the file and a failed one (-1) both differ from `count`,
        // so both give false.
        return ::pread(fd_, into, count, offset) == static_cast<ssize_t>(count);
    }

private:
    int fd_;
};

unsigned BigEndian16(const std::uint8_t* bytes)
{
    return (unsigned(bytes[0]) << 8) | bytes[1];
}
std::uint32_t BigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t(BigEndian16(bytes)) << 16) | BigEndian16(bytes + 2);
}
unsigned LittleEndian16(const std::uint8_t* bytes)
{
    return bytes[0] | (unsigned(bytes[1]) << 8);
}
// Signed, because a BMP height may be negative: FF FF FF FF gives -1.
std::int32_t LittleEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::int32_t>(LittleEndian16(bytes) | (std::uint32_t(LittleEndian16(bytes + 2)) << 16));
}

// Takes long long so that a PNG's unsigned 32-bit side is compared before it is narrowed:
// 0xFFFFFFFF is refused here instead of turning into -1. The upper bound also keeps both sides
// within int.
std::optional<PixelSize> Checked(long long width, long long height)
{
    if (width <= 0 || height <= 0 || width > 1'000'000'000 || height > 1'000'000'000)
        return std::nullopt;
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

// Walks the markers up to the first start-of-frame, skipping each segment by
// its length, so that a large metadata block costs no reading.
std::optional<PixelSize> JpegSize(const OpenFile& file)
{
    std::array<std::uint8_t, 9> bytes{};
    if (!file.ReadAt(bytes.data(), 2, 0) || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;
    off_t at = 2;
    // The bound limits the reads a file of endless tiny segments can cause; fill bytes count
    // towards it too.
    for (int segments = 0; segments < 10'000; ++segments) {
        if (!file.ReadAt(bytes.data(), 4, at) || bytes[0] != 0xFF)
            return std::nullopt;
        const unsigned marker = bytes[1];
        if (marker == 0xFF) {  // fill byte
            // Moves one byte only, so that the second FF is read again as the possible start of a
            // marker: FF FF C0 becomes FF C0.
            ++at;
            continue;
        }
        const unsigned length = BigEndian16(bytes.data() + 2);
        // C4, C8 and CC lie within the range but do not start a frame, so they are skipped by
        // length like other segments.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (!file.ReadAt(bytes.data(), 9, at))
                return std::nullopt;
            // The frame header holds the height (offset 5) before the width (offset 7).
            return Checked(BigEndian16(bytes.data() + 7), BigEndian16(bytes.data() + 5));
        }
        // No size can be taken once the image ends or its scan data begins. A length below 2 is
        // impossible, as it counts its own two bytes.
        if (marker == 0xD9 || marker == 0xDA || length < 2)
            return std::nullopt;
        // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
        // marker at 20.
        at += 2 + static_cast<off_t>(length);
    }
    return std::nullopt;
}

std::optional<PixelSize> PngSize(const OpenFile& file)
{
    std::array<std::uint8_t, 24> bytes{};
    static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!file.ReadAt(bytes.data(), bytes.size(), 0) || !std::equal(Signature, Signature + 8, bytes.begin()))
        return std::nullopt;
    // IHDR comes first, so its width follows 8 signature bytes, 4 of length and 4 of chunk type.
    return Checked(BigEndian32(bytes.data() + 16), BigEndian32(bytes.data() + 20));
}

std::optional<PixelSize> GifSize(const OpenFile& file)
{
    std::array<std::uint8_t, 10> bytes{};
    if (!file.ReadAt(bytes.data(), bytes.size(), 0) || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F')
        return std::nullopt;
    // This is the logical screen, the size DecodeGif gives its picture, not that of the first
    // frame.
    return Checked(LittleEndian16(bytes.data() + 6), LittleEndian16(bytes.data() + 8));
}

std::optional<PixelSize> BmpSize(const OpenFile& file)
{
    std::array<std::uint8_t, 26> bytes{};
    if (!file.ReadAt(bytes.data(), bytes.size(), 0) || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    if (LittleEndian32(bytes.data() + 14) == 12)  // the old core header: 16-bit sizes
        return Checked(LittleEndian16(bytes.data() + 18), LittleEndian16(bytes.data() + 20));
    // A negative height marks a picture stored top-down.
    return Checked(LittleEndian32(bytes.data() + 18), std::llabs(LittleEndian32(bytes.data() + 22)));
}

// The later types' headers, read through their libraries.
std::optional<PixelSize> PhotoSize(const std::string& path, PictureType type)
{
    try {
        // Reading the headers is charged to the budget, which bounds what a
        // file that never reaches its size may cost.
        DecodeBudget budget;
        // `bytes` keeps a pointer to `budget`, which therefore has to be declared first and
        // outlive it.
        PictureBytes bytes = OpenPictureBytes(path, budget);
        const PixelSize size = type == PictureType::Heic || type == PictureType::Avif ? ReadHeifSize(bytes)
            : type == PictureType::Webp                                               ? ReadWebpSize(bytes)
            : type == PictureType::Tiff                                               ? ReadTiffSize(bytes)
            : type == PictureType::Jxl                                                ? ReadJxlSize(bytes)
                                                                                      : ReadRawSize(bytes);
        return Checked(size.width, size.height);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<PixelSize> ReadPixelSize(const std::string& path)
{
    const PictureType type = PictureTypeOf(path);
    if (type == PictureType::Unknown)
        return std::nullopt;
    if (type != PictureType::Jpeg && type != PictureType::Png && type != PictureType::Gif && type != PictureType::Bmp)
        return PhotoSize(path, type);
    int fd = -1;
    try {
        fd = OpenPictureFile(path);
    } catch (...) {
        return std::nullopt;
    }
    // Built only after the open succeeded, so it holds a real descriptor and closes it on each
    // return below.
    const OpenFile file(fd);
    switch (type) {
    case PictureType::Jpeg:
        return JpegSize(file);
    case PictureType::Png:
        return PngSize(file);
    case PictureType::Gif:
        return GifSize(file);
    case PictureType::Bmp:
        return BmpSize(file);
    default:
        return std::nullopt;
    }
}

}  // namespace orvanel
