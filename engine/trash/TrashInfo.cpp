/*
 * Writes the text stored beside a trashed file and recognises it again by its closing mark line,
 * so the writer and the check must change together.
 */
#include "engine/trash/TrashInfo.h"

#include <cctype>

namespace orvanel {

namespace {

bool KeptAsItIs(unsigned char c)
{
    // isalnum follows the C locale, so the range test keeps bytes from 0x80 up encoded under every
    // locale.
    return (c < 0x80 && std::isalnum(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string PercentEncodedPath(const std::string& path)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptAsItIs(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            // High four bits first: a space (0x20) becomes "%20".
            encoded += Digits[byte >> 4];
            encoded += Digits[byte & 15];
        }
    }
    return encoded;
}

std::string TrashInfoText(const std::string& path, std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + PercentEncodedPath(path) + "\nDeletionDate=" + date + "\n" +
        std::string(OwnTrashInfoMark) + "\n";
}

bool IsOwnTrashInfo(std::string_view text)
{
    // The line feeds on both sides match the mark only as a whole line. A path cannot imitate it,
    // because its own line feeds are written as "%0A".
    const std::string markLine = "\n" + std::string(OwnTrashInfoMark) + "\n";
    return text.starts_with("[Trash Info]\n") && text.find(markLine) != std::string_view::npos;
}

}  // namespace orvanel
