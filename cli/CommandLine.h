#pragma once
// The arguments of orvanel-scan, read by Qt's command-line parser.

#include "engine/cleanup/KeepRules.h"
#include "engine/scanning/FileTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace orvanel {

struct ScanOptions {
    FileTypes types;  // bmp and jpg unless --types says otherwise
    bool json = false;
    bool signatures = false;
    std::string cache;                 // the analysis cache file, byte for byte; empty for none
    std::vector<std::string> folders;  // as given, byte for byte

    // The clean-up: planned when any of its options is given, carried out
    // with `trash`.
    bool cleanup = false;
    std::vector<KeepRule> keepRules = DefaultKeepRules();
    std::vector<std::string> protectedFolders;  // as given, byte for byte
    double minimumSimilarity = 50;
    bool trash = false;
};

struct ParsedCommandLine {
    std::optional<ScanOptions> options;  // a search to run; empty for help, version or an error
    std::string error;                   // what was wrong, when something was
    bool help = false;
    bool version = false;
};

// `arguments` are the program's arguments without the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The --help text: usage, options and arguments.
std::string HelpText();

}  // namespace orvanel
