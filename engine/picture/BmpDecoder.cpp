// The BMP decoder: the Windows and OS/2 headers, 1, 4 and 8 bits through a
// palette (plain or run-length encoded), 16 and 32 bits through bit masks,
// and 24 bits. Every pixel starts at palette entry 0 or black, and bytes
// beyond the end of the data read as zero, so a file cut short or an RLE
// stream that skips pixels still decodes the same way every time.

#include "engine/picture/PictureDecoders.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace orvanel {

namespace {

constexpr std::uint32_t Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6;

// Little-endian reads that give zeros past the end of the data. The bytes are
// read a window at a time: the rows are visited in the file's order, so each
// byte is read once and the file is never held whole.
class Bytes {
public:
    explicit Bytes(PictureBytes& source) : source_(source) {}
    std::uint8_t U8(std::size_t at)
    {
        if (at - windowAt_ >= window_.size()) {
            if (at >= source_.Size())
                return 0;
            Fill(at);
        }
        return at - windowAt_ < window_.size() ? window_[at - windowAt_] : 0;
    }
    std::uint16_t U16(std::size_t at) { return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8); }
    std::uint32_t U32(std::size_t at) { return U16(at) | std::uint32_t(U16(at + 2)) << 16; }
    bool Has(std::size_t at, std::size_t count) const { return at <= source_.Size() && count <= source_.Size() - at; }

private:
    static constexpr std::size_t WindowBytes = std::size_t(1) << 20;

    void Fill(std::size_t at)
    {
        window_.resize(WindowBytes);
        window_.resize(source_.CopyAt(at, window_.data(), WindowBytes));
        windowAt_ = at;
    }

    PictureBytes& source_;
    std::vector<std::uint8_t> window_;
    std::size_t windowAt_ = 0;
};

struct Header {
    std::int64_t width = 0, height = 0;  // height < 0: rows from the top
    int bitCount = 0;
    std::uint32_t compression = Rgb;
    std::uint32_t masks[3] = {0x7c00, 0x03e0, 0x001f};  // red, green, blue
    std::size_t paletteAt = 0, paletteEntryBytes = 4, paletteCount = 0;
    std::size_t pixelsAt = 0;
};

constexpr std::size_t FileHeaderBytes = 14;

Header ReadHeader(Bytes& bytes)
{
    if (!bytes.Has(0, FileHeaderBytes + 12) || bytes.U8(0) != 'B' || bytes.U8(1) != 'M')
        throw PictureError("Bitmap image is not valid");
    Header h;
    h.pixelsAt = bytes.U32(10);
    const std::size_t infoAt = FileHeaderBytes;
    const std::uint32_t infoBytes = bytes.U32(infoAt);
    if (infoBytes == 12) {  // OS/2 1.x core header
        h.width = bytes.U16(infoAt + 4);
        h.height = bytes.U16(infoAt + 6);
        h.bitCount = bytes.U16(infoAt + 10);
        h.paletteEntryBytes = 3;
    } else if (infoBytes >= 40 && infoBytes <= 124) {
        if (!bytes.Has(infoAt, 40))
            throw PictureError("Bitmap image is not valid: the header is cut short");
        h.width = static_cast<std::int32_t>(bytes.U32(infoAt + 4));
        h.height = static_cast<std::int32_t>(bytes.U32(infoAt + 8));
        h.bitCount = bytes.U16(infoAt + 14);
        h.compression = bytes.U32(infoAt + 16);
        h.paletteCount = bytes.U32(infoAt + 32);
    } else {
        throw PictureError("Bitmap image is not valid: unknown header size " + std::to_string(infoBytes));
    }
    h.paletteAt = infoAt + infoBytes;
    if (h.compression == BitFields || h.compression == AlphaBitFields) {
        // The masks follow a 40-byte header, or are part of a longer one.
        for (std::size_t k = 0; k < 3; ++k)
            h.masks[k] = bytes.U32(infoAt + 40 + 4 * k);
        if (infoBytes == 40)
            h.paletteAt += h.compression == BitFields ? 12 : 16;
    } else if (h.bitCount == 32) {
        h.masks[0] = 0xff0000, h.masks[1] = 0xff00, h.masks[2] = 0xff;
    }

    const bool validDepth = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 ||
        h.bitCount == 24 || h.bitCount == 32;
    const bool validCompression = h.compression == Rgb || (h.compression == Rle8 && h.bitCount == 8) ||
        (h.compression == Rle4 && h.bitCount == 4) ||
        ((h.compression == BitFields || h.compression == AlphaBitFields) && (h.bitCount == 16 || h.bitCount == 32));
    if (!validDepth || !validCompression)
        throw PictureError("Bitmap image is not valid: unsupported format");
    if (h.bitCount <= 8) {
        const std::size_t full = std::size_t(1) << h.bitCount;
        if (h.paletteCount == 0)
            h.paletteCount = full;
        if (h.paletteCount > 256)
            throw PictureError("Bitmap image is not valid: too many palette colours");
    } else {
        h.paletteCount = 0;
    }
    if (h.height == std::numeric_limits<std::int32_t>::min())
        throw PictureError("Bitmap image is not valid");
    return h;
}

using Colour = std::array<std::uint8_t, 3>;

std::array<Colour, 256> ReadPalette(Bytes& bytes, const Header& h)
{
    std::array<Colour, 256> palette{};
    for (std::size_t i = 0; i < h.paletteCount; ++i) {
        const std::size_t at = h.paletteAt + i * h.paletteEntryBytes;
        palette[i] = {bytes.U8(at + 2), bytes.U8(at + 1), bytes.U8(at)};
    }
    return palette;
}

// A masked field scaled to 8 bits: wider fields keep their top bits, narrower
// ones repeat their bits, so the field's maximum is 255.
std::uint8_t MaskedChannel(std::uint32_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::bit_width(mask >> shift);
    const std::uint32_t field = (value & mask) >> shift;
    if (width >= 8)
        return static_cast<std::uint8_t>(field >> (width - 8));
    std::uint32_t scaled = 0;
    int bits = 0;
    for (; bits < 8; bits += width)
        scaled = scaled << width | field;
    return static_cast<std::uint8_t>(scaled >> (bits - 8));
}

class Canvas {
public:
    Canvas(RgbImage& image, bool topDown) : image_(image), topDown_(topDown) {}
    void Set(std::int64_t fileRow, std::int64_t column, const Colour& colour)
    {
        const std::int64_t row = topDown_ ? fileRow : image_.height - 1 - fileRow;
        std::uint8_t* pixel = &image_.pixels[(std::size_t(row) * image_.width + column) * 3];
        pixel[0] = colour[0], pixel[1] = colour[1], pixel[2] = colour[2];
    }

private:
    RgbImage& image_;
    bool topDown_;
};

void DecodeUncompressed(Bytes& bytes, const Header& h, const std::array<Colour, 256>& palette, Canvas& canvas,
                        std::int64_t width, std::int64_t height, DecodeBudget& budget)
{
    const std::size_t rowBytes = (std::size_t(width) * h.bitCount + 31) / 32 * 4;
    for (std::int64_t r = 0; r < height; ++r) {
        const std::size_t rowAt = h.pixelsAt + std::size_t(r) * rowBytes;
        if (!bytes.Has(rowAt, 1))
            return;  // the rest keeps the initial colour
        budget.Spend(static_cast<std::uint64_t>(width));
        for (std::int64_t c = 0; c < width; ++c) {
            Colour colour{};
            if (h.bitCount <= 8) {
                const std::size_t bit = std::size_t(c) * h.bitCount;
                const unsigned byte = bytes.U8(rowAt + bit / 8);
                const unsigned index = (byte >> (8 - h.bitCount - bit % 8)) & ((1u << h.bitCount) - 1);
                colour = index < h.paletteCount ? palette[index] : Colour{};
            } else if (h.bitCount == 24) {
                const std::size_t at = rowAt + std::size_t(c) * 3;
                colour = {bytes.U8(at + 2), bytes.U8(at + 1), bytes.U8(at)};
            } else {
                const std::size_t at = rowAt + std::size_t(c) * (h.bitCount / 8);
                const std::uint32_t value = h.bitCount == 16 ? bytes.U16(at) : bytes.U32(at);
                colour = {MaskedChannel(value, h.masks[0]), MaskedChannel(value, h.masks[1]),
                          MaskedChannel(value, h.masks[2])};
            }
            canvas.Set(r, c, colour);
        }
    }
}

// Run-length encoded 8 or 4 bits a pixel. Runs past the end of a row are cut
// there; the stream ends at its end-of-picture code or the end of the data.
// Each command is charged a unit of work and each pixel set another, so a
// stream of runs that all lie past the row's end costs no more than its bytes.
void DecodeRunLength(Bytes& bytes, const Header& h, const std::array<Colour, 256>& palette, Canvas& canvas,
                     std::int64_t width, std::int64_t height, DecodeBudget& budget)
{
    const bool four = h.compression == Rle4;
    const auto colourOf = [&](unsigned index) { return index < h.paletteCount ? palette[index] : Colour{}; };
    std::size_t at = h.pixelsAt;
    std::int64_t x = 0, y = 0;
    std::uint64_t work = 0;  // not yet charged
    const auto put = [&](unsigned index) {
        if (x < width && y < height) {
            canvas.Set(y, x, colourOf(index));
            ++work;
        }
        ++x;
    };
    while (y < height && bytes.Has(at, 2)) {
        const unsigned count = bytes.U8(at), value = bytes.U8(at + 1);
        at += 2;
        if (++work >= 65536) {
            budget.Spend(work);
            work = 0;
        }
        if (count > 0) {  // a run of one byte's pixels
            for (unsigned i = 0; i < count && x < width; ++i)
                put(four ? (i % 2 ? value & 0x0f : value >> 4) : value);
        } else if (value == 0) {  // end of row
            x = 0, ++y;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // move right and down
            x += bytes.U8(at), y += bytes.U8(at + 1);
            at += 2;
        } else {  // `value` literal pixels, padded to a whole number of words
            const std::size_t literalBytes = four ? (value + 1) / 2 : value;
            for (unsigned i = 0; i < value && x < width; ++i) {
                const unsigned byte = bytes.U8(at + (four ? i / 2 : i));
                put(four ? (i % 2 ? byte & 0x0f : byte >> 4) : byte);
            }
            at += (literalBytes + 1) / 2 * 2;
        }
    }
}

}  // namespace

RgbImage DecodeBmp(PictureBytes data, DecodeBudget& budget)
{
    Bytes bytes(data);
    const Header h = ReadHeader(bytes);
    const std::int64_t width = h.width, height = h.height < 0 ? -h.height : h.height;
    CheckDecodedSize(width, height);
    budget.Claim(DecodedBytes(width, height));
    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    const std::array<Colour, 256> palette = ReadPalette(bytes, h);
    const Colour initial = h.bitCount <= 8 ? palette[0] : Colour{};
    image.pixels.resize(std::size_t(width) * height * 3);
    if (initial != Colour{})
        for (std::size_t i = 0; i < image.pixels.size(); i += 3)
            image.pixels[i] = initial[0], image.pixels[i + 1] = initial[1], image.pixels[i + 2] = initial[2];

    Canvas canvas(image, h.height < 0);
    if (h.compression == Rle8 || h.compression == Rle4)
        DecodeRunLength(bytes, h, palette, canvas, width, height, budget);
    else
        DecodeUncompressed(bytes, h, palette, canvas, width, height, budget);
    return image;
}

}  // namespace orvanel
