#pragma once
// The window's own command-line options, --help and --version. They are read
// before the application object exists, so that both answer on a machine
// without a display; every other argument is left to Qt.

#include <optional>
#include <span>
#include <string>

namespace orvanel {

// The text to print instead of opening the window, when an argument asks for
// help or the version. `arguments` are the program's arguments without its name.
std::optional<std::string> CommandLineAnswer(std::span<char* const> arguments);

}  // namespace orvanel
