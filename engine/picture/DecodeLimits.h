#pragma once
// What loading one picture may cost: the size bound on decoded pictures, and
// the memory a load claims before it allocates.

#include <cstddef>
#include <cstdint>

namespace orvanel {

// A picture beyond this many pixels at the scale decoded is passed over; its
// size is known from the header before any pixel is allocated.
inline constexpr std::int64_t MaxDecodedPixels = 128'000'000;

// Throws PictureError for a size of no pixels or beyond MaxDecodedPixels.
void CheckDecodedSize(std::int64_t width, std::int64_t height);

// Memory a load claims before it allocates a large buffer: the file's bytes,
// the decoded picture and its re-encoding. A claim may throw (see
// MemoryBudget) to have the load retried once more memory is free.
class MemoryAllowance {
public:
    virtual ~MemoryAllowance() = default;
    virtual void Claim(std::size_t bytes) = 0;
};

// Grants every claim: for loads outside the analysis (the preview, tests).
MemoryAllowance& UnlimitedMemory();

}  // namespace orvanel
