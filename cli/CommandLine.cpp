#include "CommandLine.h"

#include <sstream>

namespace orvanel {

namespace {

// Returns an error text, empty when the list is good.
std::string ApplyTypes(const std::string& list, ScanOptions& options)
{
    options.searchBmp = options.searchJpg = options.searchGif = options.searchPng = false;
    std::istringstream items(list);
    std::string type;
    bool any = false;
    while (std::getline(items, type, ',')) {
        if (type == "bmp")
            options.searchBmp = true;
        else if (type == "jpg")
            options.searchJpg = true;
        else if (type == "gif")
            options.searchGif = true;
        else if (type == "png")
            options.searchPng = true;
        else
            return "unknown file type '" + type + "' (choose from bmp, jpg, gif, png)";
        any = true;
    }
    return any ? std::string() : "--types needs at least one of bmp, jpg, gif, png";
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    ScanOptions options;
    bool onlyFolders = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (onlyFolders || argument.empty() || argument[0] != '-') {
            options.folders.push_back(argument);
        } else if (argument == "--") {
            onlyFolders = true;
        } else if (argument == "--help" || argument == "-h") {
            parsed.help = true;
            return parsed;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--signatures") {
            options.signatures = true;
        } else if (argument == "--cache" || argument.starts_with("--cache=")) {
            if (argument == "--cache" && i + 1 == arguments.size()) {
                parsed.error = "--cache needs a file";
                return parsed;
            }
            options.cache = argument == "--cache" ? arguments[++i] : argument.substr(8);
            if (options.cache.empty()) {
                parsed.error = "--cache needs a file";
                return parsed;
            }
        } else if (argument == "--types" || argument.starts_with("--types=")) {
            std::string list;
            if (argument == "--types") {
                if (i + 1 == arguments.size()) {
                    parsed.error = "--types needs a list such as jpg,bmp";
                    return parsed;
                }
                list = arguments[++i];
            } else {
                list = argument.substr(8);
            }
            if (std::string error = ApplyTypes(list, options); !error.empty()) {
                parsed.error = error;
                return parsed;
            }
        } else {
            parsed.error = "unknown option '" + argument + "'";
            return parsed;
        }
    }
    if (options.signatures && !options.json)
        parsed.error = "--signatures goes with --json";
    else if (options.folders.empty())
        parsed.error = "name at least one folder";
    else
        parsed.options = options;
    return parsed;
}

}  // namespace orvanel
