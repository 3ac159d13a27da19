#include "engine/picture/PictureNormaliser.h"

#include "engine/picture/JpegCodec.h"
#include "engine/picture/PictureDecoders.h"
#include "engine/picture/PictureFile.h"
#include "engine/picture/PictureProcessing.h"

#include <array>

namespace orvanel {

RgbImage LoadEighthScale(const std::string& path, MemoryAllowance& memory)
{
    const PictureType type = PictureTypeOf(path);
    if (type == PictureType::Unknown)
        throw PictureError("Unknown picture file extension (." + PictureTypeText(path) + ")");
    std::vector<std::uint8_t> data = ReadPictureFile(path, memory);
    if (type == PictureType::Jpeg)
        return DecodeJpegEighth(data, memory);

    RgbImage full = type == PictureType::Bmp ? DecodeBmp(data, memory)
        : type == PictureType::Gif           ? DecodeGif(data, memory)
                                             : DecodePng(data, memory);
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
