#pragma once
// Picture files as bytes, made at test time from generated pictures: good ones
// in every variant the decoders meet, and damaged or hostile ones made from them.

#include <QImage>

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

// `jpeg` with the size in its frame header replaced.
std::string WithJpegSize(std::string jpeg, int width, int height);

// A BMP of 8 bits a pixel, run-length encoded, of a picture of horizontal
// bands; and one of 16 bits a pixel with bit fields (5-6-5).
std::string BmpRle8(int width, int height);
std::string BmpBitFields565(int width, int height);

}  // namespace orvanel::test
