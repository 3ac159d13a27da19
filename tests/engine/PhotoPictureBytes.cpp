/*
 * Makes test pictures as complete HEIF, WebP, TIFF, JPEG XL and DNG files, returned as byte
 * strings. The encoders get the QImage as RGB888, or as RGBA8888 for WebP; libtiff writes to a
 * file in a temporary folder, which is read back. A second group of functions makes files that
 * declare a chosen size with little or no pixel data behind it, by patching an encoded file,
 * writing only a directory or laying out the header's bits by hand. Steps checked with Require
 * throw when they fail, so a test does not go on with a broken picture.
 */
#include "tests/engine/PhotoPictureBytes.h"

#include <QTemporaryDir>

#include <jxl/encode.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace orvanel::test {

namespace {

// Three bytes a pixel in the order R, G, B, so pixel x starts at byte 3 * x of its line. QImage
// pads lines to a multiple of four bytes, so each line has to be fetched with constScanLine.
QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The libraries report failure in different ways, so callers reduce it to a bool; `what` names the
// step in the exception's text.
void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("cannot make the test picture: ") + what);
}

// ---- HEIF ----

heif_error AppendBytes(heif_context*, const void* data, size_t size, void* out)
{
    // `out` is the user pointer that EncodeHeif hands to heif_context_write: the string collecting
    // the file.
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

// `bitDepth` is 8 or 10: samples of any depth but 8 are filled in as 10-bit values of two bytes
// each, the low byte first, as the RRGGBB_LE layout wants them.
std::string EncodeHeif(const QImage& picture, heif_compression_format format, int bitDepth)
{
    const QImage rgb = Rgb(picture);
    const int w = rgb.width(), h = rgb.height();
    heif_image* image = nullptr;
    const heif_chroma chroma = bitDepth == 8 ? heif_chroma_interleaved_RGB : heif_chroma_interleaved_RRGGBB_LE;
    Require(heif_image_create(w, h, heif_colorspace_RGB, chroma, &image).code == heif_error_Ok, "heif image");
    Require(heif_image_add_plane(image, heif_channel_interleaved, w, h, bitDepth).code == heif_error_Ok, "heif plane");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < h; ++y) {
        const uchar* in = rgb.constScanLine(y);
        // libheif chooses the stride, which may exceed the bytes of a line, so rows are found by
        // it and not by the width. The size_t keeps the product from overflowing an int for large
        // pictures.
        std::uint8_t* out = plane + std::size_t(y) * stride;
        for (int i = 0; i < 3 * w; ++i) {
            if (bitDepth == 8) {
                out[i] = in[i];
            } else {
                // The two highest bits are repeated at the bottom, so the full range is reached:
                // 255 becomes 1020 | 3 = 1023, 128 becomes 512 | 2 = 514, and 0 stays 0.
                const unsigned v = unsigned(in[i]) << 2 | in[i] >> 6;  // 8 bits spread over 10
                out[2 * i] = std::uint8_t(v & 0xff);
                out[2 * i + 1] = std::uint8_t(v >> 8);
            }
        }
    }
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    Require(heif_context_get_encoder_for_format(context, format, &encoder).code == heif_error_Ok, "heif encoder");
    heif_encoder_set_lossy_quality(encoder, 90);
    // The fastest settings: large pictures are made for the benchmarks too.
    if (format == heif_compression_HEVC)
        heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
    else
        heif_encoder_set_parameter_integer(encoder, "speed", 9);
    Require(heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok, "heif encode");
    std::string out;
    heif_writer writer{1, AppendBytes};
    Require(heif_context_write(context, &writer, &out).code == heif_error_Ok, "heif write");
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);
    return out;
}

// Overwrites four bytes in place, the highest first; they must already exist in `out`. 4096 is
// written as 00 00 10 00.
void PutU32BigEndian(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out[at + k] = char(v >> (24 - 8 * k) & 0xff);
}

// ---- TIFF ----

// Writes one page of `rgb` (or its negative) into the directory being made.
// The IEEE half-precision number nearest `value`, for 0 and the normal
// numbers of [2^-14, 1] that the pictures' samples are.
std::uint16_t HalfOf(float value)
{
    // Zero has no leading one bit, so the change of exponent below would not give zero for it.
    if (value == 0)
        return 0;
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // Moves the exponent from single precision's bias of 127 to half precision's 15. For 1.0 the
    // field is 127, which gives 15 and the half 0x3C00. For 1/255, the smallest sample above zero,
    // it is 119: the subtraction wraps around, and adding 15 brings it back to 7.
    const std::uint32_t exponent = (bits >> 23) - 127 + 15, mantissa = bits & 0x7FFFFF;
    // Rounded to nearest; a carry out of the mantissa raises the exponent.
    return std::uint16_t((exponent << 10) + (mantissa >> 13) + ((mantissa >> 12) & 1));
}

// Colours come from `rgb` and alpha from `alphaSource`, since RGB888 has no alpha; both must have
// the same size. The page ends with its directory being written, so the next call on the same file
// starts a new page.
void WriteTiffPage(TIFF* tif, const QImage& rgb, const TiffOptions& o, bool negative, const QImage& alphaSource)
{
    const int w = rgb.width(), h = rgb.height();
    const int samples = o.alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, o.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, o.compression);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, o.orientation);
    if (o.alpha) {
        // Declares the fourth sample to be alpha that the colours have not been multiplied by.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    const int sampleBytes = o.bitsPerSample / 8;
    // Gives sample k of a pixel as 0 to 255. The negative turns only the colours round: 200
    // becomes 55, but alpha stays as it is.
    const auto sampleAt = [&](int x, int y, int k) -> unsigned {
        unsigned v = k < 3 ? rgb.constScanLine(y)[3 * x + k] : unsigned(qAlpha(alphaSource.pixel(x, y)));
        return negative && k < 3 ? 255 - v : v;
    };
    if (o.floatingPoint)
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    // Stores one sample of 0 to 255 in the page's own type: floating-point values are scaled to 0
    // to 1, integers to their full range. It knows integers of 8 and 16 bits and floating-point
    // numbers of 16, 32 and 64; the buffers are sized by sampleBytes, so the depth must be one of
    // these. memcpy is used because `out` need not be aligned.
    const auto put = [&](std::uint8_t* out, unsigned v) {
        if (o.floatingPoint && sampleBytes == 2) {
            const std::uint16_t half = HalfOf(float(v) / 255);
            std::memcpy(out, &half, 2);
        } else if (o.floatingPoint && sampleBytes == 4) {
            const float single = float(v) / 255;
            std::memcpy(out, &single, 4);
        } else if (o.floatingPoint) {
            const double wide = double(v) / 255;
            std::memcpy(out, &wide, 8);
        } else if (sampleBytes == 1) {
            out[0] = std::uint8_t(v);
        } else {
            // 257 is 65535 / 255, so 255 becomes 65535 exactly and 128 becomes 32896.
            const std::uint16_t wide = std::uint16_t(v * 257);  // 8 bits spread over 16
            std::memcpy(out, &wide, 2);
        }
    };
    if (!o.tiled) {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
        std::vector<std::uint8_t> row(std::size_t(w) * samples * sampleBytes);
        // Lines are written from the top down, as a compressed strip can only be filled in order.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < samples; ++k)
                    put(&row[(std::size_t(x) * samples + k) * sampleBytes], sampleAt(x, y, k));
            Require(TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == 1, "tiff scanline");
        }
    } else {
        // TIFF wants tile sides that are multiples of 16. Tiles at the edge are stored whole: a
        // picture 100 wide has tiles at 0 and 64, the second with 36 columns of picture and 28 of
        // filling.
        constexpr int Tile = 64;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, Tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, Tile);
        std::vector<std::uint8_t> tile(std::size_t(Tile) * Tile * samples * sampleBytes);
        for (int ty = 0; ty < h; ty += Tile)
            for (int tx = 0; tx < w; tx += Tile) {
                // The buffer serves for every tile, so without this the filling of an edge tile
                // would show pixels of the tile before.
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < std::min(h, ty + Tile); ++y)
                    for (int x = tx; x < std::min(w, tx + Tile); ++x)
                        for (int k = 0; k < samples; ++k)
                            put(&tile[((std::size_t(y - ty) * Tile + (x - tx)) * samples + k) * sampleBytes],
                                sampleAt(x, y, k));
                // Returns the number of bytes written, or -1 on failure, unlike TIFFWriteScanline
                // with its 1.
                Require(TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) > 0, "tiff tile");
            }
    }
    Require(TIFFWriteDirectory(tif) == 1, "tiff directory");
}

// ---- JPEG XL ----

struct JxlEncoderFree {
    // Lets the unique_ptr in Jxl release the encoder also when Require throws.
    void operator()(JxlEncoder* e) const { JxlEncoderDestroy(e); }
};

// ---- DNG ----

void SetDngCommon(TIFF* tif)
{
    // These tags belong in the file's first directory, so MakeDng sets them on the preview if
    // there is one and otherwise on the sensor page.
    const std::uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_DNGBACKWARDVERSION, version);
    TIFFSetField(tif, TIFFTAG_MAKE, "Orvanel");
    TIFFSetField(tif, TIFFTAG_MODEL, "Test Sensor");
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Orvanel Test Sensor");
}

// Writes the sensor page, one 16-bit sample per position. Each pixel of `rgb` fills a block of 2 x
// 2 positions, so `rgb` needs at least half of `width` and `height`, rounded up. A null `rgb`
// leaves the tags alone, whatever size they declare.
void WriteCfa(TIFF* tif, const QImage& rgb, int width, int height)
{
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    const std::uint16_t dim[2] = {2, 2};
    TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, dim);
    const std::uint8_t pattern[4] = {0, 1, 1, 2};  // R G / G B
    TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
    const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, matrix);
    // Equal parts, so white balance favours no channel.
    const float neutral[3] = {1, 1, 1};
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    if (rgb.isNull()) {  // a header only
        TIFFWriteDirectory(tif);
        return;
    }
    std::vector<std::uint16_t> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const uchar* in = rgb.constScanLine(y / 2);
        for (int x = 0; x < width; ++x) {
            // Must agree with the CFA pattern above. Position x = 3, y = 5 belongs to picture
            // pixel (1, 2) and gives 1 + 1 = 2, so it takes that pixel's blue.
            const int channel = (y % 2) + (x % 2);  // 0 red, 1 green, 2 blue
            row[x] = std::uint16_t(in[3 * (x / 2) + channel] * 257);
        }
        Require(TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == 1, "dng scanline");
    }
    Require(TIFFWriteDirectory(tif) == 1, "dng directory");
}

// Without a preview the sensor page is the only directory. With one, the preview is the main
// directory and the sensor page hangs below it. `previewJpeg` is decoded and compressed anew, so
// its own bytes do not turn up in the file.
std::string MakeDng(const QImage& rgb, int width, int height, const std::string& previewJpeg)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/x.dng";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    Require(tif, "dng open");
    if (!previewJpeg.empty()) {
        // The preview first, JPEG-compressed by libtiff as one strip holding
        // a whole JPEG stream; the sensor data in its sub-image.
        const QImage preview = Rgb(QImage::fromData(reinterpret_cast<const uchar*>(previewJpeg.data()),
                                                    static_cast<int>(previewJpeg.size()), "JPG"));
        // Marks this page as a reduced version, so that a reader looks for the full picture
        // elsewhere.
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, preview.width());
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, preview.height());
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        // Lets the lines be handed over as RGB while the file holds YCbCr. This tag and the next
        // two belong to the JPEG codec and exist only once the compression has been set.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        // No shared tables: they go into the strip itself, which makes it a JPEG stream that can
        // be decoded alone.
        TIFFSetField(tif, TIFFTAG_JPEGTABLESMODE, 0);
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, preview.height());
        SetDngCommon(tif);
        toff_t subOffset = 0;
        // A count of 1 makes libtiff write the next directory as a sub-image of this one and enter
        // its offset here. WriteCfa must therefore come right after this page.
        TIFFSetField(tif, TIFFTAG_SUBIFD, 1, &subOffset);
        for (int y = 0; y < preview.height(); ++y)
            Require(TIFFWriteScanline(tif, const_cast<uchar*>(preview.constScanLine(y)), uint32_t(y), 0) == 1,
                    "preview scanline");
        Require(TIFFWriteDirectory(tif) == 1, "preview directory");
    } else {
        SetDngCommon(tif);
    }
    WriteCfa(tif, rgb, width, height);
    // Closing flushes the file, so it has to come before the reading.
    TIFFClose(tif);
    return ReadAll(path);
}

}  // namespace

std::string Heic(const QImage& image, int bitDepth)
{
    return EncodeHeif(image, heif_compression_HEVC, bitDepth);
}

std::string Avif(const QImage& image)
{
    return EncodeHeif(image, heif_compression_AV1, 8);
}

// `frames` above 1 makes an animation, and an `exifOrientation` above 1 adds an EXIF chunk to the
// finished file; 1 means upright and needs none.
std::string Webp(const QImage& image, bool lossless, int frames, int exifOrientation)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    WebPAnimEncoderOptions animOptions;
    WebPAnimEncoderOptionsInit(&animOptions);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &animOptions);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = lossless ? 1 : 0;
    config.quality = lossless ? 100 : 90;
    config.exact = 1;  // keep the colour under transparent pixels
    for (int f = 0; f < frames; ++f) {
        // A shared copy that detaches when inverted, so `rgba` stays the original. Every frame
        // after the first is the negative of it, with the alpha kept, which shows a test which
        // frame was read.
        QImage frame = rgba;
        if (f > 0)
            frame.invertPixels();
        WebPPicture picture;
        WebPPictureInit(&picture);
        // Otherwise the import would convert to YUV, and a lossless file could no longer hold the
        // exact colours.
        picture.use_argb = 1;
        picture.width = w;
        picture.height = h;
        Require(WebPPictureImportRGBA(&picture, frame.constBits(), static_cast<int>(frame.bytesPerLine())),
                "webp import");
        Require(WebPAnimEncoderAdd(encoder, &picture, f * 100, &config), "webp add");
        WebPPictureFree(&picture);
    }
    // The null frame only gives the end time, from which the last frame gets its length: three
    // frames start at 0, 100 and 200 ms and end at 300.
    WebPAnimEncoderAdd(encoder, nullptr, frames * 100, nullptr);
    WebPData assembled;
    WebPDataInit(&assembled);
    Require(WebPAnimEncoderAssemble(encoder, &assembled), "webp assemble");
    WebPAnimEncoderDelete(encoder);
    if (exifOrientation > 1) {
        // A little-endian TIFF header and one IFD entry: Orientation.
        const std::uint8_t exif[] = {
            'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, std::uint8_t(exifOrientation),
            0,   0,   0,  0, 0, 0, 0};
        // The 1 makes the mux keep its own copy, so `assembled` can be cleared below and then take
        // the new file.
        WebPMux* mux = WebPMuxCreate(&assembled, 1);
        const WebPData chunk{exif, sizeof exif};
        Require(WebPMuxSetChunk(mux, "EXIF", &chunk, 1) == WEBP_MUX_OK, "webp exif");
        WebPDataClear(&assembled);
        Require(WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK, "webp mux");
        WebPMuxDelete(mux);
    }
    std::string out(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
    WebPDataClear(&assembled);
    return out;
}

std::string Tiff(const QImage& image, TiffOptions options)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/x.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    Require(tif, "tiff open");
    const QImage rgb = Rgb(image);
    // The first page is the picture and all later ones its negative. `image` goes along for its
    // alpha, which `rgb` has lost.
    for (int page = 0; page < options.pages; ++page)
        WriteTiffPage(tif, rgb, options, page > 0, image);
    TIFFClose(tif);
    return ReadAll(path);
}

std::string Jxl(const QImage& image, bool lossless)
{
    const QImage rgb = Rgb(image);
    const std::unique_ptr<JxlEncoder, JxlEncoderFree> encoder(JxlEncoderCreate(nullptr));
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<uint32_t>(rgb.width());
    info.ysize = static_cast<uint32_t>(rgb.height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    // Lossless coding needs the original colour space; without this the encoder would convert to
    // its own, which does not give the exact values back.
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    Require(JxlEncoderSetBasicInfo(encoder.get(), &info) == JXL_ENC_SUCCESS, "jxl info");
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    Require(JxlEncoderSetColorEncoding(encoder.get(), &colour) == JXL_ENC_SUCCESS, "jxl colour");
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    if (lossless)
        JxlEncoderSetFrameLossless(settings, JXL_TRUE);
    else
        JxlEncoderSetFrameDistance(settings, 1.0f);
    JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT, 3);
    // Rows of RGB888 are packed without padding only when the width allows;
    // copy them out tightly.
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < rgb.height(); ++y)
        pixels.insert(pixels.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * rgb.width());
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    Require(JxlEncoderAddImageFrame(settings, &format, pixels.data(), pixels.size()) == JXL_ENC_SUCCESS, "jxl frame");
    // Says that no more frames follow; without it the encoder would not finish the file.
    JxlEncoderCloseInput(encoder.get());
    std::string out(4096, '\0');
    std::size_t written = 0;
    for (;;) {
        // Worked out anew in each round, since the resize below may move the buffer. The encoder
        // advances `next` and lowers `avail`, so `written` is the total so far. When the 4096
        // bytes are full, the buffer doubles to 8192 and the encoder goes on where it stopped.
        auto* next = reinterpret_cast<std::uint8_t*>(out.data()) + written;
        std::size_t avail = out.size() - written;
        const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder.get(), &next, &avail);
        written = out.size() - avail;
        if (status == JXL_ENC_SUCCESS)
            break;
        Require(status == JXL_ENC_NEED_MORE_OUTPUT, "jxl encode");
        out.resize(out.size() * 2);
    }
    out.resize(written);
    return out;
}

// Doubling both sides gives every pixel a whole block of red, two greens and blue: a picture of
// 100 x 80 becomes a sensor of 200 x 160.
std::string Dng(const QImage& image, const std::string& previewJpeg)
{
    const QImage rgb = Rgb(image);
    return MakeDng(rgb, 2 * rgb.width(), 2 * rgb.height(), previewJpeg);
}

// Takes a real 64 x 64 picture and changes only the size its container declares; the coded image
// inside keeps its own.
std::string HeicClaimingSize(int width, int height)
{
    std::string heic = Heic(QImage(64, 64, QImage::Format_RGB888));
    const std::size_t ispe = heic.find("ispe");
    Require(ispe != std::string::npos, "ispe box");
    // After the four letters of the type come four bytes of version and flags, then the width and
    // the height.
    PutU32BigEndian(heic, ispe + 8, static_cast<std::uint32_t>(width));
    PutU32BigEndian(heic, ispe + 12, static_cast<std::uint32_t>(height));
    return heic;
}

// Each side must be 1 to 16384 to fit its 14 bits; a larger width would spill into the height.
std::string WebpClaimingSize(int width, int height)
{
    // A lossless bitstream's header: signature byte, 14 bits each of width - 1
    // and height - 1, the alpha bit and the version, then a few bytes.
    const std::uint32_t bits = std::uint32_t(width - 1) | std::uint32_t(height - 1) << 14;
    // The packed sizes go lowest byte first: 16384 x 16384 gives 0x0FFFFFFF, stored as FF FF FF
    // 0F. With the three zeros the chunk is 8 bytes long, an even length that needs no padding.
    std::string vp8l = {
        char(0x2f), char(bits & 0xff), char(bits >> 8 & 0xff), char(bits >> 16 & 0xff), char(bits >> 24 & 0xff), 0, 0,
        0};
    const auto u32 = [](std::uint32_t v) {
        return std::string{char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
    };
    // The RIFF size counts what follows it: 12 bytes for "WEBP", "VP8L" and the chunk's length,
    // and 8 for the chunk, 20 in all.
    return "RIFF" + u32(static_cast<std::uint32_t>(12 + vp8l.size())) + "WEBPVP8L" +
        u32(static_cast<std::uint32_t>(vp8l.size())) + vp8l;
}

std::string TiffClaimingSize(int width, int height)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/x.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // Declares the whole picture as a single strip, of which no pixel is ever written.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
    return ReadAll(path);
}

std::string JxlClaimingSize(int width, int height)
{
    // The codestream signature, then the size header and all-default image
    // metadata, bits taken from the lowest up.
    std::vector<bool> bits;
    // Appends the lowest `count` bits of `value`, the lowest first. The sizes are stored less one
    // in 18 bits, so each side must be 1 to 262144.
    const auto put = [&](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bits.push_back(value >> i & 1);
    };
    put(0, 1);                                      // not a multiple of 8
    put(2, 2), put(std::uint32_t(height - 1), 18);  // height: the 18-bit form
    put(0, 3);                                      // no fixed aspect ratio
    put(2, 2), put(std::uint32_t(width - 1), 18);   // width
    put(1, 1);                                      // all metadata default
    std::string out = {char(0xff), char(0x0a)};
    // Packs the 45 bits into six bytes; the last holds only five, and its upper bits stay zero.
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        unsigned byte = 0;
        for (std::size_t k = 0; k < 8 && i + k < bits.size(); ++k)
            byte |= unsigned(bits[i + k]) << k;
        out += char(byte);
    }
    return out + std::string(16, '\0');
}

std::string DngClaimingSize(int width, int height)
{
    // The null image makes WriteCfa stop after the tags, and without a preview the file has just
    // that one directory.
    return MakeDng({}, width, height, {});
}

}  // namespace orvanel::test
