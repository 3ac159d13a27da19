// HEIC and AVIF through libheif: the primary image, as stored or with the
// file's rotations, mirrors and crop applied.

#include "engine/picture/DecodedPixels.h"
#include "engine/picture/HeifCanvas.h"
#include "engine/picture/PhotoDecoders.h"

#include <libheif/heif.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace orvanel {

namespace {

// These deleters let unique_ptr free libheif's C objects on each way out, thrown errors included.
// Locals go in reverse order of declaration, so a decoded image and its handle are released before
// their context.
struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The message pointer may be null, and building a std::string from null is undefined, hence the
// fallback text.
void Check(const heif_error& error)
{
    if (error.code != heif_error_Ok)
        throw PictureError(std::string("HEIF image is not valid: ") +
                           (error.message ? error.message : "unknown error"));
}

using HeifContext = std::unique_ptr<heif_context, ContextFree>;
using HeifHandle = std::unique_ptr<heif_image_handle, HandleRelease>;

HeifContext NewContext()
{
    HeifContext context(heif_context_alloc());
    if (!context)
        throw PictureError("Out of memory reading a HEIF image");
    // libheif refuses larger pictures itself, before it decodes anything.
    heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(MaxDecodedPixels));
    // The analysis already runs one picture per processor.
    heif_context_set_max_decoding_threads(context.get(), 0);
    return context;
}

// The raw handle gets an owner only after Check passes: on an error the function throws with
// nothing to release.
HeifHandle PrimaryImage(heif_context* context)
{
    heif_image_handle* handle = nullptr;
    Check(heif_context_get_primary_image_handle(context, &handle));
    return HeifHandle(handle);
}

// The file's boxes read as libheif asks for them: it seeks past the coded
// data, so only the headers are read.
std::int64_t PositionOf(void* stream)
{
    return static_cast<std::int64_t>(static_cast<ByteStream*>(stream)->position);
}

// libheif's reader takes 0 as success, so a short read, even by one byte, counts as failure.
int ReadInto(void* out, std::size_t size, void* stream)
{
    return static_cast<ByteStream*>(stream)->Take(static_cast<std::uint8_t*>(out), size) == size ? 0 : 1;
}

// Only the position moves here; bytes are fetched by the next ReadInto. A position equal to the
// file's size is accepted, one beyond it or below zero is refused with 1.
int SeekTo(std::int64_t position, void* stream)
{
    auto* bytes = static_cast<ByteStream*>(stream);
    if (position < 0 || std::uint64_t(position) > bytes->bytes.Size())
        return 1;
    bytes->position = std::uint64_t(position);
    return 0;
}

// The file's size is known from the start, so the answer is immediate. In a 1000-byte file, size
// 1000 is reached and 1001 is beyond the end; a negative size turns into a huge unsigned one and
// is beyond it too.
heif_reader_grow_status WaitForSize(std::int64_t size, void* stream)
{
    return std::uint64_t(size) > static_cast<ByteStream*>(stream)->bytes.Size()
        ? heif_reader_grow_status_size_beyond_eof
        : heif_reader_grow_status_size_reached;
}

// The initialisers are positional: the interface version, then the callbacks in the order libheif
// declares them.
constexpr heif_reader FileReader{1, PositionOf, ReadInto, SeekTo, WaitForSize};

}  // namespace

PixelSize ReadHeifSize(PictureBytes& data)
{
    const HeifContext context = NewContext();
    ByteStream stream(data);
    // The result is kept rather than checked at once, because a failed file read also surfaces
    // here as a libheif error. Rethrowing the stream's own failure first keeps it from being
    // reported as an invalid picture.
    const heif_error read = heif_context_read_from_reader(context.get(), &FileReader, &stream, nullptr);
    stream.RethrowFailure();
    Check(read);
    const HeifHandle handle = PrimaryImage(context.get());
    // The size from the ispe property is the one before rotation or crop, the same that DecodeHeif
    // uses for Orientation::AsStored.
    return {heif_image_handle_get_ispe_width(handle.get()), heif_image_handle_get_ispe_height(handle.get())};
}

// Sizes are checked and memory and work charged from the header before any pixel is decoded. The
// working claim is ten bytes a pixel: three 16-bit samples make 6, interleaved RGBA makes 4, so 12
// megapixels claim 120 million bytes besides the result.
RgbImage DecodeHeif(std::span<const std::uint8_t> data, DecodeBudget& budget, Orientation orientation)
{
    // libheif bounds each side of a canvas, not its area.
    CheckDerivedCanvases(data);
    const HeifContext context = NewContext();
    // The context refers to the caller's bytes instead of copying them, so `data` must stay alive
    // and unchanged until the context is freed at return.
    Check(heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr));

    const HeifHandle handle = PrimaryImage(context.get());
    const bool stored = orientation == Orientation::AsStored;
    // The size has to agree with ignore_transformations below. A picture stored 4000 x 3000 with a
    // quarter turn is 4000 x 3000 as stored and 3000 x 4000 upright.
    const int width =
        stored ? heif_image_handle_get_ispe_width(handle.get()) : heif_image_handle_get_width(handle.get());
    const int height =
        stored ? heif_image_handle_get_ispe_height(handle.get()) : heif_image_handle_get_height(handle.get());
    CheckDecodedSize(width, height);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    // The coded planes (up to 16 bits a sample) and libheif's interleaved copy
    // live beside the result.
    budget.Claim(std::size_t(width) * std::size_t(height) * (6 + 4));
    RgbImage image = BlankImage(width, height, budget);

    // The library's decode cannot be stopped half way; its work is counted
    // before it starts, a unit a pixel.
    budget.Spend(std::uint64_t(width) * std::uint64_t(height));
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    options->ignore_transformations = stored ? 1 : 0;
    // Deeper samples are reduced to eight bits, which the row copies below rely on.
    options->convert_hdr_to_8bit = 1;
    heif_image* rawImage = nullptr;
    Check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()));
    const std::unique_ptr<heif_image, ImageRelease> decoded(rawImage);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    // The result was sized from the header, and the loop reads the plane by those same numbers. A
    // decoded picture of another size or depth would make it read outside the plane or misplace
    // samples, so it is refused.
    if (!plane || heif_image_get_width(decoded.get(), heif_channel_interleaved) != width ||
        heif_image_get_height(decoded.get(), heif_channel_interleaved) != height ||
        heif_image_get_bits_per_pixel_range(decoded.get(), heif_channel_interleaved) != 8)
        throw PictureError("HEIF image is not valid: unexpected decoded picture");

    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
    // Result rows are packed while libheif may pad its own, so the two advance separately: at
    // width 100 a result row takes 300 bytes, whatever the stride.
    const std::size_t rowBytes = std::size_t(width) * 3;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* in = plane + std::size_t(r) * std::size_t(stride);
        std::uint8_t* out = &image.pixels[r * rowBytes];
        if (!alpha) {
            std::memcpy(out, in, rowBytes);
        } else if (premultiplied) {  // already composited onto black
            // Premultiplied colour already equals the picture over black, so only the alpha byte
            // is dropped: pixel 2 moves from byte 8 of the input row to byte 6 of the output row.
            for (std::size_t c = 0; c < std::size_t(width); ++c)
                std::memcpy(out + 3 * c, in + 4 * c, 3);
        } else {
            CompositeOntoBlack(in, out, std::size_t(width));
        }
    }
    return image;
}

}  // namespace orvanel
