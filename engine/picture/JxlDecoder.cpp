// JPEG XL through libjxl: the first frame, eight bits a sample, alpha
// composited onto black as PNG alpha is.

#include "engine/picture/DecodedPixels.h"
#include "engine/picture/PhotoDecoders.h"

#include <jxl/decode.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvanel {

namespace {

struct DecoderDestroy {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

PictureError JxlFailure(const char* what)
{
    return PictureError(std::string("JPEG XL image is not valid: ") + what);
}

// The piece of the file handed to libjxl at a time while it looks for the
// basic information, which may come after boxes of metadata.
constexpr std::size_t SizePiece = 64 << 10;

}  // namespace

PixelSize ReadJxlSize(PictureBytes& data)
{
    const std::unique_ptr<JxlDecoder, DecoderDestroy> decoder(JxlDecoderCreate(nullptr));
    if (!decoder)
        throw PictureError("Out of memory reading a JPEG XL image");
    JxlDecoder* dec = decoder.get();
    if (JxlDecoderSubscribeEvents(dec, JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS)
        throw JxlFailure("the decoder cannot be set up");
    // What libjxl has not taken yet stays at the front of `input`, the next
    // piece of the file goes behind it.
    std::vector<std::uint8_t> input;
    std::uint64_t position = 0;
    for (;;) {
        const std::size_t kept = input.size();
        input.resize(kept + SizePiece);
        const std::size_t got = data.CopyAt(position, input.data() + kept, SizePiece);
        input.resize(kept + got);
        position += got;
        if (JxlDecoderSetInput(dec, input.data(), input.size()) != JXL_DEC_SUCCESS)
            throw JxlFailure("the decoder cannot be set up");
        if (position == data.Size())
            JxlDecoderCloseInput(dec);
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec);
        if (status == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(dec, &info) != JXL_DEC_SUCCESS || info.xsize > INT32_MAX ||
                info.ysize > INT32_MAX)
                throw JxlFailure("no basic information");
            return {static_cast<int>(info.xsize), static_cast<int>(info.ysize)};  // as stored, before any turn
        }
        if (status != JXL_DEC_NEED_MORE_INPUT || got == 0)
            throw JxlFailure(status == JXL_DEC_NEED_MORE_INPUT ? "the file ends early" : "no basic information");
        const std::size_t unused = JxlDecoderReleaseInput(dec);
        input.erase(input.begin(), input.end() - static_cast<std::ptrdiff_t>(unused));
    }
}

RgbImage DecodeJxl(std::span<const std::uint8_t> data, DecodeBudget& budget, Orientation orientation)
{
    const std::unique_ptr<JxlDecoder, DecoderDestroy> decoder(JxlDecoderCreate(nullptr));
    if (!decoder)
        throw PictureError("Out of memory reading a JPEG XL image");
    JxlDecoder* dec = decoder.get();
    if (JxlDecoderSubscribeEvents(dec, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(dec, orientation == Orientation::AsStored ? JXL_TRUE : JXL_FALSE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(dec, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(dec, data.data(), data.size()) != JXL_DEC_SUCCESS)
        throw JxlFailure("the decoder cannot be set up");
    JxlDecoderCloseInput(dec);

    RgbImage image;
    std::vector<std::uint8_t> rgba;
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec);
        if (status == JXL_DEC_BASIC_INFO) {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(dec, &info) != JXL_DEC_SUCCESS)
                throw JxlFailure("no basic information");
            // The sizes are the stored ones; upright, the quarter turns swap them.
            const bool swapped = orientation == Orientation::Upright && info.orientation >= JXL_ORIENT_TRANSPOSE;
            const std::int64_t width = swapped ? info.ysize : info.xsize;
            const std::int64_t height = swapped ? info.xsize : info.ysize;
            CheckDecodedSize(width, height);
            // libjxl works on 32-bit float planes of the whole frame.
            budget.Claim(std::size_t(width) * std::size_t(height) * 4 * sizeof(float));
            image = BlankImage(width, height, budget);
            budget.Spend(std::uint64_t(width) * std::uint64_t(height));  // libjxl's frame decode, counted first
            if (info.alpha_bits > 0) {
                format.num_channels = 4;
                budget.Claim(std::size_t(width) * std::size_t(height) * 4);
                rgba.resize(std::size_t(width) * std::size_t(height) * 4);
            }
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            std::uint8_t* out = rgba.empty() ? image.pixels.data() : rgba.data();
            const std::size_t size = rgba.empty() ? image.pixels.size() : rgba.size();
            std::size_t needed = 0;
            if (image.pixels.empty() || JxlDecoderImageOutBufferSize(dec, &format, &needed) != JXL_DEC_SUCCESS ||
                needed != size || JxlDecoderSetImageOutBuffer(dec, &format, out, size) != JXL_DEC_SUCCESS)
                throw JxlFailure("unexpected picture size");
        } else if (status == JXL_DEC_FULL_IMAGE) {
            break;  // the first frame is all that is read
        } else if (status == JXL_DEC_NEED_MORE_INPUT) {
            throw JxlFailure("the file ends early");
        } else if (status == JXL_DEC_SUCCESS) {
            throw JxlFailure("no frame");
        } else if (status == JXL_DEC_ERROR) {
            throw JxlFailure("decoding failed");
        }
    }
    if (!rgba.empty())
        for (int r = 0; r < image.height; ++r)
            CompositeOntoBlack(&rgba[std::size_t(r) * image.width * 4], &image.pixels[std::size_t(r) * image.width * 3],
                               std::size_t(image.width));
    return image;
}

}  // namespace orvanel
