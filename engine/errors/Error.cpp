#include "Error.h"

#include "MessageText.h"

namespace orvanel {

std::string ErrorCodeText(int errorCode)
{
    return "Error code = " + std::to_string(static_cast<unsigned int>(errorCode));
}

std::string UserMessage(const Error& error)
{
    switch (error.kind) {
    case ErrorKind::DeleteFailed:
        return "Cannot delete file " + error.fileName + MessageLineBreak + ErrorCodeText(error.code);
    case ErrorKind::MoveFailed:
        return "Cannot move file " + error.fileName + MessageLineBreak + ErrorCodeText(error.code);
    case ErrorKind::NotInResults:
        return "This picture is no longer among the results.";
    case ErrorKind::SearchFailed:
    case ErrorKind::ActionFailed:
        break;
    }
    return error.detail;
}

}  // namespace orvanel
