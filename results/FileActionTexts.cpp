#include "FileActionTexts.h"

#include "MessageText.h"

namespace orvanel {

std::string ErrorCodeText(int errorCode)
{
    return "Error code = " + std::to_string(static_cast<unsigned int>(errorCode));
}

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

std::string CannotDeleteFileMessage(const std::string& fileName, int errorCode)
{
    return "Cannot delete file " + fileName + MessageLineBreak + ErrorCodeText(errorCode);
}

std::string CannotMoveFileMessage(const std::string& fileName, int errorCode)
{
    return "Cannot move file " + fileName + MessageLineBreak + ErrorCodeText(errorCode);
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
