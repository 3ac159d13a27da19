#pragma once
// The pairs as lines of text: the similarity, a tab, the original picture's
// path, a tab, the path of the picture that resembles it.

#include "engine/catalogue/Catalogue.h"

#include <ostream>
#include <string>

namespace orvanel {

// `path` with a backslash, tab, newline or carriage return written as "\\",
// "\t", "\n" or "\r", so that every pair stays one line of three fields.
std::string EscapedPathText(const std::string& path);

void WritePlainReport(std::ostream& out, const Catalogue& catalogue);

}  // namespace orvanel
