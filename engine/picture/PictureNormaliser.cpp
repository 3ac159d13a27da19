#include "engine/picture/PictureNormaliser.h"

#include "engine/picture/JpegCodec.h"
#include "engine/picture/PictureDecoders.h"
#include "engine/picture/PhotoDecoders.h"
#include "engine/picture/PictureFile.h"
#include "engine/picture/PictureProcessing.h"

#include <algorithm>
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

// Tiles of a picture too wide or too tall for one JPEG are this long at most:
// a multiple of 16, so that every tile but the last covers whole blocks of
// every component, and its eighth-scale decode ends where the next begins.
constexpr int TileSide = MaxJpegSide / 16 * 16;

// The decoded picture through JPEG: encoded at quality 90 and decoded at
// one-eighth scale. A picture with a side beyond what a JPEG can have takes
// the road in tiles, laid side by side at one eighth of their places.
RgbImage ThroughJpeg(const RgbImage& full, DecodeBudget& budget)
{
    if (full.width <= MaxJpegSide && full.height <= MaxJpegSide)
        return DecodeJpegEighth(EncodeJpegQuality90(full, budget).Bytes(), budget);
    RgbImage eighth;
    eighth.width = (full.width + 7) / 8;
    eighth.height = (full.height + 7) / 8;
    budget.Claim(std::size_t(eighth.width) * eighth.height * 3);
    eighth.pixels.resize(std::size_t(eighth.width) * eighth.height * 3);
    for (int top = 0; top < full.height; top += TileSide)
        for (int left = 0; left < full.width; left += TileSide) {
            const PictureRegion tile{left, top, std::min(TileSide, full.width - left),
                                     std::min(TileSide, full.height - top)};
            const RgbImage part = DecodeJpegEighth(EncodeJpegQuality90(full, budget, tile).Bytes(), budget);
            for (int r = 0; r < part.height; ++r)
                std::copy_n(part.Pixel(r, 0), std::size_t(part.width) * 3,
                            &eighth.pixels[(std::size_t(top / 8 + r) * eighth.width + left / 8) * 3]);
        }
    return eighth;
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
    return ThroughJpeg(full, budget);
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
        std::uint8_t* out = &grey[static_cast<std::size_t>(y) * Side];
        for (int x = 0; x < Side; ++x) {
            const std::uint8_t* pixel = row + columnOffsets[x];
            out[x] = HalftoneGreyLevel(pixel[0], pixel[1], pixel[2]);
        }
    }
    MedianFilter3x3(grey);
    return grey;
}

}  // namespace orvanel
