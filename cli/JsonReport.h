#pragma once
// The catalogue and the pairs of a search as one JSON document: one picture or
// one pair per line, each written by Qt's JSON writer. Paths are bytes; those
// that are not UTF-8 show U+FFFD in place of each bad sequence.

#include "engine/catalogue/Catalogue.h"

#include <ostream>

namespace orvanel {

void WriteJsonReport(std::ostream& out, const Catalogue& catalogue, bool withSignatures);

}  // namespace orvanel
