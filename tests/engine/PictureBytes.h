#pragma once
// Picture files as bytes, made at test time from generated pictures: good ones
// in every variant the decoders meet, and damaged or hostile ones made from them.

#include <QImage>

#include <cstdint>
#include <string>

namespace orvanel::test {

// `image` encoded by Qt's writer in `format` ("JPG", "PNG", "BMP").
std::string Encoded(const QImage& image, const char* format);

// JPEG variants written with libjpeg directly.
struct JpegOptions {
    bool progressive = false;
    bool arithmetic = false;
    bool cmyk = false;
    bool grey = false;
    bool fullChroma = false;  // 4:4:4 instead of libjpeg's 4:2:0
    bool floatDct = false;    // the floating-point DCT instead of the integer one
};
std::string Jpeg(const QImage& image, JpegOptions options);

// A GIF of `frames` frames of `image`'s size, each a palette of greys of the
// picture, optionally interlaced, with a transparent colour.
std::string Gif(const QImage& image, int frames = 1, bool interlaced = false);

// A PNG written with libpng: `bitDepth` 8 or 16, interlaced (Adam7) or not.
std::string Png(const QImage& image, int bitDepth, bool interlaced);

// Only the header of a PNG, GIF or BMP claiming this size; no pixel data.
std::string PngHeaderOnly(int width, int height);
std::string GifScreenOnly(int width, int height);
std::string BmpHeaderOnly(int width, int height);

// A PNG of `image` (8-bit, not interlaced) with `chunk` inserted before its
// first IDAT; and a chunk of any type, its length field saying `claimed`
// whatever the data that follows (a CRC follows only when they agree).
std::string PngWithChunk(const QImage& image, const std::string& chunk);
std::string PngChunkBytes(const char* type, const std::string& data, std::uint32_t claimed);
// A zTXt chunk holding `bytes` zero bytes of compressed text.
std::string PngCompressedText(std::size_t bytes);

// A grey progressive JPEG of `width` x `height` whose first scan sets every
// DC coefficient and whose `acScans` further scans each code an empty band of
// AC coefficients: small on disk, costly to decode in proportion to its scans.
std::string JpegScanBomb(int width, int height, int acScans);

// A GIF whose logical screen is `screenWidth` x `screenHeight` and whose one
// frame, of one colour, is `frameWidth` x `frameHeight` at the top left.
std::string GifFrameBeyondScreen(int screenWidth, int screenHeight, int frameWidth, int frameHeight, bool interlaced);

// `jpeg` with the size in its frame header replaced.
std::string WithJpegSize(std::string jpeg, int width, int height);

// A BMP of 8 bits a pixel, run-length encoded, of a picture of horizontal
// bands; and one of 16 bits a pixel with bit fields (5-6-5).
std::string BmpRle8(int width, int height);
std::string BmpBitFields565(int width, int height);

}  // namespace orvanel::test
