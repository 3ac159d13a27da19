#pragma once
// Byte counts as the short size text under the preview pictures.

#include <cstdint>
#include <string>

namespace orvanel {

// " B", " KB" (no decimals), " MB" (two) or " GB" (three), rounded half away
// from zero, with `decimalSeparator` and no thousands separator.
std::string FormatFileSize(std::int64_t size, const std::string& decimalSeparator = ".");

}  // namespace orvanel
