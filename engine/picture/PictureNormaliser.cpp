#include "PictureNormaliser.h"

#include "JpegCodec.h"
#include "PictureDecoders.h"
#include "PictureProcessing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvanel {

namespace {

std::string UpperExtension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c); });
    return extension;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw PictureError("Cannot open the file: " + std::string(std::strerror(errno)));
    std::vector<std::uint8_t> data;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        data.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            close(fd);
            throw PictureError("Cannot read the file: " + std::string(std::strerror(error)));
        }
        if (got == 0)
            break;
        data.insert(data.end(), chunk, chunk + got);
    }
    close(fd);
    return data;
}

}  // namespace

RgbImage LoadEighthScale(const std::string& path)
{
    const std::string extension = UpperExtension(path);
    if (extension == ".JPG" || extension == ".JPEG")
        return DecodeJpegEighth(ReadWholeFile(path));
    if (extension == ".BMP")
        return DecodeJpegEighth(EncodeJpegQuality90(DecodeBmp(path)));
    if (extension == ".GIF")
        return DecodeJpegEighth(EncodeJpegQuality90(DecodeGif(path)));
    if (extension == ".PNG")
        return DecodeJpegEighth(EncodeJpegQuality90(DecodePng(path)));
    throw PictureError("Unknown picture file extension (" + extension + ")");
}

GreyImage ConvertToGrey8(const RgbImage& eighth)
{
    constexpr int Side = 128;
    GreyImage grey;
    for (int y = 0; y < Side; ++y) {
        const int sourceRow = (2 * y + 1) * eighth.height / (2 * Side);
        for (int x = 0; x < Side; ++x) {
            const int sourceColumn = (2 * x + 1) * eighth.width / (2 * Side);
            const std::uint8_t* pixel = eighth.Pixel(sourceRow, sourceColumn);
            grey[y * Side + x] = HalftoneGrey(GreyLevel(pixel[0], pixel[1], pixel[2]));
        }
    }
    MedianFilter3x3(grey);
    return grey;
}

}  // namespace orvanel
