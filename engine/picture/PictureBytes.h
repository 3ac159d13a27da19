#pragma once
// The bytes of a picture as a decoder reads them: held in memory, or read
// from the open file piece by piece as the decoder asks for them, so that a
// large file is never held whole beside the picture decoded from it.
//
// Threading: one per load, used on one thread.

#include "engine/picture/DecodeBudget.h"

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

namespace orvanel {

class PictureBytes {
public:
    // Bytes in memory, which the caller keeps alive.
    PictureBytes(std::span<const std::uint8_t> data) : held_(data), size_(data.size()) {}
    PictureBytes(const std::vector<std::uint8_t>& data) : PictureBytes(std::span<const std::uint8_t>(data)) {}
    // An open regular file of `size` bytes, closed with this object; reading
    // it is charged to `budget`.
    PictureBytes(int descriptor, std::uint64_t size, DecodeBudget& budget)
        : descriptor_(descriptor), size_(size), budget_(&budget)
    {
    }
    PictureBytes(PictureBytes&& other) noexcept;
    PictureBytes& operator=(PictureBytes&&) = delete;
    ~PictureBytes();

    // The size the file had when it was opened.
    std::uint64_t Size() const { return size_; }

    // Copies up to `count` bytes from `offset` to `out`; returns how many
    // there were, fewer where the bytes end (a file may also have become
    // shorter since it was opened). Throws PictureUnavailable when a read
    // fails, and what the budget throws (a stop, the work limit).
    std::size_t CopyAt(std::uint64_t offset, std::uint8_t* out, std::size_t count);

private:
    std::span<const std::uint8_t> held_;
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
    DecodeBudget* budget_ = nullptr;
};

// The bytes handed out front to back to a C library's read callback, which
// must not throw: a failed read ends the bytes early and is kept in `failure`
// for the decoder to rethrow once the library has given up.
struct ByteStream {
    explicit ByteStream(PictureBytes& from) : bytes(from) {}

    PictureBytes& bytes;
    std::uint64_t position = 0;
    std::exception_ptr failure;

    std::size_t Take(std::uint8_t* out, std::size_t count) noexcept;
    void RethrowFailure() const;
};

}  // namespace orvanel
