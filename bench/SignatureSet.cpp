#include "SignatureSet.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace bench {

namespace {

constexpr char Magic[8] = {'O', 'R', 'V', 'S', 'I', 'G', '1', '\n'};

// Per picture: height, width (16 bits each), positive and negative count (8
// bits each), then the positions as row and column bytes, positives first.
template <typename T> void Put(std::ofstream& out, T value)
{
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T> T Get(std::ifstream& in)
{
    T value{};
    in.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

}  // namespace

void WriteSignatureSet(const std::string& path, const std::vector<AnalysedPicture>& pictures)
{
    std::ofstream out(path, std::ios::binary);
    out.write(Magic, sizeof Magic);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(pictures.size()));
    for (const AnalysedPicture& picture : pictures) {
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(picture.height));
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(picture.width));
        Put<std::uint8_t>(out, static_cast<std::uint8_t>(picture.signature.Positive().size()));
        Put<std::uint8_t>(out, static_cast<std::uint8_t>(picture.signature.Negative().size()));
        for (const auto list : {picture.signature.Positive(), picture.signature.Negative()})
            for (orvanel::TWaveletPoint p : list) {
                Put(out, p.X);
                Put(out, p.Y);
            }
    }
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::vector<AnalysedPicture> ReadSignatureSet(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof Magic];
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, Magic, sizeof Magic) != 0)
        throw std::runtime_error(path + " is not a signature set");
    std::vector<AnalysedPicture> pictures(Get<std::uint32_t>(in));
    for (AnalysedPicture& picture : pictures) {
        picture.height = Get<std::uint16_t>(in);
        picture.width = Get<std::uint16_t>(in);
        const int positives = Get<std::uint8_t>(in);
        const int negatives = Get<std::uint8_t>(in);
        if (positives + negatives > orvanel::SignatureLength)
            throw std::runtime_error(path + " is damaged");
        for (int i = 0; i < positives + negatives; ++i) {
            orvanel::TWaveletPoint p;
            p.X = Get<std::uint8_t>(in);
            p.Y = Get<std::uint8_t>(in);
            if (i < positives)
                picture.signature.AddPositive(p);
            else
                picture.signature.AddNegative(p);
        }
    }
    if (!in)
        throw std::runtime_error(path + " is truncated");
    return pictures;
}

}  // namespace bench
