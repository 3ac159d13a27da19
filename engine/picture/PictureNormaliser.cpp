#include "engine/picture/PictureNormaliser.h"

#include "engine/picture/EighthScaleRoundTrip.h"
#include "engine/picture/JpegCodec.h"
#include "engine/picture/PictureDecoders.h"
#include "engine/picture/PhotoDecoders.h"
#include "engine/picture/PictureFile.h"
#include "engine/picture/PictureProcessing.h"

#include <array>

namespace orvanel {

namespace {

// Every type but JPEG and RAW, decoded whole, as stored. The older types read
// and TIFF read their file as they decode it; the libraries of the other
// later types take it whole.
RgbImage DecodeFullSize(PictureType type, PictureBytes bytes, DecodeBudget& budget)
{
    switch (type) {
    case PictureType::Bmp:
        return DecodeBmp(std::move(bytes), budget);
    case PictureType::Gif:
        return DecodeGif(std::move(bytes), budget);
    case PictureType::Png:
        return DecodePng(std::move(bytes), budget);
    case PictureType::Tiff:
        return DecodeTiff(std::move(bytes), budget);
    default:
        break;
    }
    const std::vector<std::uint8_t> data = ReadAllBytes(bytes, budget);
    switch (type) {
    case PictureType::Heic:
    case PictureType::Avif:
        return DecodeHeif(data, budget);
    case PictureType::Webp:
        return DecodeWebp(data, budget);
    default:
        return DecodeJxl(data, budget);
    }
}

}  // namespace

RgbImage LoadEighthScale(const std::string& path, DecodeBudget& budget)
{
    const PictureType type = PictureTypeOf(path);
    if (type == PictureType::Unknown)
        throw PictureError("Unknown picture file extension (." + PictureTypeText(path) + ")");
    PictureBytes bytes = OpenPictureBytes(path, budget);
    if (type == PictureType::Jpeg)
        return DecodeJpegEighth(std::move(bytes), budget);

    RgbImage full;
    if (type == PictureType::Raw) {
        RawPicture raw = DecodeRaw(ReadAllBytes(bytes, budget), budget);
        if (!raw.jpeg.empty())  // the camera's own JPEG, taken as a JPEG file is
            return DecodeJpegEighth(raw.jpeg, budget);
        full = std::move(raw.pixels);
    } else {
        // The file's bytes are gone before the re-encoding starts.
        full = DecodeFullSize(type, std::move(bytes), budget);
    }
    return EighthScaleRoundTrip(full, budget);
}

RgbImage LoadEighthScale(const std::string& path)
{
    DecodeBudget budget;
    return LoadEighthScale(path, budget);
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
