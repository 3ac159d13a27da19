#include "PictureDecoders.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace orvanel {

namespace {

RgbImage BlankImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw PictureError("The picture has no pixels");
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * height * 3, 0);
    return image;
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

}  // namespace

RgbImage DecodeBmp(const std::string& path)
{
    QImageReader reader(QString::fromLocal8Bit(path.c_str()), "bmp");
    reader.setDecideFormatFromContent(false);
    QImage decoded = reader.read();
    if (decoded.isNull())
        throw PictureError("Bitmap image is not valid: " + reader.errorString().toStdString());
    // Converting a straight-alpha image to RGB32 sets alpha to opaque: the
    // channel is dropped, not composited.
    const QImage opaque = decoded.convertToFormat(QImage::Format_RGB32);
    RgbImage image = BlankImage(opaque.width(), opaque.height());
    for (int r = 0; r < image.height; ++r) {
        const auto* line = reinterpret_cast<const QRgb*>(opaque.constScanLine(r));
        std::uint8_t* out = &image.pixels[std::size_t(r) * image.width * 3];
        for (int c = 0; c < image.width; ++c) {
            *out++ = static_cast<std::uint8_t>(qRed(line[c]));
            *out++ = static_cast<std::uint8_t>(qGreen(line[c]));
            *out++ = static_cast<std::uint8_t>(qBlue(line[c]));
        }
    }
    return image;
}

RgbImage DecodeGif(const std::string& path)
{
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif)
        throw PictureError(std::string("GIF image is not valid: ") + GifErrorString(error));
    if (DGifSlurp(gif.get()) != GIF_OK && gif->ImageCount < 1)
        throw PictureError(std::string("GIF image is not valid: ") + GifErrorString(gif->Error));
    if (gif->ImageCount < 1)
        throw PictureError("GIF image has no frame");

    const ColorMapObject* global = gif->SColorMap;
    GifColorType background{0, 0, 0};
    if (global && gif->SBackGroundColor >= 0 && gif->SBackGroundColor < global->ColorCount)
        background = global->Colors[gif->SBackGroundColor];

    RgbImage image = BlankImage(gif->SWidth, gif->SHeight);
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = background.Red;
        image.pixels[i + 1] = background.Green;
        image.pixels[i + 2] = background.Blue;
    }

    const SavedImage& frame = gif->SavedImages[0];
    const ColorMapObject* colours = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : global;
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), 0, &control);
    if (!frame.RasterBits || !colours)
        return image;
    const GifImageDesc& desc = frame.ImageDesc;
    for (int r = 0; r < desc.Height; ++r) {
        const int y = desc.Top + r;
        if (y < 0 || y >= image.height)
            continue;
        for (int c = 0; c < desc.Width; ++c) {
            const int x = desc.Left + c;
            const int index = frame.RasterBits[std::size_t(r) * desc.Width + c];
            if (x < 0 || x >= image.width || index == control.TransparentColor)
                continue;
            const GifColorType colour = index < colours->ColorCount ? colours->Colors[index] : GifColorType{0, 0, 0};
            std::uint8_t* out = &image.pixels[(std::size_t(y) * image.width + x) * 3];
            out[0] = colour.Red;
            out[1] = colour.Green;
            out[2] = colour.Blue;
        }
    }
    return image;
}

namespace {

// libpng reports errors by a long jump; the two functions below that set the
// jump target hold only trivially destructible locals.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    char message[256] = {};

    ~PngReader()
    {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

void PngError(png_structp png, png_const_charp message)
{
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Reads the header and sets up the transformations to 8-bit RGBA.
bool ReadPngHeader(PngReader& reader, png_uint_32& width, png_uint_32& height)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_init_io(reader.png, reader.file);
    png_read_info(reader.png, reader.info);
    png_set_expand(reader.png);  // palette and low bit depths to 8 bits, tRNS to alpha
    png_set_strip_16(reader.png);
    png_set_gray_to_rgb(reader.png);
    png_set_add_alpha(reader.png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    width = png_get_image_width(reader.png, reader.info);
    height = png_get_image_height(reader.png, reader.info);
    return true;
}

bool ReadPngRows(PngReader& reader, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    png_read_image(reader.png, rows);
    return true;
}

}  // namespace

RgbImage DecodePng(const std::string& path)
{
    PngReader reader;
    reader.file = std::fopen(path.c_str(), "rb");
    if (!reader.file)
        throw PictureError("Cannot open the file: " + std::string(std::strerror(errno)));
    png_byte signature[8];
    if (std::fread(signature, 1, 8, reader.file) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        throw PictureError("PNG image is not valid");
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
    if (!reader.png || !(reader.info = png_create_info_struct(reader.png)))
        throw PictureError("Out of memory reading a PNG image");
    png_set_sig_bytes(reader.png, 8);

    png_uint_32 width = 0, height = 0;
    if (!ReadPngHeader(reader, width, height))
        throw PictureError(std::string("PNG image is not valid: ") + reader.message);
    if (width > 0x7fffffff / 4 || height > 0x7fffffff / 4 || std::size_t(width) * height > (std::size_t(1) << 31))
        throw PictureError("PNG image is too large");

    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 r = 0; r < height; ++r)
        rows[r] = &rgba[std::size_t(r) * width * 4];
    if (!ReadPngRows(reader, rows.data()))
        throw PictureError(std::string("PNG image is not valid: ") + reader.message);

    RgbImage image = BlankImage(static_cast<int>(width), static_cast<int>(height));
    for (std::size_t i = 0, o = 0; i < rgba.size(); i += 4, o += 3) {
        const unsigned alpha = rgba[i + 3];
        for (int k = 0; k < 3; ++k)
            image.pixels[o + k] = static_cast<std::uint8_t>((rgba[i + k] * alpha + 127) / 255);
    }
    return image;
}

}  // namespace orvanel
