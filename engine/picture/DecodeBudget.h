#pragma once
// What decoding one picture may spend, and how a stop reaches it.
//
// Every decoder takes a DecodeBudget and, before it allocates anything large,
// claims the bytes (`Claim`); between rows, scans or chunks it counts the work
// it is about to do (`Spend`). `Spend` is also where a stop asked for from
// outside takes effect, so a decoder that spends at least every few
// milliseconds of work can be stopped at once, whatever its input. The work
// limit bounds what any file may cost, whatever its content claims: a picture
// that would pass it is refused as a PictureError, the same on every machine.
//
// A unit of work is about one pixel handled in one pass (a decoded pixel, a
// re-encoded pixel, a row of samples inflated, a coefficient block read in
// one scan of a progressive JPEG counts four). The limit is several times
// what the largest picture under the size bound costs on the way to its
// signature.
//
// Never call `Spend` or `Claim` from inside a C library's callback: both throw,
// and an exception must not cross the library's frames. Call them from the
// decoder's own loop, or catch and turn the throw into the library's own error
// path (see JpegCodec.cpp).
//
// Threading: one budget per load, used on one thread; the stop may be asked
// for from any thread through its std::stop_source.

#include "engine/picture/DecodeLimits.h"
#include "engine/picture/PictureTypes.h"

#include <cstddef>
#include <cstdint>
#include <stop_token>

namespace orvanel {

class DecodeBudget {
public:
    static constexpr std::uint64_t WorkLimit = std::uint64_t(1) << 29;

    // Unlimited memory, never stopped: loads outside the analysis, and tests.
    DecodeBudget() : DecodeBudget(UnlimitedMemory()) {}
    explicit DecodeBudget(MemoryAllowance& memory, std::stop_token stop = {}) : memory_(&memory), stop_(std::move(stop))
    {
    }

    // Claims `bytes` before they are allocated (see MemoryAllowance).
    void Claim(std::size_t bytes) { memory_->Claim(bytes); }

    // Counts `units` of work about to be done. Throws DecodeStopped once a stop
    // is asked for, and PictureError when the load's work would pass WorkLimit.
    void Spend(std::uint64_t units);

    // Throws DecodeStopped once a stop is asked for.
    void CheckStop() const;

    std::uint64_t Spent() const { return spent_; }

private:
    MemoryAllowance* memory_;
    std::stop_token stop_;
    std::uint64_t spent_ = 0;
};

}  // namespace orvanel
