// Any bytes given to the camera RAW decoder: a preview, a half-size picture
// or a PictureError, nothing else. Its reader of the size alone
// likewise gives a size or a PictureError.

#include "tests/fuzz/FuzzAllowance.h"
#include "engine/picture/PhotoDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orvanel::fuzz::FuzzAllowance allowance;
    orvanel::DecodeBudget budget(allowance);
    try {
        orvanel::DecodeRaw({data, size}, budget);
    } catch (const orvanel::PictureError&) {
    }
    orvanel::fuzz::ReadSizeOnly(data, size, orvanel::ReadRawSize);
    return 0;
}
