#pragma once
// Files of today's photo formats, made at test time from generated pictures
// with the formats' own encoders: libheif (x265 and aom), libwebp, libtiff
// and libjxl. A RAW file is made as a DNG with libtiff, since no library here
// writes a camera's own format.

#include <QImage>

#include <string>

namespace orvanel::test {

// HEIC at 8 or 10 bits a sample, or AVIF, lossy at a high quality.
std::string Heic(const QImage& image, int bitDepth = 8);
std::string Avif(const QImage& image);

// A WebP: lossy (quality 90) or lossless. With `frames` above 1, an animation
// whose first frame is `image` and whose later ones are its negative. With
// `exifOrientation` above 1, an EXIF chunk naming it.
std::string Webp(const QImage& image, bool lossless, int frames = 1, int exifOrientation = 1);

struct TiffOptions {
    int bitsPerSample = 8;       // 8 or 16; 16, 32 or 64 with `floatingPoint`
    bool floatingPoint = false;  // IEEE samples, each 8-bit value v stored as v / 255
    int compression = 1;         // COMPRESSION_NONE, _LZW, _ADOBE_DEFLATE
    bool tiled = false;
    int pages = 1;  // later pages hold the picture's negative
    int orientation = 1;
    bool alpha = false;  // unassociated alpha taken from `image`
};
std::string Tiff(const QImage& image, TiffOptions options = {});

// A JPEG XL, lossless or lossy (distance 1).
std::string Jxl(const QImage& image, bool lossless);

// A DNG of a Bayer (RGGB) sensor whose 2 x 2 blocks hold `image`'s pixels at
// 16 bits, so twice its size; with `previewJpeg`, that JPEG data is stored in
// it as the preview (a JPEG-compressed first image of the file).
std::string Dng(const QImage& image, const std::string& previewJpeg = {});

// Only the header of each format claiming a picture of width x height.
std::string HeicClaimingSize(int width, int height);
std::string WebpClaimingSize(int width, int height);
std::string TiffClaimingSize(int width, int height);
std::string JxlClaimingSize(int width, int height);
std::string DngClaimingSize(int width, int height);

}  // namespace orvanel::test
