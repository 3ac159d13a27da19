#include "engine/picture/PictureBytes.h"

#include "engine/picture/PictureTypes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace orvanel {

namespace {

// Reading a file is charged a unit of work for this many bytes, and looks for
// a stop after each piece of this size.
constexpr std::size_t BytesPerWorkUnit = 16;
constexpr std::size_t ReadPiece = std::size_t(8) << 20;

}  // namespace

PictureBytes::PictureBytes(PictureBytes&& other) noexcept
    : held_(other.held_), descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_), budget_(other.budget_)
{
}

PictureBytes::~PictureBytes()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::size_t PictureBytes::CopyAt(std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    // A library may ask for nothing, and hand no buffer to put it in.
    if (offset >= size_ || count == 0)
        return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
    if (descriptor_ < 0) {
        std::memcpy(out, held_.data() + offset, count);
        return count;
    }
    std::size_t done = 0;
    while (done < count) {
        const std::size_t piece = std::min(ReadPiece, count - done);
        budget_->Spend(piece / BytesPerWorkUnit);
        const ssize_t got = ::pread(descriptor_, out + done, piece, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw PictureUnavailable(std::string("Cannot read the file: ") + std::strerror(errno));
        if (got == 0)
            break;  // the file got shorter meanwhile
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t ByteStream::Take(std::uint8_t* out, std::size_t count) noexcept
{
    if (failure)
        return 0;
    try {
        const std::size_t got = bytes.CopyAt(position, out, count);
        position += got;
        return got;
    } catch (...) {
        failure = std::current_exception();
        return 0;
    }
}

void ByteStream::RethrowFailure() const
{
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace orvanel
