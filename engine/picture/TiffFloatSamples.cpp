/*
 * Turns a page of floating-point samples into an 8-bit RGB picture. ReadFloatSamples gets the
 * page's geometry from LayoutOf, which refuses what the later steps cannot handle, then reads
 * scanlines or tiles into a raw buffer and passes each row through ScaleSamples, to bytes, and
 * PutRow, to RGB. The buffers are claimed from the budget before they are allocated and are reused
 * from row to row. The sample format itself is not looked at here, so HasFloatSamples has to be
 * asked first.
 */
#include "engine/picture/TiffFloatSamples.h"

#include "engine/picture/DecodedPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvanel {

namespace {

// An IEEE half-precision number, exactly.
double HalfValue(std::uint16_t bits)
{
    const int exponent = (bits >> 10) & 0x1F;
    const int mantissa = bits & 0x3FF;
    // The 10 mantissa bits are taken as a whole number, so the exponent bias of 15 becomes 25. For
    // 0x3C00 the exponent is 15 and the mantissa 0, which gives 1024 * 2^-10 = 1. Subnormals lack
    // the implied 0x400 and share one fixed scale.
    double value = 0;
    if (exponent == 0)
        value = std::ldexp(double(mantissa), -24);  // subnormal
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(double(mantissa | 0x400), exponent - 25);
    return (bits & 0x8000) ? -value : value;
}

std::uint8_t ScaledSample(double value)
{
    // The test is negated because a comparison with a NaN is false: `value <= 0` would let one
    // through to lround, which has no defined result for it.
    if (!(value > 0))  // also a NaN
        return 0;
    // Infinity and large values stop here, so what reaches lround lies between 0 and 255 and fits
    // the byte. Halves round up: 0.5 gives 127.5 and so 128.
    if (value >= 1)
        return 255;
    return static_cast<std::uint8_t>(std::lround(value * 255));
}

// Samples of `bits` bits, in the machine's order as libtiff hands them over,
// scaled to bytes.
void ScaleSamples(const std::uint8_t* in, std::uint8_t* out, std::size_t count, int bits)
{
    for (std::size_t i = 0; i < count; ++i) {
        // The samples lie in a byte buffer, so each is copied into a number of its own type;
        // reading through a cast pointer would break the aliasing rules. LayoutOf lets through
        // only 16, 32 and 64 bits, so the last branch is the 64-bit one.
        if (bits == 16) {
            std::uint16_t half;
            std::memcpy(&half, in + 2 * i, 2);
            out[i] = ScaledSample(HalfValue(half));
        } else if (bits == 32) {
            float single;
            std::memcpy(&single, in + 4 * i, 4);
            out[i] = ScaledSample(single);
        } else {
            double wide;
            std::memcpy(&wide, in + 8 * i, 8);
            out[i] = ScaledSample(wide);
        }
    }
}

struct Layout {
    std::uint32_t width = 0, height = 0;
    int bits = 0;
    int samples = 0;
    bool alpha = false;       // the last sample is alpha
    bool associated = false;  // and the colour is premultiplied by it
};

Layout LayoutOf(TIFF* tif)
{
    Layout layout;
    std::uint16_t bits = 0, samples = 0, planar = 0, photometric = 0, extraCount = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // A page without the tag is judged by its sample count: three or more samples are taken as
    // RGB, fewer as grey.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    // Zero stands for any other interpretation, grey with white as zero included, and is refused
    // just below.
    const int colours = photometric == PHOTOMETRIC_RGB ? 3 : photometric == PHOTOMETRIC_MINISBLACK ? 1 : 0;
    if (colours == 0 || planar != PLANARCONFIG_CONTIG || (bits != 16 && bits != 32 && bits != 64) ||
        (samples != colours && samples != colours + 1))
        throw PictureError("TIFF image cannot be read: floating-point samples in a layout other than grey or "
                           "RGB, with or without alpha, stored pixel by pixel");
    layout.bits = bits;
    layout.samples = samples;
    // An extra sample that is not alpha is passed over, as the RGBA reader does.
    if (samples > colours && extraCount > 0 && extra) {
        layout.associated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
        layout.alpha = layout.associated || extra[0] == EXTRASAMPLE_UNASSALPHA;
    }
    return layout;
}

// One row of scaled samples as RGB.
void PutRow(const Layout& layout, const std::uint8_t* samples, std::uint8_t* rgb, std::size_t width)
{
    // LayoutOf allows 1 to 4 samples, so up to 2 means grey, whose single value is repeated for
    // all three colours. Alpha is then the last sample: index 1 for grey, 3 for RGB.
    const bool grey = layout.samples <= 2;
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* in = samples + x * std::size_t(layout.samples);
        std::uint8_t rgba[4] = {in[0], in[grey ? 0 : 1], in[grey ? 0 : 2], 255};
        if (layout.alpha && !layout.associated) {
            rgba[3] = in[layout.samples - 1];
            CompositeOntoBlack(rgba, rgb + 3 * x, 1);
        } else {
            std::memcpy(rgb + 3 * x, rgba, 3);
        }
    }
}

}  // namespace

bool HasFloatSamples(TIFF* tif)
{
    // A page without the tag counts as unsigned integers, the default libtiff fills in.
    std::uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    return format == SAMPLEFORMAT_IEEEFP;
}

std::optional<RgbImage> ReadFloatSamples(TIFF* tif, DecodeBudget& budget)
{
    const Layout layout = LayoutOf(tif);
    RgbImage image = BlankImage(layout.width, layout.height, budget);
    const std::size_t width = layout.width, rowSamples = width * std::size_t(layout.samples);
    budget.Claim(rowSamples);
    std::vector<std::uint8_t> scaled(rowSamples);

    if (!TIFFIsTiled(tif)) {
        const tmsize_t rowBytes = TIFFScanlineSize(tif);
        // ScaleSamples reads rowSamples samples from this buffer, so a shorter scanline would send
        // it past the end. A row of 100 RGB pixels at 32 bits needs 1200 bytes.
        if (rowBytes < tmsize_t(rowSamples * std::size_t(layout.bits / 8)))
            throw PictureError("TIFF image is not valid: rows shorter than their pixels");
        budget.Claim(static_cast<std::size_t>(rowBytes));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
        for (std::uint32_t y = 0; y < layout.height; ++y) {
            budget.Spend(width);
            // Rows are asked for in ascending order, because libtiff cannot jump about freely
            // within a compressed strip.
            if (TIFFReadScanline(tif, row.data(), y, 0) < 0)
                return std::nullopt;
            ScaleSamples(row.data(), scaled.data(), rowSamples, layout.bits);
            PutRow(layout, scaled.data(), &image.pixels[y * width * 3], width);
        }
        return image;
    }

    std::uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileBytes = TIFFTileSize(tif);
    const std::size_t tileRowSamples = std::size_t(tileWidth) * std::size_t(layout.samples);
    // A zero tile side would also keep the loops below from ever advancing.
    if (tileWidth == 0 || tileHeight == 0 ||
        tileBytes < tmsize_t(tileRowSamples * tileHeight * std::size_t(layout.bits / 8)))
        throw PictureError("TIFF image is not valid: tiles smaller than their pixels");
    budget.Claim(static_cast<std::size_t>(tileBytes) + tileRowSamples);
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes));
    std::vector<std::uint8_t> tileRow(tileRowSamples);
    const std::size_t rowBytes = tileRowSamples * std::size_t(layout.bits / 8);
    for (std::uint32_t top = 0; top < layout.height; top += tileHeight) {
        for (std::uint32_t left = 0; left < layout.width; left += tileWidth) {
            // An edge tile is decoded whole even where it overhangs the page, so its full area is
            // counted.
            budget.Spend(std::uint64_t(tileWidth) * tileHeight);
            if (TIFFReadTile(tif, tile.data(), left, top, 0, 0) < 0)
                return std::nullopt;
            // The overhang is cut off here: with a page 100 wide and tiles of 64, the second tile
            // gives 36 columns. Its rows still lie rowBytes apart, as the padding is stored too.
            const std::size_t columns = std::min<std::size_t>(tileWidth, layout.width - left);
            for (std::uint32_t r = 0; r < tileHeight && top + r < layout.height; ++r) {
                ScaleSamples(&tile[r * rowBytes], tileRow.data(), columns * std::size_t(layout.samples), layout.bits);
                PutRow(layout, tileRow.data(), &image.pixels[((top + r) * width + left) * 3], columns);
            }
        }
    }
    return image;
}

}  // namespace orvanel
