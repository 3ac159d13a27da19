#include "engine/signature/WaveletSignature.h"

#include "engine/kernels/KernelTable.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvanel {

namespace {

constexpr int Side = SignatureSide;
constexpr int Rank = SignatureLength + 1;  // the threshold is the 201st largest magnitude

// Magnitudes order like their bit patterns read as unsigned integers.
std::uint64_t MagnitudeKey(double value)
{
    return std::bit_cast<std::uint64_t>(value) & ~(std::uint64_t{1} << 63);
}

// A key that at least `Rank` magnitudes of the coarse 32 x 32 corner reach
// (the DC coefficient left out): the lower edge of the bucket, a sixteenth of
// an octave wide, where the count from the top reaches `Rank`. Magnitudes
// outside the range of the buckets are counted with its ends; the lowest
// bucket's edge is 0.
std::uint64_t CornerLowerBound(const TCoefMatrix& matrix)
{
    constexpr int Corner = 32;
    constexpr int Buckets = 1024;  // from 2^-32 to 2^32
    constexpr int FirstBucket = (1023 - 32) * 16;
    const auto bucketOf = [](std::uint64_t key) {
        return std::clamp(static_cast<int>(key >> 48) - FirstBucket, 0, Buckets - 1);
    };
    std::array<int, Buckets> counts{};
    for (int i = 1; i < Corner * Corner; ++i)
        ++counts[bucketOf(MagnitudeKey(matrix[i / Corner * Side + i % Corner]))];
    int bucket = Buckets - 1;
    for (int reached = counts[bucket]; reached < Rank;)
        reached += counts[--bucket];
    return bucket == 0 ? 0 : static_cast<std::uint64_t>(bucket + FirstBucket) << 48;
}

}  // namespace

void HaarDecompose2D(TCoefMatrix& matrix)
{
    Kernels().haarDecompose2D(matrix);
}

// The threshold is the 201st largest magnitude, the DC coefficient counted as
// 0. Any key that at least 201 coefficients reach leaves as candidates every
// coefficient the threshold keeps, and the threshold is the 201st largest
// among the candidates: nothing outside them is larger than any of the 201
// largest. The coarse corner holds nearly all of the strongest coefficients
// of a picture, so its bound leaves about 225 candidates; any matrix gets the
// right answer, only more slowly.
TSignature SelectStrongestCoefs(const TCoefMatrix& matrix)
{
    const std::uint64_t lowerBound = CornerLowerBound(matrix);

    // The candidates in index order. Few blocks hold any: with the keys below
    // 2^63, a block holds one exactly where one of the differences
    // key - lowerBound, and so the AND of them all, has a clear sign bit.
    constexpr int Block = 16;
    using Pair = std::uint64_t __attribute__((vector_size(16)));  // two lanes of one vector register
    constexpr std::uint64_t SignBit = std::uint64_t{1} << 63;
    std::array<std::uint16_t, std::size_t{Side} * Side> candidates;
    std::array<std::uint64_t, std::size_t{Side} * Side> candidateKeys;
    int count = 0;
    for (int block = 0; block < Side * Side; block += Block) {
        Pair all = ~Pair{};
        for (int i = block; i < block + Block; i += 2) {
            Pair bits;
            std::memcpy(&bits, &matrix[i], sizeof bits);
            all &= (bits & ~SignBit) - lowerBound;
        }
        if (all[0] & all[1] & SignBit)
            continue;
        for (int i = std::max(block, 1); i < block + Block; ++i) {
            candidates[count] = static_cast<std::uint16_t>(i);
            candidateKeys[count] = MagnitudeKey(matrix[i]);
            count += candidateKeys[count] >= lowerBound;
        }
    }
    const auto rank = candidateKeys.begin() + (count - Rank);
    std::nth_element(candidateKeys.begin(), rank, candidateKeys.begin() + count);
    const std::uint64_t threshold = *rank;

    // Row-major order is the index order; positives first.
    const auto point = [](int i) {
        return TWaveletPoint{static_cast<std::uint8_t>(i / Side), static_cast<std::uint8_t>(i % Side)};
    };
    TSignature signature;
    for (int k = 0; k < count; ++k)
        if (MagnitudeKey(matrix[candidates[k]]) > threshold && matrix[candidates[k]] > 0)
            signature.AddPositive(point(candidates[k]));
    for (int k = 0; k < count; ++k)
        if (MagnitudeKey(matrix[candidates[k]]) > threshold && matrix[candidates[k]] < 0)
            signature.AddNegative(point(candidates[k]));
    return signature;
}

TSignature ComputeSignature(const GreyImage& image, int mean)
{
    TCoefMatrix matrix;
    for (std::size_t i = 0; i < image.size(); ++i)
        matrix[i] = static_cast<double>(image[i] - mean);
    HaarDecompose2D(matrix);
    return SelectStrongestCoefs(matrix);
}

}  // namespace orvanel
