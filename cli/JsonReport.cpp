#include "JsonReport.h"

#include <cstdio>

namespace orvanel {

namespace {

// Length of the valid UTF-8 sequence starting at `at`, 0 when there is none.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80 ? 1
        : (lead >> 5) == 0x6         ? 2
        : (lead >> 4) == 0xe         ? 3
        : (lead >> 3) == 0x1e        ? 4
                                     : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

void WriteSignatureList(std::ostream& out, const char* name, std::span<const TWaveletPoint> points)
{
    out << ", \"" << name << "\": [";
    for (std::size_t i = 0; i < points.size(); ++i)
        out << (i ? ", [" : "[") << int(points[i].X) << ", " << int(points[i].Y) << "]";
    out << "]";
}

}  // namespace

std::string JsonString(const std::string& bytes)
{
    std::string json = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = bytes[i];
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) {
            json += "\xEF\xBF\xBD";
            ++i;
        } else if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
            ++i;
        } else {
            json.append(bytes, i, length);
            i += length;
        }
    }
    return json + "\"";
}

void WriteJsonReport(std::ostream& out, const Catalogue& catalogue, bool withSignatures)
{
    out << "{\"pictures\": [";
    for (int i = 0; i < catalogue.PictureCount(); ++i) {
        const TPicInfo& picture = catalogue.PicList[i];
        const bool full = picture.CCVStage == TCCVStage::Full;
        out << (i ? ",\n  " : "\n  ") << "{\"index\": " << i
            << ", \"path\": " << JsonString(catalogue.FullPath(picture)) << ", \"size\": " << picture.Size
            << ", \"stage\": \"" << (full ? "full" : "none") << "\", \"width\": " << picture.Width
            << ", \"height\": " << picture.Height;
        if (withSignatures) {
            WriteSignatureList(out, "pos", picture.WaveletCoefsPos());
            WriteSignatureList(out, "neg", picture.WaveletCoefsNeg());
        }
        out << "}";
    }
    out << "],\n \"pairs\": [";
    for (int i = 0; i < catalogue.PairCount(); ++i) {
        const TPicturePair& pair = catalogue.PairList[i];
        out << (i ? ",\n  " : "\n  ") << "{\"original\": " << pair.PicIndex1 << ", \"duplicate\": " << pair.PicIndex2
            << ", \"similarity\": " << static_cast<long long>(pair.Similarity) << "}";
    }
    out << "]}\n";
}

}  // namespace orvanel
