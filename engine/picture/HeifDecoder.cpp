// HEIC and AVIF through libheif: the primary image, as stored or with the
// file's rotations, mirrors and crop applied.

#include "engine/picture/DecodedPixels.h"
#include "engine/picture/PhotoDecoders.h"

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <string>

namespace orvanel {

namespace {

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

void Check(const heif_error& error)
{
    if (error.code != heif_error_Ok)
        throw PictureError(std::string("HEIF image is not valid: ") +
                           (error.message ? error.message : "unknown error"));
}

}  // namespace

RgbImage DecodeHeif(std::span<const std::uint8_t> data, DecodeBudget& budget, Orientation orientation)
{
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        throw PictureError("Out of memory reading a HEIF image");
    // libheif refuses larger pictures itself, before it decodes anything.
    heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(MaxDecodedPixels));
    // The analysis already runs one picture per processor.
    heif_context_set_max_decoding_threads(context.get(), 0);
    Check(heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr));

    heif_image_handle* rawHandle = nullptr;
    Check(heif_context_get_primary_image_handle(context.get(), &rawHandle));
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    const bool stored = orientation == Orientation::AsStored;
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
    options->convert_hdr_to_8bit = 1;
    heif_image* rawImage = nullptr;
    Check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()));
    const std::unique_ptr<heif_image, ImageRelease> decoded(rawImage);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    if (!plane || heif_image_get_width(decoded.get(), heif_channel_interleaved) != width ||
        heif_image_get_height(decoded.get(), heif_channel_interleaved) != height ||
        heif_image_get_bits_per_pixel_range(decoded.get(), heif_channel_interleaved) != 8)
        throw PictureError("HEIF image is not valid: unexpected decoded picture");

    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
    const std::size_t rowBytes = std::size_t(width) * 3;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* in = plane + std::size_t(r) * std::size_t(stride);
        std::uint8_t* out = &image.pixels[r * rowBytes];
        if (!alpha) {
            std::memcpy(out, in, rowBytes);
        } else if (premultiplied) {  // already composited onto black
            for (std::size_t c = 0; c < std::size_t(width); ++c)
                std::memcpy(out + 3 * c, in + 4 * c, 3);
        } else {
            CompositeOntoBlack(in, out, std::size_t(width));
        }
    }
    return image;
}

}  // namespace orvanel
