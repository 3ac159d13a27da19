#pragma once
// The arguments of orvanel-scan.

#include <optional>
#include <string>
#include <vector>

namespace orvanel {

struct ScanOptions {
    bool searchBmp = true;
    bool searchJpg = true;
    bool searchGif = false;
    bool searchPng = false;
    bool json = false;
    bool signatures = false;
    std::string cache;                 // the analysis cache file, empty for none
    std::vector<std::string> folders;  // as given
};

struct ParsedCommandLine {
    std::optional<ScanOptions> options;  // empty on a usage error
    std::string error;                   // what was wrong
    bool help = false;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr const char* UsageText =
    "Usage: orvanel-scan [--types bmp,jpg,gif,png] [--json [--signatures]] [--cache FILE] FOLDER...\n"
    "Finds pictures that look alike in the folder trees and prints the pairs.\n"
    "--cache FILE keeps the pictures' analyses in FILE, so that a second search of\n"
    "unchanged folders need not decode them again.\n";

}  // namespace orvanel
