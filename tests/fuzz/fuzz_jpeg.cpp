// Any bytes given to the one-eighth-scale JPEG decoder: a picture or a
// PictureError, nothing else.

#include "tests/fuzz/FuzzAllowance.h"
#include "engine/picture/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orvanel::fuzz::FuzzAllowance allowance;
    orvanel::DecodeBudget budget(allowance);
    try {
        orvanel::DecodeJpegEighth(std::span<const std::uint8_t>(data, size), budget);
    } catch (const orvanel::PictureError&) {
    }
    return 0;
}
