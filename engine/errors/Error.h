#pragma once
// What went wrong, as data. Every failure that the engine or the preview
// hands on to be shown travels as one `Error` (moves, deletes, pictures that
// cannot be shown, searches that fail), and `UserMessage` alone turns it into
// the words the user reads. The calls beneath keep their own ways: the system
// calls speak errno and the decoders throw PictureError; the code that calls
// them makes an `Error` of what they report.

#include <cstdint>
#include <string>
#include <utility>

namespace orvanel {

enum class ErrorKind : std::uint8_t {
    DeleteFailed,       // deleting `fileName` failed with the errno `code`
    MoveFailed,         // moving `fileName` failed with the errno `code`; `detail`, if any, says more
    NotInResults,       // the picture acted on is no longer among the results
    PictureUnreadable,  // the picture at the path `fileName` cannot be shown; `detail` says why
    SearchFailed,       // the search ended early; `detail` says why
    ActionFailed,       // an action on the results failed; `detail` says why
};

struct Error {
    explicit Error(ErrorKind kind_, std::string detail_ = {}) : kind(kind_), detail(std::move(detail_)) {}
    Error(ErrorKind kind_, std::string fileName_, int code_) : kind(kind_), fileName(std::move(fileName_)), code(code_)
    {
    }
    Error(ErrorKind kind_, std::string fileName_, std::string detail_)
        : kind(kind_), fileName(std::move(fileName_)), detail(std::move(detail_))
    {
    }

    ErrorKind kind;
    std::string fileName;  // the file concerned, if any: its bare name, or its path where the kind says so
    int code = 0;          // the errno of the failed call, if any
    std::string detail;    // what the failing part said, if anything
};

// The message for the user; line breaks are `MessageLineBreak`.
std::string UserMessage(const Error& error);

// "Error code = " and the code in unsigned decimal, no grouping.
std::string ErrorCodeText(int errorCode);

}  // namespace orvanel
