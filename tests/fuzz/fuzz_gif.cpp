// Any bytes given to the GIF decoder: a picture or a PictureError, nothing else.

#include "tests/fuzz/FuzzAllowance.h"
#include "engine/picture/PictureDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orvanel::fuzz::FuzzAllowance allowance;
    orvanel::DecodeBudget budget(allowance);
    try {
        orvanel::DecodeGif(std::span<const std::uint8_t>(data, size), budget);
    } catch (const orvanel::PictureError&) {
    }
    return 0;
}
