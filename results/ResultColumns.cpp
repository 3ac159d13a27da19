/*
 * Splits the width left for the paths: 1001 with 80 taken leaves 921, shared as 461 and 460.
 */
#include "results/ResultColumns.h"

#include <algorithm>

namespace orvanel {

std::pair<int, int> PathColumnWidths(int clientWidth, int similarityWidth)
{
    const int shared = std::max(0, clientWidth - similarityWidth);
    const auto bounded = [](int width) { return std::clamp(width, PathColumnMinimumWidth, PathColumnMaximumWidth); };
    return {bounded(shared - shared / 2), bounded(shared / 2)};
}

}  // namespace orvanel
