// TIFF through libtiff: the first page, by libtiff's RGBA reader, which
// handles every photometric interpretation it knows (grey, palette, RGB,
// YCbCr, CMYK, CIE L*a*b*), strips and tiles, and scales 16-bit samples to 8
// bits. It premultiplies unassociated alpha as (c * a + 127) div 255, which is
// PNG's compositing onto black, and associated alpha is stored premultiplied:
// either way the colour it hands over is already composited onto black.

#include "engine/picture/DecodedPixels.h"
#include "engine/picture/PhotoDecoders.h"
#include "engine/picture/PictureDecoders.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace orvanel {

namespace {

// The file's bytes, handed to libtiff as a read-only mapping.
struct TiffSource {
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
    char message[256] = {};
};

tmsize_t ReadBytes(thandle_t handle, void* out, tmsize_t count)
{
    auto* source = static_cast<TiffSource*>(handle);
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(count), source->data.size() - source->position);
    if (n > 0)
        std::memcpy(out, source->data.data() + source->position, n);
    source->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t SeekBytes(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TiffSource*>(handle);
    const std::uint64_t base = whence == SEEK_CUR ? source->position : whence == SEEK_END ? source->data.size() : 0;
    const std::uint64_t target = base + offset;
    if (target > source->data.size())
        return static_cast<toff_t>(-1);
    source->position = static_cast<std::size_t>(target);
    return target;
}

int CloseNothing(thandle_t)
{
    return 0;
}

toff_t SizeOf(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->data.size();
}

int MapBytes(thandle_t handle, void** base, toff_t* size)
{
    auto* source = static_cast<TiffSource*>(handle);
    *base = const_cast<std::uint8_t*>(source->data.data());
    *size = source->data.size();
    return 1;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

// Keeps libtiff's first error for the message; warnings are ignored.
int KeepError(TIFF*, void* user, const char*, const char* format, va_list arguments)
{
    auto* source = static_cast<TiffSource*>(user);
    if (source->message[0] == '\0')
        std::vsnprintf(source->message, sizeof source->message, format, arguments);
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffClose {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

PictureError TiffFailure(const TiffSource& source)
{
    return PictureError(std::string("TIFF image is not valid") + (source.message[0] ? ": " : "") + source.message);
}

// The image reader, ended on every way out.
struct RgbaReader {
    TIFFRGBAImage image{};
    bool begun = false;
    ~RgbaReader()
    {
        if (begun)
            TIFFRGBAImageEnd(&image);
    }
};

// No single buffer of libtiff may exceed this: a strip of the largest picture
// within the size bound, in 16-bit RGBA, fits.
constexpr tmsize_t MaxTiffAllocation = tmsize_t(1) << 30;

}  // namespace

RgbImage DecodeTiff(std::span<const std::uint8_t> data, DecodeBudget& budget, Orientation orientation)
{
    TiffSource source{data};
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
    const std::unique_ptr<TIFF, TiffClose> tif(TIFFClientOpenExt("picture", "rm", &source, ReadBytes, WriteNothing,
                                                                 SeekBytes, CloseNothing, SizeOf, MapBytes,
                                                                 UnmapNothing, options.get()));
    if (!tif)
        throw TiffFailure(source);

    RgbaReader reader;
    char refusal[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), refusal) || !TIFFRGBAImageBegin(&reader.image, tif.get(), 1, refusal))
        throw PictureError(std::string("TIFF image cannot be read: ") + refusal);
    reader.begun = true;
    const std::int64_t width = reader.image.width, height = reader.image.height;
    CheckDecodedSize(width, height);
    const int fileOrientation = reader.image.orientation;
    // Rows as stored, top row first: the orientation is applied below, for
    // display only.
    reader.image.orientation = ORIENTATION_TOPLEFT;
    reader.image.req_orientation = ORIENTATION_TOPLEFT;

    // The RGBA raster becomes the RGB picture in place; libtiff holds one
    // strip or tile of its own meanwhile.
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    const tmsize_t block = TIFFIsTiled(tif.get()) ? TIFFTileSize(tif.get()) : TIFFStripSize(tif.get());
    budget.Claim(DecodedBytes(width, height) + pixels + static_cast<std::size_t>(std::max<tmsize_t>(block, 0)));
    std::vector<std::uint8_t> raster(pixels * 4, 0);
    budget.Spend(pixels);  // libtiff's reader cannot be stopped half way
    if (!TIFFRGBAImageGet(&reader.image, reinterpret_cast<std::uint32_t*>(raster.data()),
                          static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)))
        throw TiffFailure(source);
    // Each raster word is A B G R from the high byte down, so R G B A in memory
    // on this little-endian machine.
    static_assert(std::endian::native == std::endian::little);
    for (std::size_t i = 0; i < pixels; ++i)
        std::memmove(&raster[3 * i], &raster[4 * i], 3);
    raster.resize(pixels * 3);

    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels = std::move(raster);
    if (orientation == Orientation::Upright)
        return TurnedUpright(std::move(image), fileOrientation);
    return image;
}

}  // namespace orvanel
