#include "WaveletSignature.h"

#include "HaarColumns.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <utility>

namespace orvanel {

namespace {

constexpr int Side = SignatureSide;

// Tile by tile, so that both tiles of a swap stay in the first-level cache.
void Transpose(TCoefMatrix& matrix)
{
    constexpr int Tile = 8;
    for (int top = 0; top < Side; top += Tile)
        for (int left = top; left < Side; left += Tile)
            for (int i = top; i < top + Tile; ++i)
                for (int j = left == top ? i + 1 : left; j < left + Tile; ++j)
                    std::swap(matrix[i * Side + j], matrix[j * Side + i]);
}

}  // namespace

void HaarDecompose1D(double* values)
{
    const long double rootOf128 = std::sqrt(128.0L);
    const long double rootOf2 = std::sqrt(2.0L);
    for (int i = 0; i < Side; ++i)
        values[i] = static_cast<double>(values[i] / rootOf128);

    double work[Side];
    for (int half = Side / 2; half >= 1; half /= 2) {
        for (int i = 0; i < half; ++i) {
            const long double left = values[2 * i], right = values[2 * i + 1];
            work[i] = static_cast<double>((left + right) / rootOf2);
            work[half + i] = static_cast<double>((left - right) / rootOf2);
        }
        // Entries from 2 * half on were settled by the coarser steps before.
        std::copy(work, work + 2 * half, values);
    }
}

void HaarDecompose2D(TCoefMatrix& matrix)
{
    if (CanDecomposeColumnsWide()) {  // the rows as columns of the transpose, then the columns
        Transpose(matrix);
        HaarDecomposeColumnsWide(matrix);
        Transpose(matrix);
        HaarDecomposeColumnsWide(matrix);
        return;
    }
    for (int r = 0; r < Side; ++r)
        HaarDecompose1D(&matrix[r * Side]);
    Transpose(matrix);
    for (int r = 0; r < Side; ++r)
        HaarDecompose1D(&matrix[r * Side]);
    Transpose(matrix);
}

// Magnitudes order like their bit patterns read as unsigned integers, so the
// threshold is found from a count per exponent and a selection among the
// magnitudes that share the threshold's exponent. Exponents outside the range
// that coefficients reach are counted with its ends: any grouping that keeps
// the order finds the same threshold.
int QuantiseTopCoefs(TCoefMatrix& matrix)
{
    constexpr int Rank = SignatureLength + 1;  // the threshold is the 201st largest
    constexpr int Groups = 128;                // magnitudes from 2^-63 to 2^64
    constexpr std::uint64_t SignBit = std::uint64_t{1} << 63;
    const auto keyOf = [&matrix](std::size_t i) { return std::bit_cast<std::uint64_t>(matrix[i]) & ~SignBit; };
    const auto groupOf = [](std::uint64_t key) {
        return std::clamp(static_cast<int>(key >> 52) - (1023 - 63), 0, Groups - 1);
    };
    // Four sets of counts, so that repeated groups do not wait on each other.
    std::array<std::array<int, Groups>, 4> counts{};
    ++counts[0][0];  // the DC coefficient counts as 0
    for (std::size_t i = 1; i < matrix.size(); ++i)
        ++counts[i % 4][groupOf(keyOf(i))];
    int larger = 0;  // magnitudes in groups above the threshold's
    int group = Groups - 1;
    for (;; --group) {
        const int count = counts[0][group] + counts[1][group] + counts[2][group] + counts[3][group];
        if (larger + count >= Rank)
            break;
        larger += count;
    }
    std::array<std::uint64_t, Side * Side> shared;  // only as much as the group holds is written
    std::size_t sharedCount = group == 0;           // the DC coefficient's 0
    shared[0] = 0;
    for (std::size_t i = 1; i < matrix.size(); ++i) {
        const std::uint64_t key = keyOf(i);
        shared[sharedCount] = key;
        sharedCount += groupOf(key) == group;
    }
    const auto threshold = shared.begin() + (sharedCount - (Rank - larger));
    std::nth_element(shared.begin(), threshold, shared.begin() + sharedCount);
    const std::uint64_t thresholdKey = *threshold;

    const int kept = larger +
        static_cast<int>(std::count_if(threshold + 1, shared.begin() + sharedCount,
                                       [thresholdKey](auto key) { return key > thresholdKey; }));
    const double thresholdValue = std::bit_cast<double>(thresholdKey);
    for (double& value : matrix)
        value = std::fabs(value) > thresholdValue ? std::copysign(1.0, value) : 0.0;
    matrix[0] = 0.0;  // the DC coefficient, whatever its value
    return kept;
}

void ComputeSignature(const GreyImage& image, TCoefMatrix& matrix, int mean)
{
    for (std::size_t i = 0; i < image.size(); ++i)
        matrix[i] = static_cast<double>(image[i] - mean);
    HaarDecompose2D(matrix);
    QuantiseTopCoefs(matrix);
}

TSignature ExtractCoefPositions(const TCoefMatrix& matrix)
{
    // Row-major order is the index order. Quantisation keeps at most 200
    // coefficients, so both lists fit in one signature block. The few
    // non-zero ones are picked out first, without a branch per coefficient.
    std::array<std::uint16_t, Side * Side> nonZero;
    std::size_t count = 0;
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        nonZero[count] = static_cast<std::uint16_t>(i);
        count += matrix[i] != 0;
    }
    const auto point = [](std::size_t i) {
        return TWaveletPoint{static_cast<std::uint8_t>(i / Side), static_cast<std::uint8_t>(i % Side)};
    };
    TSignature signature;
    for (std::size_t k = 0; k < count && signature.Size() < SignatureLength; ++k) {
        if (matrix[nonZero[k]] > 0)
            signature.AddPositive(point(nonZero[k]));
    }
    for (std::size_t k = 0; k < count && signature.Size() < SignatureLength; ++k) {
        if (matrix[nonZero[k]] < 0)
            signature.AddNegative(point(nonZero[k]));
    }
    return signature;
}

}  // namespace orvanel
