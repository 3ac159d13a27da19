#include "engine/picture/JpegCodec.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <csetjmp>
#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

#include <jerror.h>
#include <jpeglib.h>

namespace orvanel {

namespace {

// A coefficient block read in one scan counts as eight units of work (about
// what it costs beside a decoded pixel), and a scan costs at least this much
// whatever its size: a file of thousands of scans ends early even when each
// is tiny.
constexpr std::uint64_t WorkPerBlock = 8;
constexpr std::uint64_t WorkPerScan = 16384;
// A pixel put out at one eighth: the blocks under it read in a single scan,
// or taken from the coefficients that the scans filled.
constexpr std::uint64_t WorkPerOutputPixel = 4;

// libjpeg reports fatal errors through error_exit, which must not return: it
// jumps back to the setjmp of the function that drives the codec. Those
// functions hold only trivially destructible locals, so the jump skips no
// destructor, and they release the codec on every way out. The budget is
// charged from libjpeg's progress monitor; what it throws is kept here and
// rethrown once the codec is released.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    DecodeBudget* budget = nullptr;
    std::exception_ptr thrown;
};

void JumpOnError(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

void InstallErrorManager(ErrorManager& errors, DecodeBudget& budget)
{
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    errors.pub.emit_message = IgnoreMessage;  // warnings do not stop the decode
    errors.message[0] = '\0';
    errors.budget = &budget;
}

// Charges `units` to the budget from inside libjpeg: a refusal or a stop
// leaves through libjpeg's own error path, once the exception is caught.
void ChargeFromCallback(j_common_ptr cinfo, std::uint64_t units)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    try {
        errors->budget->Spend(units);
        return;
    } catch (...) {
        errors->thrown = std::current_exception();
    }
    std::strcpy(errors->message, "stopped by the decode budget");
    std::longjmp(errors->jump, 1);
}

// The error a failed run of the codec ends with: what the budget threw, a
// machine failure when libjpeg ran out of memory, or the picture's fault.
[[noreturn]] void ThrowFailure(const ErrorManager& errors, const char* what)
{
    if (errors.thrown)
        std::rethrow_exception(errors.thrown);
    const std::string text = std::string(what) + errors.message;
    if (errors.pub.msg_code == JERR_OUT_OF_MEMORY)
        throw PictureUnavailable(text);
    throw PictureError(text);
}

// The memory libjpeg will take beyond small buffers: a picture in several
// scans keeps every coefficient of every component until the last scan.
std::size_t WorkingBytes(const jpeg_decompress_struct& cinfo)
{
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo)))
        return 0;
    std::size_t bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        bytes += std::size_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks * sizeof(JBLOCK);
    return bytes;
}

// The progress of a decode, as libjpeg reports it: once for each row of
// blocks it reads and each row it puts out. Each scan is charged as a whole
// when it starts; the rows in between only look for a stop.
struct DecodeProgress {
    jpeg_progress_mgr pub;
    int scanCharged = 0;
};

std::uint64_t ScanWork(const jpeg_decompress_struct& cinfo)
{
    std::uint64_t blocks = 0;
    for (int c = 0; c < cinfo.comps_in_scan; ++c)
        blocks += std::uint64_t(cinfo.cur_comp_info[c]->width_in_blocks) * cinfo.cur_comp_info[c]->height_in_blocks;
    return WorkPerScan + WorkPerBlock * blocks;
}

void ChargeDecodeProgress(j_common_ptr common)
{
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* progress = reinterpret_cast<DecodeProgress*>(cinfo->progress);
    if (cinfo->input_scan_number > progress->scanCharged && cinfo->comps_in_scan > 0) {
        progress->scanCharged = cinfo->input_scan_number;
        ChargeFromCallback(common, ScanWork(*cinfo));
    } else {
        ChargeFromCallback(common, 0);
    }
}

// The JPEG's bytes, read a piece at a time as libjpeg asks for them. A read
// that fails leaves through libjpeg's error path with the failure kept. Past
// the end, each refill is an end-of-image marker, as with libjpeg's own memory
// source, so a file cut short decodes as far as it goes, the same every time.
struct StreamSource {
    jpeg_source_mgr pub;
    ByteStream* stream;
    std::array<JOCTET, 65536> buffer;
};

void StartSource(j_decompress_ptr) {}
void EndSource(j_decompress_ptr) {}

boolean FillSource(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<StreamSource*>(cinfo->src);
    std::size_t got = source->stream->Take(source->buffer.data(), source->buffer.size());
    if (source->stream->failure) {
        auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
        errors->thrown = source->stream->failure;
        std::strcpy(errors->message, "the file could not be read");
        std::longjmp(errors->jump, 1);
    }
    if (got == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->pub.next_input_byte = source->buffer.data();
    source->pub.bytes_in_buffer = got;
    return TRUE;
}

// A skip beyond the buffer moves on in the file without reading what it
// skips; past the end it takes the markers put there, as libjpeg's sources do.
void SkipSource(j_decompress_ptr cinfo, long count)
{
    auto* source = reinterpret_cast<StreamSource*>(cinfo->src);
    if (count <= 0)
        return;
    auto wanted = static_cast<std::uint64_t>(count);
    if (wanted > source->pub.bytes_in_buffer) {
        wanted -= source->pub.bytes_in_buffer;
        source->pub.bytes_in_buffer = 0;
        ByteStream& stream = *source->stream;
        const std::uint64_t jump =
            std::min(wanted, stream.bytes.Size() - std::min(stream.position, stream.bytes.Size()));
        stream.position += jump;
        wanted -= jump;
    }
    while (wanted > source->pub.bytes_in_buffer) {
        wanted -= source->pub.bytes_in_buffer;
        FillSource(cinfo);
    }
    source->pub.next_input_byte += wanted;
    source->pub.bytes_in_buffer -= wanted;
}

void InstallSource(jpeg_decompress_struct& cinfo, StreamSource& source, ByteStream& stream)
{
    source.pub.init_source = StartSource;
    source.pub.fill_input_buffer = FillSource;
    source.pub.skip_input_data = SkipSource;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = EndSource;
    source.pub.bytes_in_buffer = 0;
    source.pub.next_input_byte = nullptr;
    source.stream = &stream;
    cinfo.src = &source.pub;
}

// Decodes into `out`, sizing its pixel buffer once the output size is known.
// Returns false with `errors` filled.
bool DecodeEighthRaw(ByteStream& stream, ErrorManager& errors, RgbImage& out)
{
    jpeg_decompress_struct cinfo;
    DecodeProgress progress{};
    StreamSource source;
    cinfo.err = &errors.pub;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Without backing store, a request beyond this fails with an error instead
    // of being granted.
    cinfo.mem->max_memory_to_use = static_cast<long>(MaxJpegWorkingBytes);
    progress.pub.progress_monitor = ChargeDecodeProgress;
    cinfo.progress = &progress.pub;
    InstallSource(cinfo, source, stream);
    jpeg_read_header(&cinfo, TRUE);

    const bool grey = cinfo.num_components == 1;
    if (!grey &&
        (cinfo.num_components != 3 || (cinfo.jpeg_color_space != JCS_YCbCr && cinfo.jpeg_color_space != JCS_RGB))) {
        std::strcpy(errors.message, "Unsupported JPEG color space");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.two_pass_quantize = FALSE;
    cinfo.dither_mode = JDITHER_ORDERED;
    cinfo.do_block_smoothing = TRUE;
    if (grey) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 236;
    } else {
        cinfo.out_color_space = JCS_RGB;
    }
    jpeg_calc_output_dimensions(&cinfo);
    try {
        CheckDecodedSize(cinfo.output_width, cinfo.output_height);
        const std::size_t working = WorkingBytes(cinfo);
        if (working > MaxJpegWorkingBytes)
            throw PictureError("The picture needs too much memory to decode (" + std::to_string(working >> 20) +
                               " MB)");
        errors.budget->Claim(working + std::size_t(cinfo.output_width) * cinfo.output_height * 3);
        out.pixels.resize(std::size_t(cinfo.output_width) * cinfo.output_height * 3);
    } catch (...) {
        errors.thrown = std::current_exception();
    }
    if (errors.thrown) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    jpeg_start_decompress(&cinfo);

    // A quantised greyscale decode yields colour-map indices, one byte a
    // pixel; they are spread to grey triples below, in the same buffer.
    const std::size_t rowStride = std::size_t(out.width) * 3;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.pixels.data() + cinfo.output_scanline * rowStride;
        ChargeFromCallback(reinterpret_cast<j_common_ptr>(&cinfo), WorkPerOutputPixel * cinfo.output_width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    if (grey) {
        const JSAMPLE* greys = cinfo.colormap[0];
        for (int r = 0; r < out.height; ++r) {
            std::uint8_t* row = out.pixels.data() + r * rowStride;
            for (int c = out.width - 1; c >= 0; --c)
                row[3 * c] = row[3 * c + 1] = row[3 * c + 2] = greys[row[c]];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

RgbImage DecodeJpegEighth(PictureBytes data, DecodeBudget& budget)
{
    ErrorManager errors;
    InstallErrorManager(errors, budget);
    ByteStream stream(data);
    RgbImage image;
    if (!DecodeEighthRaw(stream, errors, image))
        ThrowFailure(errors, "JPEG error: ");
    return image;
}

}  // namespace orvanel
