#include "engine/picture/JpegCodec.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <csetjmp>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace orvanel {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it
// jumps back to the setjmp of the function that drives the codec. Those
// functions hold only trivially destructible locals, so the jump skips no
// destructor, and they release the codec on every way out.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

void InstallErrorManager(ErrorManager& errors)
{
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    errors.pub.emit_message = IgnoreMessage;  // warnings do not stop the decode
    errors.message[0] = '\0';
}

// Returns the compressed bytes in a malloc'ed buffer owned by the caller, or
// null with `errors.message` filled.
unsigned char* EncodeRaw(const RgbImage& image, ErrorManager& errors, unsigned long& size)
{
    jpeg_compress_struct cinfo;
    unsigned char* buffer = nullptr;
    size = 0;
    cinfo.err = &errors.pub;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return nullptr;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.Pixel(static_cast<int>(cinfo.next_scanline), 0));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return buffer;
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
    return std::min(bytes, MaxJpegWorkingBytes);
}

// Decodes into `out`, sizing its pixel buffer once the output size is known.
// Returns false with `errors.message` filled.
bool DecodeEighthRaw(const std::uint8_t* data, std::size_t size, ErrorManager& errors, MemoryAllowance& memory,
                     RgbImage& out)
{
    jpeg_decompress_struct cinfo;
    cinfo.err = &errors.pub;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Without backing store, a request beyond this fails with an error instead
    // of being granted.
    cinfo.mem->max_memory_to_use = static_cast<long>(MaxJpegWorkingBytes);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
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
        memory.Claim(WorkingBytes(cinfo) + std::size_t(cinfo.output_width) * cinfo.output_height * 3);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    jpeg_start_decompress(&cinfo);

    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    try {
        out.pixels.resize(std::size_t(out.width) * out.height * 3);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    // A quantised greyscale decode yields colour-map indices, one byte a
    // pixel; they are spread to grey triples below, in the same buffer.
    const std::size_t rowStride = std::size_t(out.width) * 3;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.pixels.data() + cinfo.output_scanline * rowStride;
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

std::vector<std::uint8_t> EncodeJpegQuality90(const RgbImage& image)
{
    ErrorManager errors;
    InstallErrorManager(errors);
    unsigned long size = 0;
    unsigned char* buffer = EncodeRaw(image, errors, size);
    if (!buffer)
        throw PictureError(std::string("JPEG encoding failed: ") + errors.message);
    std::vector<std::uint8_t> data(buffer, buffer + size);
    std::free(buffer);
    return data;
}

RgbImage DecodeJpegEighth(std::span<const std::uint8_t> data, MemoryAllowance& memory)
{
    ErrorManager errors;
    InstallErrorManager(errors);
    RgbImage image;
    if (!DecodeEighthRaw(data.data(), data.size(), errors, memory, image))
        throw PictureError(std::string("JPEG error: ") + errors.message);
    return image;
}

}  // namespace orvanel
