// TIFF through libtiff: the first page. Floating-point samples are read by
// TiffFloatSamples; all others by libtiff's RGBA reader, which
// handles every photometric interpretation it knows (grey, palette, RGB,
// YCbCr, CMYK, CIE L*a*b*), strips and tiles, and scales 16-bit samples to 8
// bits. It premultiplies unassociated alpha as (c * a + 127) div 255, which is
// PNG's compositing onto black, and associated alpha is stored premultiplied:
// either way the colour it hands over is already composited onto black.

#include "engine/picture/DecodedPixels.h"
#include "engine/picture/PhotoDecoders.h"
#include "engine/picture/PictureDecoders.h"
#include "engine/picture/TiffFloatSamples.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace orvanel {

namespace {

// The file's bytes, read as libtiff asks for them. A failed read ends them
// early and is rethrown once libtiff has given up.
struct TiffSource {
    ByteStream stream;
    char message[256] = {};
};

tmsize_t ReadBytes(thandle_t handle, void* out, tmsize_t count)
{
    auto* source = static_cast<TiffSource*>(handle);
    return static_cast<tmsize_t>(
        source->stream.Take(static_cast<std::uint8_t*>(out), static_cast<std::size_t>(std::max<tmsize_t>(count, 0))));
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t SeekBytes(thandle_t handle, toff_t offset, int whence)
{
    ByteStream& stream = static_cast<TiffSource*>(handle)->stream;
    const std::uint64_t base = whence == SEEK_CUR ? stream.position : whence == SEEK_END ? stream.bytes.Size() : 0;
    const std::uint64_t target = base + offset;
    if (target > stream.bytes.Size())
        return static_cast<toff_t>(-1);
    stream.position = target;
    return target;
}

int CloseNothing(thandle_t)
{
    return 0;
}

toff_t SizeOf(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->stream.bytes.Size();
}

// No mapping: libtiff reads each strip or tile it needs.
int MapNothing(thandle_t, void**, toff_t*)
{
    return 0;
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
    source.stream.RethrowFailure();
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

// The file opened at its first directory, read through `source`.
std::unique_ptr<TIFF, TiffClose> OpenTiff(TiffSource& source)
{
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
    std::unique_ptr<TIFF, TiffClose> tif(TIFFClientOpenExt("picture", "rm", &source, ReadBytes, WriteNothing, SeekBytes,
                                                           CloseNothing, SizeOf, MapNothing, UnmapNothing,
                                                           options.get()));
    if (!tif)
        throw TiffFailure(source);
    return tif;
}

}  // namespace

PixelSize ReadTiffSize(PictureBytes& data)
{
    TiffSource source{ByteStream(data)};
    const std::unique_ptr<TIFF, TiffClose> tif = OpenTiff(source);
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
        throw TiffFailure(source);
    source.stream.RethrowFailure();
    if (width > std::uint32_t(INT32_MAX) || height > std::uint32_t(INT32_MAX))
        throw PictureError("TIFF image is not valid: its size is out of range");
    return {static_cast<int>(width), static_cast<int>(height)};
}

RgbImage DecodeTiff(PictureBytes data, DecodeBudget& budget, Orientation orientation)
{
    TiffSource source{ByteStream(data)};
    const std::unique_ptr<TIFF, TiffClose> tif = OpenTiff(source);
    if (HasFloatSamples(tif.get())) {
        std::optional<RgbImage> image = ReadFloatSamples(tif.get(), budget);
        source.stream.RethrowFailure();
        if (!image)
            throw TiffFailure(source);
        std::uint16_t fileOrientation = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &fileOrientation);
        return orientation == Orientation::Upright ? TurnedUpright(std::move(*image), fileOrientation)
                                                   : std::move(*image);
    }

    RgbaReader reader;
    char refusal[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), refusal) || !TIFFRGBAImageBegin(&reader.image, tif.get(), 1, refusal)) {
        source.stream.RethrowFailure();
        throw PictureError(std::string("TIFF image cannot be read: ") + refusal);
    }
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
    source.stream.RethrowFailure();  // libtiff may carry on past a failed read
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
