// The whole road from a file to its signature: the first byte picks the
// file's extension, the rest is its content. The analysis either gives a
// signature or passes the picture over.

#include "tests/fuzz/FuzzAllowance.h"
#include "engine/picture/PictureNormaliser.h"
#include "engine/picture/PictureProcessing.h"
#include "engine/signature/WaveletSignature.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/fuzz-normaliser-XXXXXX";
        return std::string(::mkdtemp(pattern)) + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const names[] = {"p.jpg", "p.JPEG", "p.bmp", "p.gif", "p.png", "p.Png.jpg"};
    const std::string path = Folder() + names[data[0] % std::size(names)];
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    const bool written = ::write(fd, data + 1, size - 1) == static_cast<ssize_t>(size - 1);
    ::close(fd);
    if (!written)
        return 0;
    orvanel::fuzz::FuzzAllowance allowance;
    orvanel::DecodeBudget budget(allowance);
    try {
        const orvanel::RgbImage eighth = orvanel::LoadEighthScale(path, budget);
        if (eighth.width >= 5 && eighth.height >= 5) {
            const orvanel::GreyImage grey = orvanel::ConvertToGrey8(eighth);
            orvanel::ComputeSignature(grey, orvanel::MeanGrey(grey));
        }
    } catch (const orvanel::PictureError&) {
    }
    ::unlink(path.c_str());
    return 0;
}
