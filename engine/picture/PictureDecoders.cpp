#include "engine/picture/PictureDecoders.h"

#include "engine/picture/DecodedPixels.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace orvanel {

std::size_t DecodedBytes(std::int64_t width, std::int64_t height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

namespace {

// giflib may fail without setting an error code, and has no text for it.
[[noreturn]] void ThrowGifFailure(int code)
{
    const char* text = GifErrorString(code);
    const std::string message =
        std::string("GIF image is not valid: ") + (text ? text : "error " + std::to_string(code));
    if (code == D_GIF_ERR_NOT_ENOUGH_MEM)
        throw PictureUnavailable(message);
    throw PictureError(message);
}

int ReadGifBytes(GifFileType* gif, GifByteType* out, int count)
{
    return static_cast<int>(static_cast<ByteStream*>(gif->UserData)->Take(out, static_cast<std::size_t>(count)));
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Reads the records before the first frame, keeping the first graphics
// control block, up to and including the first image descriptor.
GraphicsControlBlock ReadUpToFirstFrame(GifFileType* gif, const ByteStream& source)
{
    const auto fail = [&] {
        source.RethrowFailure();
        ThrowGifFailure(gif->Error);
    };
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    bool controlSeen = false;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            fail();
        if (record == TERMINATE_RECORD_TYPE)
            throw PictureError("GIF image has no frame");
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR)
                fail();
            return control;
        }
        if (record != EXTENSION_RECORD_TYPE)
            continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            fail();
        if (code == GRAPHICS_EXT_FUNC_CODE && block && !controlSeen)
            controlSeen = DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK;
        while (block)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                fail();
    }
}

// Decompressing a GIF pixel costs about twice what other decoders spend on
// one.
constexpr std::uint64_t WorkPerGifPixel = 2;

// The frame's rows in the order the file holds them (top to bottom, or the
// four passes of an interlaced frame), up to the last one that falls within
// the first `visible` rows: the rest cannot change the picture.
std::vector<int> FrameRowOrder(const GifImageDesc& desc, int visible)
{
    std::vector<int> order;
    const int rows = std::min(desc.Height, visible);
    if (!desc.Interlace) {
        for (int r = 0; r < rows; ++r)
            order.push_back(r);
        return order;
    }
    constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int r = start[pass]; r < desc.Height; r += step[pass])
            order.push_back(r);
    while (!order.empty() && order.back() >= rows)
        order.pop_back();
    return order;
}

}  // namespace

RgbImage DecodeGif(PictureBytes data, DecodeBudget& budget)
{
    ByteStream source(data);
    int error = 0;
    GifFile gif(DGifOpen(&source, ReadGifBytes, &error));
    if (!gif) {
        source.RethrowFailure();
        ThrowGifFailure(error);
    }

    const ColorMapObject* global = gif->SColorMap;
    GifColorType background{0, 0, 0};
    if (global && gif->SBackGroundColor >= 0 && gif->SBackGroundColor < global->ColorCount)
        background = global->Colors[gif->SBackGroundColor];
    RgbImage image = BlankImage(gif->SWidth, gif->SHeight, budget);
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = background.Red;
        image.pixels[i + 1] = background.Green;
        image.pixels[i + 2] = background.Blue;
    }

    const GraphicsControlBlock control = ReadUpToFirstFrame(gif.get(), source);
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : global;
    if (!colours || desc.Width <= 0 || desc.Height <= 0)
        return image;
    // Row by row, straight onto the screen: no raster of the frame is held, and
    // a frame cut short leaves the background in the rows it lacks. A frame
    // larger than the screen is decoded only as far as the screen reaches;
    // each of its rows is decoded whole, as the data of a row runs on into
    // the next.
    budget.Claim(static_cast<std::size_t>(desc.Width));
    std::vector<GifPixelType> row(static_cast<std::size_t>(desc.Width));
    for (const int r : FrameRowOrder(desc, image.height - desc.Top)) {
        budget.Spend(WorkPerGifPixel * static_cast<std::uint64_t>(desc.Width));
        if (DGifGetLine(gif.get(), row.data(), desc.Width) == GIF_ERROR) {
            source.RethrowFailure();  // a frame cut short keeps the background
            break;
        }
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
    ByteStream source;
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

// libpng says "Out of memory" when an allocation of its own fails.
[[noreturn]] void ThrowPngFailure(const PngReader& reader)
{
    reader.source.RethrowFailure();
    const std::string message = std::string("PNG image is not valid: ") + reader.message;
    if (std::strcmp(reader.message, "Out of memory") == 0)
        throw PictureUnavailable(message);
    throw PictureError(message);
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
// `image`'s own buffer, sized for RGBA, then composited in place. Each call
// for a row of an interlaced pass is charged a quarter of a row: the seven
// passes hold the picture's pixels once, and libpng walks the rows of each.
bool ReadPngPixels(PngReader& reader, int passes, RgbImage& image, std::uint8_t* rowBuffer, DecodeBudget& budget)
{
    if (setjmp(png_jmpbuf(reader.png)))
        return false;
    const std::size_t width = static_cast<std::size_t>(image.width);
    if (passes == 1) {
        for (int r = 0; r < image.height; ++r) {
            budget.Spend(width);
            png_read_row(reader.png, rowBuffer, nullptr);
            CompositeOntoBlack(rowBuffer, &image.pixels[r * width * 3], width);
        }
        return true;
    }
    for (int pass = 0; pass < passes; ++pass)
        for (int r = 0; r < image.height; ++r) {
            budget.Spend(width / 4 + 1);
            png_read_row(reader.png, &image.pixels[r * width * 4], nullptr);
        }
    for (int r = 0; r < image.height; ++r)
        CompositeOntoBlack(&image.pixels[r * width * 4], &image.pixels[r * width * 3], width);
    return true;
}

// Skips, unread, every ancillary chunk but tRNS: none of them changes the
// pixels as they are decoded here, and libpng would otherwise allocate (and
// inflate) whatever length a text or profile chunk claims.
void SkipAncillaryChunks(png_structp png)
{
    static const png_byte ignored[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0"
                                      "sPLT\0sRGB\0tEXt\0tIME\0zTXt\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);  // every chunk libpng does not know
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, ignored, static_cast<int>(sizeof ignored / 5));
}

}  // namespace

RgbImage DecodePng(PictureBytes data, DecodeBudget& budget)
{
    PngReader reader{.source = ByteStream(data)};
    std::uint8_t signature[8];
    if (reader.source.Take(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        reader.source.RethrowFailure();
        throw PictureError("PNG image is not valid");
    }
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
    if (!reader.png || !(reader.info = png_create_info_struct(reader.png)))
        throw PictureUnavailable("Out of memory reading a PNG image");
    png_set_read_fn(reader.png, &reader, ReadPngBytes);
    png_set_sig_bytes(reader.png, 8);
    // libpng refuses, while reading the header, a side beyond what the size
    // bound could allow; the area is checked below.
    png_set_user_limits(reader.png, MaxDecodedPixels, MaxDecodedPixels);
    png_set_chunk_malloc_max(reader.png, 8 << 20);
    SkipAncillaryChunks(reader.png);

    png_uint_32 width = 0, height = 0;
    const int passes = ReadPngHeader(reader, width, height);
    if (passes == 0)
        ThrowPngFailure(reader);
    CheckDecodedSize(width, height);

    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    const std::size_t pixels = std::size_t(width) * height;
    std::vector<std::uint8_t> rowBuffer;
    if (passes == 1) {
        budget.Claim(DecodedBytes(width, height));
        image.pixels.resize(pixels * 3);
        rowBuffer.resize(std::size_t(width) * 4);
    } else {
        budget.Claim(DecodedBytes(width, height) + pixels);
        image.pixels.resize(pixels * 4);
    }
    if (!ReadPngPixels(reader, passes, image, rowBuffer.data(), budget))
        ThrowPngFailure(reader);
    image.pixels.resize(pixels * 3);
    return image;
}

}  // namespace orvanel
