#pragma once
// The messages of moving, deleting and revealing a picture. Line breaks are
// `MessageLineBreak` (line feed, carriage return); the window turns them into
// its own before showing a text. Every message names the bare file name.

#include <string>

namespace orvanel {

std::string CannotFindFileMessage(const std::string& fileName);      // "Cannot find this file:" ...
std::string FileChangedMessage(const std::string& fileName);         // "This file has changed since the search:" ...
std::string DeleteConfirmationMessage(const std::string& fileName);  // "Do you really want to delete" ...
std::string MovedSuccessfullyMessage(const std::string& fileName);   // "<name> moved successfully"
std::string MoveFolderDialogCaption(const std::string& fileName);    // "Move <name> to selected folder"

}  // namespace orvanel
