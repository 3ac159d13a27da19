#pragma once
// Keeps each fuzz input to a few megabytes of decoded pictures, so the
// fuzzer spends its time on the parsers rather than on filling large buffers.

#include "engine/picture/DecodeLimits.h"
#include "engine/picture/PictureTypes.h"

namespace orvanel::fuzz {

class FuzzAllowance : public MemoryAllowance {
public:
    void Claim(std::size_t bytes) override
    {
        claimed_ += bytes;
        if (claimed_ > Limit)
            throw PictureError("beyond what a fuzz input may take");
    }

private:
    static constexpr std::size_t Limit = std::size_t(16) << 20;
    std::size_t claimed_ = 0;
};

}  // namespace orvanel::fuzz
