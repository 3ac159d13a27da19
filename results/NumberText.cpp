/*
 * Rounds first and groups the digits afterwards, so a carry such as 999.5 to 1,000 gets its
 * separator.
 */
#include "results/NumberText.h"

#include <cmath>
#include <cstdint>

namespace orvanel {

std::string FormatWholeNumber(double value, const std::string& groupSeparator)
{
    const double rounded = std::round(value);  // halves away from zero
    // Below 1e19 the magnitude fits 64 unsigned bits; larger values, infinities and NaN come back
    // ungrouped.
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e19)
        return std::to_string(value);
    const bool negative = rounded < 0;
    const auto magnitude = static_cast<std::uint64_t>(negative ? -rounded : rounded);
    const std::string digits = std::to_string(magnitude);
    std::string text = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 separators go in where 6 and 3 digits remain: 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += groupSeparator;
        text += digits[i];
    }
    return text;
}

}  // namespace orvanel
