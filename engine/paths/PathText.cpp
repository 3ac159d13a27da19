/*
 * Edits path text byte by byte, independent of locale and file system.
 */
#include "engine/paths/PathText.h"

namespace orvanel {

unsigned char UpperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

std::string UpperAsciiText(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(UpperAscii(c));
    return text;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the slash is at 0, and substr(0, 0) would be empty.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string WithTrailingSlash(std::string path)
{
    // Emptiness is tested first, as back() on an empty string is undefined.
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

}  // namespace orvanel
