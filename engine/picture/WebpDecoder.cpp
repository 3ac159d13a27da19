// WebP through libwebp: a still picture, or the first frame of an animation
// placed on its canvas (the rest of the canvas transparent, so black).

#include "engine/picture/DecodedPixels.h"
#include "engine/picture/PhotoDecoders.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <vector>

namespace orvanel {

namespace {

struct DemuxDelete {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

int OrientationOf(const WebPDemuxer* demux)
{
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demux, "EXIF", 1, &chunk))
        return 1;
    const int orientation = ExifOrientation({chunk.chunk.bytes, chunk.chunk.size});
    WebPDemuxReleaseChunkIterator(&chunk);
    return orientation;
}

// The RIFF header and the first chunk, which give the canvas size; libwebp
// reads no further for it.
constexpr std::size_t HeaderBytes = 64;

}  // namespace

PixelSize ReadWebpSize(PictureBytes& data)
{
    std::uint8_t header[HeaderBytes];
    const std::size_t got = data.CopyAt(0, header, sizeof header);
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(header, got, &features) != VP8_STATUS_OK)
        throw PictureError("WebP image is not valid");
    return {features.width, features.height};
}

RgbImage DecodeWebp(std::span<const std::uint8_t> data, DecodeBudget& budget, Orientation orientation)
{
    const WebPData whole{data.data(), data.size()};
    const std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&whole));
    if (!demux)
        throw PictureError("WebP image is not valid");
    const auto canvasWidth = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const auto canvasHeight = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame))
        throw PictureError("WebP image has no frame");
    const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> frameHeld(&frame, WebPDemuxReleaseIterator);
    RgbImage image = BlankImage(canvasWidth, canvasHeight, budget);
    if (frame.x_offset < 0 || frame.y_offset < 0 || frame.width <= 0 || frame.height <= 0 ||
        std::uint32_t(frame.x_offset + frame.width) > canvasWidth ||
        std::uint32_t(frame.y_offset + frame.height) > canvasHeight)
        throw PictureError("WebP image is not valid: the frame lies outside the canvas");

    const std::size_t canvasStride = std::size_t(canvasWidth) * 3;
    std::uint8_t* origin = &image.pixels[std::size_t(frame.y_offset) * canvasStride + std::size_t(frame.x_offset) * 3];
    const std::size_t frameWidth = static_cast<std::size_t>(frame.width);
    // A lossless frame is decoded through a whole ARGB picture of libwebp's own.
    budget.Claim(frameWidth * std::size_t(frame.height) * 4);
    // libwebp's decode cannot be stopped half way: its work is counted first.
    budget.Spend(std::uint64_t(frameWidth) * std::uint64_t(frame.height));
    if (!frame.has_alpha) {
        if (!WebPDecodeRGBInto(frame.fragment.bytes, frame.fragment.size, origin,
                               canvasStride * (frame.height - 1) + frameWidth * 3, static_cast<int>(canvasStride)))
            throw PictureError("WebP image is not valid: the frame cannot be decoded");
    } else {
        budget.Claim(frameWidth * std::size_t(frame.height) * 4);
        std::vector<std::uint8_t> rgba(frameWidth * std::size_t(frame.height) * 4);
        if (!WebPDecodeRGBAInto(frame.fragment.bytes, frame.fragment.size, rgba.data(), rgba.size(),
                                static_cast<int>(frameWidth * 4)))
            throw PictureError("WebP image is not valid: the frame cannot be decoded");
        for (int r = 0; r < frame.height; ++r)
            CompositeOntoBlack(&rgba[r * frameWidth * 4], origin + r * canvasStride, frameWidth);
    }
    if (orientation == Orientation::Upright)
        return TurnedUpright(std::move(image), OrientationOf(demux.get()));
    return image;
}

}  // namespace orvanel
