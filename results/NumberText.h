#pragma once
// Whole numbers in the "#,##0" pattern of the result list, the preview and the
// search summary.

#include <string>

namespace orvanel {

// `value` rounded to a whole number, halves away from zero, with
// `groupSeparator` between groups of three digits and no decimal part.
std::string FormatWholeNumber(double value, const std::string& groupSeparator);

}  // namespace orvanel
