/*
 * Joins fixed English wording with a file name used exactly as passed in: the two problem messages
 * and the delete question put it after a MessageLineBreak, while the two move texts keep it within
 * a single line.
 */
#include "results/FileActionTexts.h"

#include "engine/errors/MessageText.h"

namespace orvanel {

std::string CannotFindFileMessage(const std::string& fileName)
{
    return std::string("Cannot find this file:") + MessageLineBreak + fileName;
}

std::string FileChangedMessage(const std::string& fileName)
{
    return std::string("This file has changed since the search:") + MessageLineBreak + fileName;
}

std::string DeleteConfirmationMessage(const std::string& fileName)
{
    return std::string("Do you really want to delete") + MessageLineBreak + fileName;
}

std::string MovedSuccessfullyMessage(const std::string& fileName)
{
    return fileName + " moved successfully";
}

std::string MoveFolderDialogCaption(const std::string& fileName)
{
    return "Move " + fileName + " to selected folder";
}

}  // namespace orvanel
