// Camera RAW through libraw. Most cameras store a full-size JPEG preview in
// the file, developed by the camera itself: where that preview covers at least
// a quarter of the sensor's pixels it stands for the picture, and it is taken
// as JPEG data, as a JPEG file beside the RAW would be. Otherwise libraw
// develops the sensor data at half size (one pixel per 2 x 2 block of the
// colour filter, no interpolation), with the camera's white balance.

#include "engine/picture/DecodedPixels.h"
#include "engine/picture/PhotoDecoders.h"

#include <libraw/libraw.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvanel {

namespace {

struct ImageFree {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

void CountDataError(void* errors, const char*, const int)
{
    ++*static_cast<int*>(errors);
}

PictureError RawFailure(int code)
{
    return PictureError(std::string("RAW image is not valid: ") + libraw_strerror(code));
}

// libraw's flip bits (1 mirror left-right, 2 upside down, 4 transpose) as the
// EXIF orientation that turns the picture upright.
int ExifOrientationOfFlip(int flip)
{
    constexpr int orientations[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return orientations[flip & 7];
}

// libraw refuses a file whose sensor data would take more than this.
constexpr unsigned MaxRawMemoryMb = 1024;

// The file as libraw's parser reads it, byte by byte as often as not: through
// a window of the file, so that only the parts it reads are read. A failed
// read ends the file there and is rethrown once libraw has given up.
class WindowedFile : public LibRaw_abstract_datastream {
public:
    explicit WindowedFile(PictureBytes& bytes) : stream_(bytes) {}
    void RethrowFailure() const { stream_.RethrowFailure(); }

    int valid() override { return 1; }
    INT64 size() override { return static_cast<INT64>(stream_.bytes.Size()); }
    INT64 tell() override { return static_cast<INT64>(position_); }
    int eof() override { return position_ >= stream_.bytes.Size(); }
    void* make_jas_stream() override { return nullptr; }

    int seek(INT64 offset, int whence) override
    {
        const INT64 base = whence == SEEK_CUR ? tell() : whence == SEEK_END ? size() : 0;
        position_ = static_cast<std::uint64_t>(std::clamp<INT64>(base + offset, 0, size()));
        return 0;
    }

    int read(void* out, size_t size, size_t count) override
    {
        if (size == 0)
            return 0;
        auto* into = static_cast<std::uint8_t*>(out);
        std::size_t done = 0;
        const std::size_t wanted = size * count;
        while (done < wanted && Fill()) {
            const std::size_t piece = std::min<std::size_t>(wanted - done, windowEnd() - position_);
            std::copy_n(&window_[position_ - windowStart_], piece, into + done);
            done += piece;
            position_ += piece;
        }
        return static_cast<int>(done / size);
    }

    int get_char() override
    {
        if (!Fill())
            return -1;
        return window_[position_++ - windowStart_];
    }

    // As fgets: up to `size` - 1 bytes, to the first newline.
    char* gets(char* out, int size) override
    {
        int length = 0;
        for (int c; length < size - 1 && (c = get_char()) >= 0;) {
            out[length++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
        if (length == 0 || size < 1)
            return nullptr;
        out[length] = '\0';
        return out;
    }

    // One number in `format`, and the bytes of its word skipped.
    int scanf_one(const char* format, void* value) override
    {
        char word[32] = {};
        const std::uint64_t start = position_;
        read(word, 1, sizeof word - 1);
        position_ = start;
        const int scanned = std::sscanf(word, format, value);
        for (int c; (c = get_char()) >= 0 && c != ' ' && c != '\t' && c != '\n' && c != '\0';) {}
        return scanned;
    }

private:
    static constexpr std::size_t WindowBytes = 64 << 10;

    std::uint64_t windowEnd() const { return windowStart_ + window_.size(); }

    // Whether the byte at the position is in the window, reading the window
    // from there when it is not.
    bool Fill()
    {
        if (position_ >= windowStart_ && position_ < windowEnd())
            return true;
        window_.resize(WindowBytes);
        stream_.position = position_;
        window_.resize(stream_.Take(window_.data(), WindowBytes));
        windowStart_ = position_;
        return !window_.empty();
    }

    ByteStream stream_;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::uint64_t position_ = 0;
};

}  // namespace

PixelSize ReadRawSize(PictureBytes& data)
{
    WindowedFile file(data);  // outlives the decoder that reads it
    const auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    const int code = raw->open_datastream(&file);
    file.RethrowFailure();
    if (code != LIBRAW_SUCCESS)
        throw RawFailure(code);
    const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
    if (sizes.width == 0 || sizes.height == 0)
        throw PictureError("RAW image is not valid: no sensor size");
    return {sizes.width, sizes.height};
}

RawPicture DecodeRaw(std::span<const std::uint8_t> data, DecodeBudget& budget, Orientation orientation)
{
    // The decoder is large; it lives on the heap.
    const auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    int dataErrors = 0;
    raw->set_dataerror_handler(CountDataError, &dataErrors);
    raw->imgdata.params.max_raw_memory_mb = MaxRawMemoryMb;
    if (const int code = raw->open_buffer(const_cast<std::uint8_t*>(data.data()), data.size()); code != LIBRAW_SUCCESS)
        throw RawFailure(code);

    const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
    RawPicture picture;
    picture.orientation = ExifOrientationOfFlip(sizes.flip);
    const bool transposed = orientation == Orientation::Upright && (sizes.flip & 4);
    picture.sensorWidth = transposed ? sizes.height : sizes.width;
    picture.sensorHeight = transposed ? sizes.width : sizes.height;
    if (sizes.width == 0 || sizes.height == 0)
        throw PictureError("RAW image is not valid: no sensor size");

    const libraw_thumbnail_t& thumbnail = raw->imgdata.thumbnail;
    const std::int64_t sensorPixels = std::int64_t(sizes.width) * sizes.height;
    // libraw knows a preview's size from the file's directory, and whether it
    // is a JPEG only once it has read it.
    if (std::int64_t(thumbnail.twidth) * thumbnail.theight * 4 >= sensorPixels && thumbnail.tlength > 0 &&
        thumbnail.tlength <= data.size()) {
        budget.Claim(thumbnail.tlength);
        if (raw->unpack_thumb() == LIBRAW_SUCCESS && thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG && thumbnail.thumb) {
            const std::uint8_t* jpeg = reinterpret_cast<const std::uint8_t*>(thumbnail.thumb);
            picture.jpeg.assign(jpeg, jpeg + thumbnail.tlength);
            return picture;
        }
    }

    const std::int64_t halfWidth = (sizes.width + 1) / 2, halfHeight = (sizes.height + 1) / 2;
    CheckDecodedSize(halfWidth, halfHeight);
    // The sensor data (up to four 16-bit samples a photosite) and libraw's
    // half-size working picture (four 16-bit samples a pixel).
    budget.Claim(std::size_t(sizes.raw_width) * sizes.raw_height * 8 + std::size_t(halfWidth) * halfHeight * 8);
    budget.Spend(std::uint64_t(sensorPixels));  // libraw's development, counted first
    raw->imgdata.params.half_size = 1;
    raw->imgdata.params.output_bps = 8;
    raw->imgdata.params.use_camera_wb = 1;
    raw->imgdata.params.user_flip = orientation == Orientation::AsStored ? 0 : -1;
    if (const int code = raw->unpack(); code != LIBRAW_SUCCESS)
        throw RawFailure(code);
    if (dataErrors > 0)
        throw PictureError("RAW image is not valid: the sensor data is damaged or cut short");
    if (const int code = raw->dcraw_process(); code != LIBRAW_SUCCESS)
        throw RawFailure(code);
    int code = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, ImageFree> developed(raw->dcraw_make_mem_image(&code));
    if (!developed || developed->type != LIBRAW_IMAGE_BITMAP || developed->colors != 3 || developed->bits != 8 ||
        developed->data_size != std::size_t(developed->width) * developed->height * 3)
        throw RawFailure(code);
    picture.pixels = BlankImage(developed->width, developed->height, budget);
    std::copy_n(developed->data, picture.pixels.pixels.size(), picture.pixels.pixels.data());
    if (orientation == Orientation::Upright)
        picture.orientation = 1;  // libraw has turned the pixels already
    return picture;
}

}  // namespace orvanel
