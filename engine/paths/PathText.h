#pragma once
// Small text operations on paths and names that several parts of the program
// need to agree on byte for byte. Paths are plain bytes here: no encoding is
// assumed, and only the ASCII letters have a case.

#include <string>

namespace orvanel {

// `c` with an ASCII lower-case letter made upper-case; every other byte,
// including those of multi-byte UTF-8 characters, is left as it is.
unsigned char UpperAscii(unsigned char c);
inline unsigned char UpperAscii(char c)
{
    return UpperAscii(static_cast<unsigned char>(c));
}

// `text` with every ASCII letter upper-cased (see UpperAscii).
std::string UpperAsciiText(std::string text);

// The folder holding `path`, without a trailing "/": "/" for an entry of the
// root, "." for a bare name.
std::string FolderOf(const std::string& path);

// `path` ending in exactly the "/" it already has, or one more if it has none;
// an empty path becomes "/".
std::string WithTrailingSlash(std::string path);

}  // namespace orvanel
