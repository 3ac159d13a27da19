/*
 * Finds the orientation value in a block of Exif data and rearranges a picture's pixels to match
 * it. The parser accepts either byte order and falls back to 1, upright, when the data is missing
 * or malformed. The turning step leaves the picture untouched for 1 and for values outside 2 to 8.
 */
#include "engine/picture/Orientation.h"

#include <cstring>
#include <utility>

namespace orvanel {

namespace {

// Reads of a TIFF structure in either byte order; out of range reads give 0.
class TiffBytes {
public:
    TiffBytes(std::span<const std::uint8_t> data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}
    std::uint32_t U16(std::size_t at) const
    {
        // Subtracting after the first test avoids the overflow that `at + 2` could have.
        if (at > data_.size() || data_.size() - at < 2)
            return 0;
        return bigEndian_ ? std::uint32_t(data_[at] << 8 | data_[at + 1])
                          : std::uint32_t(data_[at + 1] << 8 | data_[at]);
    }
    std::uint32_t U32(std::size_t at) const
    {
        return bigEndian_ ? U16(at) << 16 | U16(at + 2) : U16(at + 2) << 16 | U16(at);
    }

private:
    std::span<const std::uint8_t> data_;
    bool bigEndian_;
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> exif)
{
    // TIFF offsets count from the byte-order mark, so the prefix has to go before any is used.
    if (exif.size() >= 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0)
        exif = exif.subspan(6);
    if (exif.size() < 8)
        return 1;
    const bool bigEndian = exif[0] == 'M' && exif[1] == 'M';
    if (!bigEndian && !(exif[0] == 'I' && exif[1] == 'I'))
        return 1;
    const TiffBytes bytes(exif, bigEndian);
    const std::size_t ifd = bytes.U32(4);
    // An offset outside the data reads as 0 entries, and the loop is skipped.
    const std::uint32_t entries = bytes.U16(ifd);
    for (std::uint32_t e = 0; e < entries; ++e) {
        // A two-byte count precedes the 12-byte entries: with the directory at 8, entry 1 starts
        // at 22.
        const std::size_t entry = ifd + 2 + 12 * std::size_t(e);
        if (entry + 12 > exif.size())
            break;
        if (bytes.U16(entry) == 0x0112 && bytes.U16(entry + 2) == 3) {  // Orientation, SHORT
            // A SHORT fills the first two bytes of the four-byte value field in both byte orders.
            const std::uint32_t value = bytes.U16(entry + 8);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

RgbImage TurnedUpright(RgbImage image, int orientation)
{
    if (orientation < 2 || orientation > 8)
        return image;
    // Values 5 to 8 exchange rows and columns, so width and height swap.
    const bool transposed = orientation >= 5;
    RgbImage turned;
    turned.width = transposed ? image.height : image.width;
    turned.height = transposed ? image.width : image.height;
    turned.pixels.resize(image.pixels.size());
    // For each pixel of the result, the stored pixel it shows.
    const int w = turned.width, h = turned.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int row = 0, column = 0;
            // For 6, a stored picture 3 wide and 2 high gives w = 2, h = 3; the result's top left
            // pixel comes from row 1, column 0, the stored bottom left: a clockwise quarter turn.
            switch (orientation) {
            case 2:
                row = y, column = w - 1 - x;
                break;
            case 3:
                row = h - 1 - y, column = w - 1 - x;
                break;
            case 4:
                row = h - 1 - y, column = x;
                break;
            case 5:
                row = x, column = y;
                break;
            case 6:
                row = w - 1 - x, column = y;
                break;
            case 7:
                row = w - 1 - x, column = h - 1 - y;
                break;
            case 8:
                row = x, column = h - 1 - y;
                break;
            }
            std::memcpy(&turned.pixels[(std::size_t(y) * w + x) * 3], image.Pixel(row, column), 3);
        }
    }
    return turned;
}

}  // namespace orvanel
