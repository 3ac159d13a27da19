#pragma once
// The catalogue and the pairs of a search as one JSON document.

#include "Catalogue.h"

#include <ostream>
#include <string>

namespace orvanel {

// A JSON string literal of `bytes`; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(const std::string& bytes);

void WriteJsonReport(std::ostream& out, const Catalogue& catalogue, bool withSignatures);

}  // namespace orvanel
