/*
 * Makes zeroed RGB buffers and flattens RGBA rows onto black.
 */
#include "engine/picture/DecodedPixels.h"

#include "engine/picture/PictureDecoders.h"

namespace orvanel {

RgbImage BlankImage(std::int64_t width, std::int64_t height, DecodeBudget& budget)
{
    // Must come first: it rejects negative sizes before the casts below.
    CheckDecodedSize(width, height);
    budget.Claim(DecodedBytes(width, height));
    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    return image;
}

void CompositeOntoBlack(const std::uint8_t* rgba, std::uint8_t* rgb, std::size_t width)
{
    // In place, writes at 3i never overtake reads at 4i, so going forwards is required.
    for (std::size_t i = 0; i < width; ++i, rgba += 4, rgb += 3) {
        const unsigned alpha = rgba[3];
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
        for (int k = 0; k < 3; ++k)
            rgb[k] = static_cast<std::uint8_t>((rgba[k] * alpha + 127) / 255);
    }
}

}  // namespace orvanel
