#include "engine/picture/PictureNormaliser.h"

#include "engine/picture/JpegCodec.h"
#include "engine/picture/PictureDecoders.h"
#include "engine/picture/PhotoDecoders.h"
#include "engine/picture/PictureFile.h"
#include "engine/picture/PictureProcessing.h"

#include <array>

namespace orvanel {

namespace {

// Every type but JPEG and RAW, decoded whole, as stored.
RgbImage DecodeFullSize(PictureType type, std::span<const std::uint8_t> data, MemoryAllowance& memory)
{
    switch (type) {
    case PictureType::Bmp:
        return DecodeBmp(data, memory);
    case PictureType::Gif:
        return DecodeGif(data, memory);
    case PictureType::Heic:
    case PictureType::Avif:
        return DecodeHeif(data, memory);
    case PictureType::Webp:
        return DecodeWebp(data, memory);
    case PictureType::Tiff:
        return DecodeTiff(data, memory);
    case PictureType::Jxl:
        return DecodeJxl(data, memory);
    default:
        return DecodePng(data, memory);
    }
}

}  // namespace

RgbImage LoadEighthScale(const std::string& path, MemoryAllowance& memory)
{
    const PictureType type = PictureTypeOf(path);
    if (type == PictureType::Unknown)
        throw PictureError("Unknown picture file extension (." + PictureTypeText(path) + ")");
    std::vector<std::uint8_t> data = ReadPictureFile(path, memory);
    if (type == PictureType::Jpeg)
        return DecodeJpegEighth(data, memory);

    RgbImage full;
    if (type == PictureType::Raw) {
        RawPicture raw = DecodeRaw(data, memory);
        data = {};
        if (!raw.jpeg.empty())  // the camera's own JPEG, taken as a JPEG file is
            return DecodeJpegEighth(raw.jpeg, memory);
        full = std::move(raw.pixels);
    } else {
        full = DecodeFullSize(type, data, memory);
    }
    data = {};  // each large buffer goes as soon as the next one is made
    std::vector<std::uint8_t> jpeg = EncodeJpegQuality90(full);
    full = {};
    return DecodeJpegEighth(jpeg, memory);
}

GreyImage ConvertToGrey8(const RgbImage& eighth)
{
    constexpr int Side = 128;
    std::array<std::size_t, Side> columnOffsets;  // the same columns are sampled on every row
    for (int x = 0; x < Side; ++x)
        columnOffsets[x] = static_cast<std::size_t>((2 * x + 1) * eighth.width / (2 * Side)) * 3;
    GreyImage grey;
    for (int y = 0; y < Side; ++y) {
        const std::uint8_t* row = eighth.Pixel((2 * y + 1) * eighth.height / (2 * Side), 0);
        std::uint8_t* out = &grey[y * Side];
        for (int x = 0; x < Side; ++x) {
            const std::uint8_t* pixel = row + columnOffsets[x];
            out[x] = HalftoneGreyLevel(pixel[0], pixel[1], pixel[2]);
        }
    }
    MedianFilter3x3(grey);
    return grey;
}

}  // namespace orvanel
