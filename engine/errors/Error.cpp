/*
 * Words an Error for the user according to its kind. Failed deletes and moves share one layout of
 * file name, error code and optional detail, while failed searches and actions show their detail
 * alone.
 */
#include "engine/errors/Error.h"

#include "engine/errors/MessageText.h"

namespace orvanel {

std::string ErrorCodeText(int errorCode)
{
    // The cast makes a negative code wrap round: with a 32-bit int, -1 reads 4294967295.
    return "Error code = " + std::to_string(static_cast<unsigned int>(errorCode));
}

namespace {

std::string FileFailure(const char* what, const Error& error)
{
    std::string message = what;
    message.append(error.fileName).append(MessageLineBreak).append(ErrorCodeText(error.code));
    if (!error.detail.empty())
        message.append(MessageLineBreak).append(error.detail);
    return message;
}

}  // namespace

std::string UserMessage(const Error& error)
{
    switch (error.kind) {
    case ErrorKind::DeleteFailed:
        return FileFailure("Cannot delete file ", error);
    case ErrorKind::MoveFailed:
        return FileFailure("Cannot move file ", error);
    case ErrorKind::NotInResults:
        return "This picture is no longer among the results.";
    case ErrorKind::PictureUnreadable:
        return "Cannot load picture \"" + error.fileName + "\".\n" + error.detail;
    // These kinds leave the switch to return the bare detail, which is empty if none was given.
    case ErrorKind::SearchFailed:
    case ErrorKind::ActionFailed:
        break;
    }
    return error.detail;
}

}  // namespace orvanel
