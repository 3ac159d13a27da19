#include "PictureNormaliser.h"

#include "JpegCodec.h"
#include "PictureDecoders.h"
#include "PictureFile.h"
#include "PictureProcessing.h"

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
