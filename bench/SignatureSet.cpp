/*
 * Stores analysed pictures in a compact binary file and reads them back one by one. The file is a
 * magic string, a 32-bit picture count and then the picture records. The writer is used in a fixed
 * order: construct it with the count, call Write for the pictures, then Close. Reading goes
 * through ForEachInSignatureSet, which checks the data and hands over a picture at a time;
 * ReadSignatureSet merely collects them.
 */
#include "bench/SignatureSet.h"

#include <algorithm>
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
    // Values go out in the machine's own byte order, so a set is meant for machines that share it.
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// A failed read yields 0 and leaves the stream in its failed state, which lets the reader test
// once per picture instead of after each value.
template <typename T> T Get(std::ifstream& in)
{
    T value{};
    in.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

}  // namespace

// The count is written ahead of the pictures, so it must equal the number of Write calls: with
// fewer the reader reports truncation, with more it ignores the rest. A failed open shows up in
// Close.
SignatureSetWriter::SignatureSetWriter(const std::string& path, std::size_t count)
    : path_(path), out_(path, std::ios::binary)
{
    out_.write(Magic, sizeof Magic);
    Put<std::uint32_t>(out_, static_cast<std::uint32_t>(count));
}

void SignatureSetWriter::Write(const AnalysedPicture& picture)
{
    Put<std::uint16_t>(out_, static_cast<std::uint16_t>(picture.height));
    Put<std::uint16_t>(out_, static_cast<std::uint16_t>(picture.width));
    Put<std::uint8_t>(out_, static_cast<std::uint8_t>(picture.signature.Positive().size()));
    Put<std::uint8_t>(out_, static_cast<std::uint8_t>(picture.signature.Negative().size()));
    for (const auto list : {picture.signature.Positive(), picture.signature.Negative()})
        for (orvanel::TWaveletPoint p : list) {
            // The width written follows the type of p.X, which must stay one byte to match the
            // reader.
            Put(out_, p.X);
            Put(out_, p.Y);
        }
}

void SignatureSetWriter::Close()
{
    // Stream errors stick, so this one test also catches a failed open or an earlier failed write.
    if (!out_.flush())
        throw std::runtime_error("cannot write " + path_);
    out_.close();
}

void WriteSignatureSet(const std::string& path, const std::vector<AnalysedPicture>& pictures)
{
    SignatureSetWriter writer(path, pictures.size());
    for (const AnalysedPicture& picture : pictures)
        writer.Write(picture);
    writer.Close();
}

void ForEachInSignatureSet(const std::string& path, std::size_t limit,
                           const std::function<void(const AnalysedPicture&)>& take)
{
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof Magic];
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, Magic, sizeof Magic) != 0)
        throw std::runtime_error(path + " is not a signature set");
    const std::size_t count = std::min<std::size_t>(limit, Get<std::uint32_t>(in));
    AnalysedPicture picture;
    for (std::size_t k = 0; k < count; ++k) {
        picture.height = Get<std::uint16_t>(in);
        picture.width = Get<std::uint16_t>(in);
        const int positives = Get<std::uint8_t>(in);
        const int negatives = Get<std::uint8_t>(in);
        // Checked before any point is added, so that bad counts cannot overfill the signature.
        if (positives + negatives > orvanel::SignatureLength)
            throw std::runtime_error(path + " is damaged");
        // One picture object is reused for the whole file, so the previous points must go first.
        picture.signature.Clear();
        for (int i = 0; i < positives + negatives; ++i) {
            orvanel::TWaveletPoint p;
            p.X = Get<std::uint8_t>(in);
            p.Y = Get<std::uint8_t>(in);
            if (i < positives)
                picture.signature.AddPositive(p);
            else
                picture.signature.AddNegative(p);
        }
        if (!in)
            throw std::runtime_error(path + " is truncated");
        // The reference is only good during the call, as the next round overwrites the picture; a
        // callback that keeps it must copy it.
        take(picture);
    }
}

std::vector<AnalysedPicture> ReadSignatureSet(const std::string& path)
{
    std::vector<AnalysedPicture> pictures;
    ForEachInSignatureSet(path, SIZE_MAX, [&pictures](const AnalysedPicture& p) { pictures.push_back(p); });
    return pictures;
}

}  // namespace bench
