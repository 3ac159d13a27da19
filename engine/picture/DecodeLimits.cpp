/*
 * Refuses empty or oversized pictures, and supplies one shared allowance that grants every claim.
 */
#include "engine/picture/DecodeLimits.h"

#include "engine/picture/PictureTypes.h"

namespace orvanel {

namespace {

class Unlimited : public MemoryAllowance {
public:
    void Claim(std::size_t) override {}
};

}  // namespace

void CheckDecodedSize(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        throw PictureError("The picture has no pixels");
    // Dividing avoids overflow in width * height: at height 1000, width may reach 128000. The
    // check above rules out a zero divisor.
    if (width > MaxDecodedPixels / height)
        throw PictureError("The picture is too large (" + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels)");
}

MemoryAllowance& UnlimitedMemory()
{
    static Unlimited unlimited;
    return unlimited;
}

}  // namespace orvanel
