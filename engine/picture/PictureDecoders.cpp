#include "engine/picture/PictureDecoders.h"

#include "engine/picture/DecodedPixels.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace orvanel {

namespace {

// The bytes of a picture, handed out front to back to a library's reader.
struct ByteSource {
    std::span<const std::uint8_t> data;
    std::size_t position = 0;

    std::size_t Take(std::uint8_t* out, std::size_t count)
    {
        count = std::min(count, data.size() - position);
        if (count == 0)
            return 0;  // an empty source may have no data pointer at all
        std::memcpy(out, data.data() + position, count);
        position += count;
        return count;
    }
};

// giflib may fail without setting an error code, and has no text for it.
std::string GifFailure(int code)
{
    const char* text = GifErrorString(code);
    return std::string("GIF image is not valid: ") + (text ? text : "error " + std::to_string(code));
}

int ReadGifBytes(GifFileType* gif, GifByteType* out, int count)
{
    return static_cast<int>(static_cast<ByteSource*>(gif->UserData)->Take(out, static_cast<std::size_t>(count)));
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Reads the records before the first frame, keeping the first graphics
// control block, up to and including the first image descriptor.
GraphicsControlBlock ReadUpToFirstFrame(GifFileType* gif)
{
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    bool controlSeen = false;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            throw PictureError(GifFailure(gif->Error));
        if (record == TERMINATE_RECORD_TYPE)
            throw PictureError("GIF image has no frame");
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                throw PictureError(GifFailure(gif->Error));
            return control;
        }
        if (record != EXTENSION_RECORD_TYPE)
            continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            throw PictureError(GifFailure(gif->Error));
        if (code == GRAPHICS_EXT_FUNC_CODE && block && !controlSeen)
            controlSeen = DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK;
        while (block)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                throw PictureError(GifFailure(gif->Error));
    }
}

// The frame's rows in the order the file holds them: top to bottom, or the
// four passes of an interlaced frame.
std::vector<int> FrameRowOrder(const GifImageDesc& desc)
{
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(desc.Height));
    if (!desc.Interlace) {
        for (int r = 0; r < desc.Height; ++r)
            order.push_back(r);
        return order;
    }
    constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int r = start[pass]; r < desc.Height; r += step[pass])
            order.push_back(r);
    return order;
}

}  // namespace

RgbImage DecodeGif(std::span<const std::uint8_t> data, MemoryAllowance& memory)
{
    ByteSource source{data};
    int error = 0;
    GifFile gif(DGifOpen(&source, ReadGifBytes, &error));
    if (!gif)
        throw PictureError(GifFailure(error));

    const ColorMapObject* global = gif->SColorMap;
    GifColorType background{0, 0, 0};
    if (global && gif->SBackGroundColor >= 0 && gif->SBackGroundColor < global->ColorCount)
        background = global->Colors[gif->SBackGroundColor];
    RgbImage image = BlankImage(gif->SWidth, gif->SHeight, memory);
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = background.Red;
        image.pixels[i + 1] = background.Green;
        image.pixels[i + 2] = background.Blue;
    }

    const GraphicsControlBlock control = ReadUpToFirstFrame(gif.get());
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : global;
    if (!colours || desc.Width <= 0 || desc.Height <= 0)
        return image;
    // Row by row, straight onto the screen: no raster of the frame is held, and
    // a frame cut short leaves the background in the rows it lacks.
    std::vector<GifPixelType> row(static_cast<std::size_t>(desc.Width));
    for (const int r : FrameRowOrder(desc)) {
        if (DGifGetLine(gif.get(), row.data(), desc.Width) == GIF_ERROR)
            break;
        const int y = desc.Top + r;
        if (y < 0 || y >= image.height)
            continue;
        for (int c = 0; c < desc.Width; ++c) {
            const int x = desc.Left + c;
            const int index = row[static_cast<std::size_t>(c)];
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

// libpng reports errors by a long jump; the functions below that set the jump
// target hold only trivially destructible locals.
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ByteSource source;
    char message[256] = {};

    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void PngError(png_structp png, png_const_charp message)
{
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader->source.Take(out, count) != count)
        png_error(png, "The file ends early");
}

// Reads the header and sets up the transformations to 8-bit RGBA. The number
// of interlace passes, or 0 on failure.
int ReadPngHeader(PngReader& reader, png_uint_32& width, png_uint_32& height)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return 0;
    png_read_info(reader.png, reader.info);
    png_set_expand(reader.png);  // palette and low bit depths to 8 bits, tRNS to alpha
    png_set_strip_16(reader.png);
    png_set_gray_to_rgb(reader.png);
    png_set_add_alpha(reader.png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    width = png_get_image_width(reader.png, reader.info);
    height = png_get_image_height(reader.png, reader.info);
    return passes;
}

// A picture without interlacing is read row by row through `rowBuffer`;
// an interlaced one needs all of its RGBA rows at once and is read into
// `image`'s own buffer, sized for RGBA, then composited in place.
bool ReadPngPixels(PngReader& reader, int passes, RgbImage& image, std::uint8_t* rowBuffer)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    const std::size_t width = static_cast<std::size_t>(image.width);
    if (passes == 1) {
        for (int r = 0; r < image.height; ++r) {
            png_read_row(reader.png, rowBuffer, nullptr);
            CompositeOntoBlack(rowBuffer, &image.pixels[r * width * 3], width);
        }
        return true;
    }
    for (int pass = 0; pass < passes; ++pass)
        for (int r = 0; r < image.height; ++r)
            png_read_row(reader.png, &image.pixels[r * width * 4], nullptr);
    for (int r = 0; r < image.height; ++r)
        CompositeOntoBlack(&image.pixels[r * width * 4], &image.pixels[r * width * 3], width);
    return true;
}

}  // namespace

RgbImage DecodePng(std::span<const std::uint8_t> data, MemoryAllowance& memory)
{
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0)
        throw PictureError("PNG image is not valid");
    PngReader reader;
    reader.source = ByteSource{data, 8};
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
    if (!reader.png || !(reader.info = png_create_info_struct(reader.png)))
        throw PictureError("Out of memory reading a PNG image");
    png_set_read_fn(reader.png, &reader, ReadPngBytes);
    png_set_sig_bytes(reader.png, 8);
    // libpng refuses, while reading the header, a side beyond what the size
    // bound could allow; the area is checked below. Metadata chunks are capped
    // so that huge text or profiles cannot take the memory either.
    png_set_user_limits(reader.png, MaxDecodedPixels, MaxDecodedPixels);
    png_set_chunk_malloc_max(reader.png, 8 << 20);

    png_uint_32 width = 0, height = 0;
    const int passes = ReadPngHeader(reader, width, height);
    if (passes == 0)
        throw PictureError(std::string("PNG image is not valid: ") + reader.message);
    CheckDecodedSize(width, height);

    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    const std::size_t pixels = std::size_t(width) * height;
    std::vector<std::uint8_t> rowBuffer;
    if (passes == 1) {
        memory.Claim(DecodedBytes(width, height));
        image.pixels.resize(pixels * 3);
        rowBuffer.resize(std::size_t(width) * 4);
    } else {
        memory.Claim(DecodedBytes(width, height) + pixels);
        image.pixels.resize(pixels * 4);
    }
    if (!ReadPngPixels(reader, passes, image, rowBuffer.data()))
        throw PictureError(std::string("PNG image is not valid: ") + reader.message);
    image.pixels.resize(pixels * 3);
    return image;
}

}  // namespace orvanel
