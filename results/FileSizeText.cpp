#include "results/FileSizeText.h"

namespace orvanel {

namespace {

// size / unit with `decimals` decimals, rounded half away from zero. Done in
// integers so that a half is recognised exactly.
std::string FixedPoint(std::int64_t size, std::int64_t unit, int decimals, const std::string& separator)
{
    __int128 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const __int128 scaled = (static_cast<__int128>(size) * scale * 2 + unit) / (2 * static_cast<__int128>(unit));
    std::string text = std::to_string(static_cast<std::int64_t>(scaled / scale));
    if (decimals > 0) {
        std::string fraction = std::to_string(static_cast<std::int64_t>(scaled % scale));
        text += separator + std::string(decimals - fraction.size(), '0') + fraction;
    }
    return text;
}

}  // namespace

std::string FormatFileSize(std::int64_t size, const std::string& decimalSeparator)
{
    constexpr std::int64_t KB = 1024, MB = KB * 1024, GB = MB * 1024;
    if (size >= GB)
        return FixedPoint(size, GB, 3, decimalSeparator) + " GB";
    if (size >= MB)
        return FixedPoint(size, MB, 2, decimalSeparator) + " MB";
    if (size >= KB)
        return FixedPoint(size, KB, 0, decimalSeparator) + " KB";
    return std::to_string(size) + " B";
}

}  // namespace orvanel
