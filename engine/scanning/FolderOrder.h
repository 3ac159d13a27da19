#pragma once
// How the scanner sees a folder: its entries in a fixed order, and the file
// masks matched against their names.

#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

struct FolderEntry {
    std::string name;
    bool isDirectory = false;  // a real folder, not a link to one
    bool isLink = false;
};

// The entries of `folder` except "." and "..", ascending by name compared with
// ASCII letters upper-cased, ties broken by the plain bytes, so that the
// catalogue order does not depend on the file system's hash order. Empty when
// the folder cannot be listed.
std::vector<FolderEntry> ListFolder(const std::string& folder);

bool FolderNameLess(std::string_view a, std::string_view b);

// Glob match of the whole name: "*" is any run of bytes (a leading dot
// included), letters match without regard to case.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace orvanel
