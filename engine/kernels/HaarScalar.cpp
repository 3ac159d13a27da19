#include "engine/kernels/HaarKernels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvanel {

namespace {

constexpr int Side = HaarSide;

// Tile by tile, so that both tiles of a swap stay in the first-level cache.
void Transpose(HaarMatrix& matrix)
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

void HaarDecompose2DScalar(HaarMatrix& matrix)
{
    for (int r = 0; r < Side; ++r)
        HaarDecompose1D(&matrix[r * Side]);
    Transpose(matrix);
    for (int r = 0; r < Side; ++r)
        HaarDecompose1D(&matrix[r * Side]);
    Transpose(matrix);
}

}  // namespace orvanel
