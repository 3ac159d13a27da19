/*
 * Builds picture files in memory as byte strings, some through Qt, libjpeg, giflib and libpng,
 * others byte by byte. The library encoders follow one path: convert or map the picture to the
 * samples the library expects, point it at a memory sink, feed it rows in file order, and finish
 * the encoder before the bytes are used. The hand-built files go through small helpers that append
 * integers in the format's own byte order, little-endian for BMP and GIF, big-endian for PNG, so a
 * header can state a size without matching pixels. No state is kept between calls.
 */
#include "tests/engine/PictureBytes.h"

#include <QBuffer>
#include <QImageWriter>

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace orvanel::test {

namespace {

// Low byte first: 0x0102 becomes 02 01. Bits above the sixteenth are dropped, so 65536 is written
// as 0.
void PutU16(std::string& out, unsigned v)
{
    out += char(v & 0xff);
    out += char(v >> 8 & 0xff);
}

void PutU32(std::string& out, std::uint32_t v)
{
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}

// High byte first, as PNG stores lengths, sizes and CRCs: 300 becomes 00 00 01 2c.
void PutU32BigEndian(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(v >> shift & 0xff);
}

void PngChunk(std::string& out, const char* type, const std::string& data)
{
    PutU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so these two are joined before it
    // is taken.
    const std::string typed = type + data;
    out += typed;
    PutU32BigEndian(out,
                    static_cast<std::uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// The file header and a 40-byte info header; `pixelsAt` counts from the start.
std::string BmpHeaders(int width, int height, int bitCount, int compression, std::uint32_t pixelsAt,
                       std::uint32_t colours)
{
    std::string out = "BM";
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, pixelsAt);
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(width));
    // A positive height means that the rows which follow run from the bottom of the picture up.
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, static_cast<unsigned>(bitCount));
    PutU32(out, static_cast<std::uint32_t>(compression));
    PutU32(out, 0);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, colours);
    PutU32(out, 0);
    return out;
}

}  // namespace

std::string Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A format Qt cannot write makes save return false; throwing keeps a partial or empty string
    // from passing as a picture.
    if (!image.save(&buffer, format, 90))
        throw std::runtime_error("cannot encode a test picture");
    return bytes.toStdString();
}

std::string Jpeg(const QImage& image, JpegOptions options)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error handler has to be in place before the compressor is created, since creation can
    // already report errors.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates and grows its own. Pointer and size are final only
    // after jpeg_finish_compress, and the memory then belongs to this function, which copies it
    // and frees it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = options.cmyk ? 4 : options.grey ? 1 : 3;
    cinfo.in_color_space = options.cmyk ? JCS_CMYK : options.grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults derive the file's colour space and sampling from in_color_space, so that is set
    // first. The choices below come afterwards because this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    // For colour pictures component 0, the luma, defaults to 2 x 2 samples against 1 x 1 for
    // chroma; lowering it to 1 x 1 gives the three equal resolution.
    if (options.fullChroma)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    if (options.floatDct)
        cinfo.dct_method = JDCT_FLOAT;
    if (options.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(rgb.width()) * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uchar* source = rgb.constScanLine(static_cast<int>(cinfo.next_scanline));
        for (int x = 0; x < rgb.width(); ++x) {
            const uchar* p = source + 3 * x;
            // CMYK stores the complement of each channel and no black, so red (255, 0, 0) becomes
            // (0, 255, 255, 0). Grey takes the green channel unweighted.
            if (options.cmyk) {
                for (int k = 0; k < 3; ++k)
                    row[4 * x + k] = static_cast<JSAMPLE>(255 - p[k]);
                row[4 * x + 3] = 0;
            } else if (options.grey) {
                row[x] = p[1];
            } else {
                std::copy(p, p + 3, &row[3 * x]);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

namespace {

// giflib compares the returned count with the one it asked for and treats a difference as a failed
// write.
int AppendGifBytes(GifFileType* gif, const GifByteType* bytes, int count)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
    return count;
}

}  // namespace

std::string Gif(const QImage& image, int frames, bool interlaced)
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    // A grey level is used as an index into this palette, so level 100 shows as (100, 155, 50).
    for (int i = 0; i < 256; ++i)
        map->Colors[i] = GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(i / 2)};
    // The version goes out with the screen descriptor, so it is chosen first; the graphics control
    // blocks below belong to GIF89a.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, image.width(), image.height(), 8, 3, map);
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<GifPixelType> row(static_cast<std::size_t>(image.width()));
    for (int f = 0; f < frames; ++f) {
        GraphicsControlBlock control{};
        control.TransparentColor = 7;
        control.DelayTime = 10;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        // The block applies to the image descriptor after it, so one precedes each frame: index 7
        // is transparent and the delay is 10 hundredths of a second.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), interlaced, nullptr);
        const auto putRow = [&](int y) {
            const uchar* levels = grey.constScanLine(y);
            // Each frame moves the indices up by 40 and wraps, so frames differ: level 230 in
            // frame 1 becomes 270 % 256 = 14.
            for (int x = 0; x < image.width(); ++x)
                row[static_cast<std::size_t>(x)] = GifPixelType((levels[x] + 40 * f) % 256);
            EGifPutLine(gif, row.data(), image.width());
        };
        // giflib writes rows in the order given, so interlacing is done here. A height of 10 gives
        // rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
        if (interlaced) {
            constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < image.height(); y += step[pass])
                    putRow(y);
        } else {
            for (int y = 0; y < image.height(); ++y)
                putRow(y);
        }
    }
    // Closing writes the trailer and frees `gif`, so `out` is complete only after it. giflib made
    // its own copy of the palette, which leaves `map` to be freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

namespace {

void AppendPngBytes(png_structp png, png_bytep bytes, png_size_t count)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), count);
}

// With a null flush function libpng would fall back to its own, which treats the io pointer as a
// FILE, and here that pointer is a string.
void FlushNothing(png_structp) {}

}  // namespace

std::string Png(const QImage& image, int bitDepth, bool interlaced)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()), static_cast<png_uint_32>(rgba.height()), bitDepth,
                 PNG_COLOR_TYPE_RGB_ALPHA, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int bytesPerSample = bitDepth / 8;
    // The whole picture is held because Adam7 goes over the rows several times. The outer vector
    // has its full size from the start, so the row pointers collected below stay valid.
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(rgba.height()));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < rgba.height(); ++y) {
        std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
        const uchar* source = rgba.constScanLine(y);
        // At 16 bits the high byte comes first and equals the 8-bit sample, while the low byte
        // differs from it: 0x80 is stored as 80 da.
        for (int i = 0; i < rgba.width() * 4; ++i)
            for (int b = 0; b < bytesPerSample; ++b)
                row.push_back(static_cast<png_byte>(b == 0 ? source[i] : source[i] ^ 0x5a));
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string PngChunkBytes(const char* type, const std::string& data, std::uint32_t claimed)
{
    // A claim of 100 over 3 bytes of data gives 11 bytes: length, type and data, with nothing
    // after them.
    if (claimed == data.size()) {
        std::string out;
        PngChunk(out, type, data);
        return out;
    }
    std::string out;
    PutU32BigEndian(out, claimed);
    return out + type + data;
}

std::string PngWithChunk(const QImage& image, const std::string& chunk)
{
    std::string png = Png(image, 8, false);
    // A chunk starts with its 4-byte length, ahead of the type, so the insertion point is 4 bytes
    // before the name.
    const std::size_t idat = png.find("IDAT") - 4;
    return png.insert(idat, chunk);
}

std::string PngCompressedText(std::size_t bytes)
{
    const std::string text(bytes, '\0');
    uLongf packedSize = compressBound(static_cast<uLong>(bytes));
    std::string packed(packedSize, '\0');
    // packedSize goes in as the room available and comes back as the length used, hence the resize
    // below.
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(bytes), 9);
    packed.resize(packedSize);
    std::string out;
    // The explicit length of 9 keeps both zero bytes: the end of the keyword and compression
    // method 0.
    PngChunk(out, "zTXt", std::string("Comment\0\0", 9) + packed);
    return out;
}

namespace {

// Huffman-coded bits of a JPEG scan, with a zero byte stuffed after each 0xff.
class ScanBits {
public:
    // Takes the low `count` bits of `bits`, highest first; a count of 0 adds nothing.
    void Put(std::uint32_t bits, int count)
    {
        for (int k = count - 1; k >= 0; --k) {
            byte_ = static_cast<std::uint8_t>(byte_ << 1 | (bits >> k & 1));
            if (++filled_ == 8)
                Flush();
        }
    }
    // Pads the last byte with ones, as the format asks.
    std::string Finish()
    {
        // After the bits 010 the last byte becomes 01011111. A scan that ends on a byte boundary
        // gets no padding. The result is moved out, so an object serves for one scan.
        while (filled_ != 0)
            Put(1, 1);
        return std::move(out_);
    }

private:
    void Flush()
    {
        out_ += char(byte_);
        // A decoder would otherwise read 0xff and the byte after it as a marker.
        if (byte_ == 0xff)
            out_ += '\0';
        byte_ = 0, filled_ = 0;
    }
    std::string out_;
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

void JpegSegment(std::string& out, unsigned marker, const std::string& body)
{
    out += char(0xff);
    out += char(marker);
    // The length counts its own two bytes but not the marker, so a body of 65 bytes is written as
    // 67. It has 16 bits, which limits the body to 65533 bytes.
    out += char((body.size() + 2) >> 8);
    out += char((body.size() + 2) & 0xff);
    out += body;
}

}  // namespace

std::string JpegScanBomb(int width, int height, int acScans)
{
    std::string out("\xff\xd8", 2);
    JpegSegment(out, 0xdb, std::string(1, '\0') + std::string(64, '\1'));
    std::string frame("\x08", 1);
    // A JPEG frame header holds the height before the width, each in 16 bits.
    frame += char(height >> 8), frame += char(height & 0xff), frame += char(width >> 8), frame += char(width & 0xff);
    frame += std::string("\x01\x01\x11\x00", 4);
    JpegSegment(out, 0xc2, frame);
    // DC table: one code, "0", for a difference of nothing. AC table: 4-bit
    // codes for the end-of-band runs EOB0 to EOB14.
    std::string dc("\x00\x01", 2);
    dc += std::string(15, '\0') + std::string(1, '\0');
    JpegSegment(out, 0xc4, dc);
    std::string ac("\x10\x00\x00\x00\x0f", 5);
    ac += std::string(12, '\0');
    // The codes are handed out in order, so the 4-bit code of EOBn is n itself. Fifteen symbols
    // leave out 1111, which JPEG reserves.
    for (int n = 0; n <= 14; ++n)
        ac += char(n << 4);
    JpegSegment(out, 0xc4, ac);

    // Partial blocks at the edges count as whole ones: 100 x 50 gives 13 * 7 = 91.
    const long blocks = long((width + 7) / 8) * ((height + 7) / 8);
    ScanBits dcBits;
    for (long b = 0; b < blocks; ++b)
        dcBits.Put(0, 1);
    JpegSegment(out, 0xda, std::string("\x01\x01\x00\x00\x00\x00", 6));
    out += dcBits.Finish();

    ScanBits acBits;
    for (long left = blocks; left > 0;) {
        const long run = std::min(left, 32767L);
        int n = 0;
        // EOBn covers 2^n blocks plus the value of n extra bits, so n is the largest power that
        // fits. For 91 blocks n is 6 and the extra bits hold 27; the limit of 32767 is reached
        // with n = 14 and 16383.
        while ((2L << n) <= run)
            ++n;
        acBits.Put(static_cast<std::uint32_t>(n), 4);
        acBits.Put(static_cast<std::uint32_t>(run - (1L << n)), n);
        left -= run;
    }
    const std::string acData = acBits.Finish();
    // Each scan covers coefficients 1 to 63 of the same blocks, so one coded string serves them
    // all. The DC scan has to precede them in a progressive file.
    for (int s = 0; s < acScans; ++s) {
        JpegSegment(out, 0xda, std::string("\x01\x01\x00\x01\x3f\x00", 6));
        out += acData;
    }
    return out + "\xff\xd9";
}

std::string GifFrameBeyondScreen(int screenWidth, int screenHeight, int frameWidth, int frameHeight, bool interlaced)
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
    ColorMapObject* map = GifMakeMapObject(2, nullptr);
    map->Colors[0] = GifColorType{0, 0, 0};
    map->Colors[1] = GifColorType{200, 100, 50};
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 1, 0, map);
    // The frame size is given apart from the screen size, so it may exceed it. Rows go out top to
    // bottom even when interlaced, as they are identical.
    EGifPutImageDesc(gif, 0, 0, frameWidth, frameHeight, interlaced, nullptr);
    const std::vector<GifPixelType> row(static_cast<std::size_t>(frameWidth), 1);
    for (int y = 0; y < frameHeight; ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(row.data()), frameWidth);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

std::string PngHeaderOnly(int width, int height)
{
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutU32BigEndian(ihdr, static_cast<std::uint32_t>(width));
    PutU32BigEndian(ihdr, static_cast<std::uint32_t>(height));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    // PngChunk adds a matching CRC, so the size sits in a well-formed header.
    PngChunk(out, "IHDR", ihdr);
    PngChunk(out, "IEND", "");
    return out;
}

std::string GifScreenOnly(int width, int height)
{
    std::string out = "GIF89a";
    PutU16(out, static_cast<unsigned>(width));
    PutU16(out, static_cast<unsigned>(height));
    out += std::string("\x80\x00\x00", 3);  // a global table of 2 colours
    out += std::string("\x00\x00\x00\xff\xff\xff", 6);
    out += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // a 1 x 1 frame
    // Minimum code size, one block of two data bytes, its terminator and the file trailer.
    out += std::string("\x02\x02\x44\x01\x00\x3b", 6);
    return out;
}

std::string BmpHeaderOnly(int width, int height)
{
    // Pixels would start at 54, after the 14-byte file header and the 40-byte info header.
    return BmpHeaders(width, height, 24, 0, 54, 0);
}

std::string WithJpegSize(std::string jpeg, int width, int height)
{
    // The search starts after the two-byte start marker, and the bound keeps the last byte
    // written, i + 8, inside the string.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        // Baseline, extended and progressive Huffman frames match; arithmetic-coded ones use other
        // markers and end in the throw. Length and precision fill i + 2 to i + 4, so the height
        // starts at i + 5.
        if (static_cast<unsigned char>(jpeg[i]) == 0xff && (marker == 0xc0 || marker == 0xc1 || marker == 0xc2)) {
            jpeg[i + 5] = char(height >> 8), jpeg[i + 6] = char(height & 0xff);
            jpeg[i + 7] = char(width >> 8), jpeg[i + 8] = char(width & 0xff);
            return jpeg;
        }
    }
    throw std::runtime_error("no frame header in the JPEG");
}

std::string BmpRle8(int width, int height)
{
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        // A run's length is one byte, so rows are cut into runs of at most 200: a width of 450
        // gives 200, 200 and 50. The indices stay between 0 and 8.
        for (int x = 0; x < width; x += 200) {
            pixels += char(std::min(200, width - x));
            pixels += char(y * 7 / height + (x / 200) % 3);
        }
        // In RLE8 a zero count is an escape: 00 00 ends a row and 00 01, below, ends the bitmap.
        pixels += std::string("\x00\x00", 2);
    }
    pixels += std::string("\x00\x01", 2);
    std::string out = BmpHeaders(width, height, 8, 1, 54 + 256 * 4, 256);
    for (int i = 0; i < 256; ++i)
        out += std::string{char(i * 30), char(255 - i * 30), char(i * 90), 0};
    return out + pixels;
}

std::string BmpBitFields565(int width, int height)
{
    // The three masks take 12 bytes between header and pixels, which moves the pixels to 66.
    std::string out = BmpHeaders(width, height, 16, 3, 54 + 12, 0);
    PutU32(out, 0xf800);
    PutU32(out, 0x07e0);
    PutU32(out, 0x001f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            PutU16(out, static_cast<unsigned>((x * 31 / width) << 11 | (y * 63 / height) << 5 | ((x + y) % 32)));
        // BMP rows fill a multiple of four bytes: 5 pixels take 10, so 2 more follow.
        if (width % 2)
            PutU16(out, 0);
    }
    return out;
}

}  // namespace orvanel::test
