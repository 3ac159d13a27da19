#include "WaveletSignature.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvanel {

namespace {

constexpr int Side = SignatureSide;

void Transpose(TCoefMatrix& matrix)
{
    for (int i = 0; i < Side; ++i)
        for (int j = i + 1; j < Side; ++j)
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
    for (int r = 0; r < Side; ++r)
        HaarDecompose1D(&matrix[r * Side]);
    Transpose(matrix);
    for (int r = 0; r < Side; ++r)
        HaarDecompose1D(&matrix[r * Side]);
    Transpose(matrix);
}

int QuantiseTopCoefs(TCoefMatrix& matrix)
{
    std::array<double, Side * Side> magnitudes;
    for (std::size_t i = 0; i < matrix.size(); ++i)
        magnitudes[i] = std::fabs(matrix[i]);
    magnitudes[0] = 0.0;  // the DC coefficient never counts
    constexpr std::size_t ThresholdRank = Side * Side - (SignatureLength + 1);
    std::nth_element(magnitudes.begin(), magnitudes.begin() + ThresholdRank, magnitudes.end());
    const double threshold = magnitudes[ThresholdRank];

    int kept = 0;
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        if (i != 0 && std::fabs(matrix[i]) > threshold) {
            matrix[i] = matrix[i] > 0 ? 1.0 : -1.0;
            ++kept;
        } else {
            matrix[i] = 0.0;
        }
    }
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
    // coefficients, so both lists fit in one signature block.
    TSignature signature;
    for (std::size_t i = 0; i < matrix.size() && signature.Size() < SignatureLength; ++i) {
        if (matrix[i] > 0)
            signature.AddPositive({static_cast<std::uint8_t>(i / Side), static_cast<std::uint8_t>(i % Side)});
    }
    for (std::size_t i = 0; i < matrix.size() && signature.Size() < SignatureLength; ++i) {
        if (matrix[i] < 0)
            signature.AddNegative({static_cast<std::uint8_t>(i / Side), static_cast<std::uint8_t>(i % Side)});
    }
    return signature;
}

}  // namespace orvanel
