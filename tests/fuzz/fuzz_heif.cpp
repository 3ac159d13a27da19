// Any bytes given to the HEIF (HEIC and AVIF) decoder, as stored and upright: a picture or a
// PictureError, nothing else. Its reader of the size alone
// likewise gives a size or a PictureError.

#include "tests/fuzz/FuzzAllowance.h"
#include "engine/picture/PhotoDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const orvanel::Orientation orientation : {orvanel::Orientation::AsStored, orvanel::Orientation::Upright}) {
        orvanel::fuzz::FuzzAllowance allowance;
        orvanel::DecodeBudget budget(allowance);
        try {
            orvanel::DecodeHeif({data, size}, budget, orientation);
        } catch (const orvanel::PictureError&) {
        }
    }
    orvanel::fuzz::ReadSizeOnly(data, size, orvanel::ReadHeifSize);
    return 0;
}
