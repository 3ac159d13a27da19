/*
 * Answers the two informational options from the raw argument list with constant text; an empty
 * optional means that the program starts as usual.
 */
#include "app/WindowCommandLine.h"

#include <string_view>

namespace orvanel {
namespace {

constexpr std::string_view HelpText = "Usage: orvanel [options]\n"
                                      "Opens the window that finds pictures that look alike in folder trees.\n"
                                      "\n"
                                      "Options:\n"
                                      "  -h, --help     Show this help and exit.\n"
                                      "  -v, --version  Show the version and exit.\n"
                                      "\n"
                                      "The standard options of Qt programs apply as well, such as -platform name\n"
                                      "and -style name.\n";

}  // namespace

std::optional<std::string> CommandLineAnswer(std::span<char* const> arguments)
{
    // The first match in order wins, so `-v --help` gives the version. Only whole arguments match:
    // `-hv` is passed over.
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return std::string(HelpText);
        if (argument == "--version" || argument == "-v")
            return std::string("orvanel " ORVANEL_VERSION "\n");
    }
    return std::nullopt;
}

}  // namespace orvanel
