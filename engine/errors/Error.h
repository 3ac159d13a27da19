#pragma once
// What went wrong, as data. Every failure the user may hear of travels as one
// `Error`, and `UserMessage` alone turns it into the words the user reads.
// The calls beneath (the system's, the decoders') keep their own ways; the
// code that calls them makes an `Error` of what they report.

#include <cstdint>
#include <string>
#include <utility>

namespace orvanel {

enum class ErrorKind : std::uint8_t {
    DeleteFailed,  // deleting `fileName` failed with the errno `code`
    MoveFailed,    // moving `fileName` failed with the errno `code`
    NotInResults,  // the picture acted on is no longer among the results
    SearchFailed,  // the search ended early; `detail` says why
    ActionFailed,  // an action on the results failed; `detail` says why
};

struct Error {
    explicit Error(ErrorKind kind_, std::string detail_ = {}) : kind(kind_), detail(std::move(detail_)) {}
    Error(ErrorKind kind_, std::string fileName_, int code_) : kind(kind_), fileName(std::move(fileName_)), code(code_)
    {
    }

    ErrorKind kind;
    std::string fileName;  // the bare name of the file concerned, if any
    int code = 0;          // the errno of the failed call, if any
    std::string detail;    // what the failing part said, if anything
};

// The message for the user; line breaks are `MessageLineBreak`.
std::string UserMessage(const Error& error);

// "Error code = " and the code in unsigned decimal, no grouping.
std::string ErrorCodeText(int errorCode);

}  // namespace orvanel
