// The decode bound: reads every JPEG file below the given folders and decodes it
// at one-eighth scale with the settings the analysis uses, one thread per core
// (the cores this process may run on), and does nothing else. No search can be
// faster than this.
//
//   decode_bound FOLDER...

#include "BenchPictures.h"
#include "JpegErrors.h"
#include "ProcessorCount.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

void IgnoreMessage(j_common_ptr, int) {}

// The whole file in one read, into a buffer reused from file to file.
void ReadFile(const std::string& path, std::vector<unsigned char>& data)
{
    data.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) == 0)
        data.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t got = read(fd, data.data() + done, data.size() - done);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    data.resize(done);
    close(fd);
}

// Decodes at one-eighth scale; false when the decoder gives up. `rows` is reused.
bool DecodeEighth(const std::vector<unsigned char>& data, std::vector<unsigned char>& rows, long long& pixels)
{
    jpeg_decompress_struct info{};
    bench::JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = bench::JumpOnJpegError;
    errors.base.emit_message = IgnoreMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    const bool grey = info.num_components == 1;
    if (!grey &&
        (info.num_components != 3 || (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB))) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.two_pass_quantize = FALSE;
    info.dither_mode = JDITHER_ORDERED;
    info.do_block_smoothing = TRUE;
    if (grey) {
        info.out_color_space = JCS_GRAYSCALE;
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 236;
    } else {
        info.out_color_space = JCS_RGB;
    }
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * info.output_components;
    rows.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    pixels += static_cast<long long>(info.output_width) * info.output_height;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: decode_bound FOLDER...\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::string> found = bench::ListJpegFiles(argv[i]);
        files.insert(files.end(), found.begin(), found.end());
    }

    std::atomic<std::size_t> next{0};
    std::atomic<long long> decoded{0}, failed{0}, pixels{0};
    const int threads = orvanel::UsableProcessorCount();
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&files, &next, &decoded, &failed, &pixels] {
                std::vector<unsigned char> data, rows;
                long long myPixels = 0;
                for (std::size_t i; (i = next++) < files.size();) {
                    ReadFile(files[i], data);
                    if (DecodeEighth(data, rows, myPixels))
                        ++decoded;
                    else
                        ++failed;
                }
                pixels += myPixels;
            });
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "decoded " << decoded << " of " << files.size() << " files (" << failed << " failed), " << pixels
              << " one-eighth-scale pixels, " << threads << " threads, " << seconds << " s\n";
    return 0;
}
