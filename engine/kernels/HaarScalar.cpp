/*
 * Runs the Haar transform in plain C++, one value at a time, through the 80-bit helpers of
 * ExtendedArithmetic.h. A row is first scaled, then halved in seven steps into pair sums at the
 * front and differences behind them. The matrix form transforms the rows, transposes so that the
 * columns lie as rows, transforms again and transposes back.
 */
#include "engine/kernels/HaarKernels.h"

#include "engine/arithmetic/ExtendedArithmetic.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace orvanel {

namespace {

constexpr std::size_t Side = HaarSide;

// Tile by tile, so that both tiles of a swap stay in the first-level cache.
void Transpose(HaarMatrix& matrix)
{
    // Divides the side of 128 evenly, so no edge is left over. In a diagonal tile j starts at i +
    // 1, so each pair is swapped once, not back again.
    constexpr std::size_t Tile = 8;
    for (std::size_t top = 0; top < Side; top += Tile)
        for (std::size_t left = top; left < Side; left += Tile)
            for (std::size_t i = top; i < top + Tile; ++i)
                for (std::size_t j = left == top ? i + 1 : left; j < left + Tile; ++j)
                    std::swap(matrix[i * Side + j], matrix[j * Side + i]);
}

}  // namespace

void HaarDecompose1D(double* values)
{
    for (std::size_t i = 0; i < Side; ++i)
        values[i] = ExtendedOverRootOf128(values[i]);

    // Needed because the differences land on pairs still to be read: at half = 64, step 0 writes
    // entry 64, which step 32 reads.
    double work[Side];
    for (std::size_t half = Side / 2; half >= 1; half /= 2) {
        for (std::size_t i = 0; i < half; ++i) {
            const double left = values[2 * i], right = values[2 * i + 1];
            work[i] = ExtendedSumOverRootOfTwo(left, right);
            work[half + i] = ExtendedSumOverRootOfTwo(left, -right);
        }
        // Entries from 2 * half on were settled by the coarser steps before.
        std::copy(work, work + 2 * half, values);
    }
}

void HaarDecompose2DScalar(HaarMatrix& matrix)
{
    for (std::size_t r = 0; r < Side; ++r)
        HaarDecompose1D(&matrix[r * Side]);
    Transpose(matrix);
    for (std::size_t r = 0; r < Side; ++r)
        HaarDecompose1D(&matrix[r * Side]);
    Transpose(matrix);
}

}  // namespace orvanel
