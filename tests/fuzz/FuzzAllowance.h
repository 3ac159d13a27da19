#pragma once
// Keeps each fuzz input to a few megabytes of decoded pictures, so the
// fuzzer spends its time on the parsers rather than on filling large buffers.

#include "engine/picture/DecodeLimits.h"
#include "engine/picture/PictureBytes.h"
#include "engine/picture/PictureDimensions.h"
#include "engine/picture/PictureTypes.h"

#include <cstdint>
#include <span>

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

// The same bytes given to a format's reader of the size alone: a size or a
// PictureError, nothing else.
template <typename ReadSize> void ReadSizeOnly(const std::uint8_t* data, std::size_t size, ReadSize read)
{
    PictureBytes bytes(std::span<const std::uint8_t>(data, size));
    try {
        read(bytes);
    } catch (const PictureError&) {
    }
}

}  // namespace orvanel::fuzz
