/*
 * Maps error codes to message text, which UntrappedError carries when ErrorTrap::raise throws; an
 * installed trap stores the bare code instead.
 */
#include "platform/errors.hpp"

namespace kwirl {

std::string_view errorMessage(int code) {
    switch (code) {
    case errorCode::illegalFunctionCall: return "Illegal function call";
    case errorCode::typeMismatch: return "Type mismatch";
    case errorCode::badFileNameOrNumber: return "Bad file name or number";
    case errorCode::fileNotFound: return "File not found";
    case errorCode::inputPastEndOfFile: return "Input past end of file";
    case errorCode::badFileName: return "Bad file name";
    case errorCode::permissionDenied: return "Permission denied";
    case errorCode::pathFileAccessError: return "Path/File access error";
    case errorCode::pathNotFound: return "Path not found";
    // Unlisted codes, 0 included, end here, so every int yields a message.
    default: return "Unprintable error";
    }
}

UntrappedError::UntrappedError(int code) : std::runtime_error(std::string(errorMessage(code))), code_(code) {}

void ErrorTrap::raise(int code) {
    if (!installed_) throw UntrappedError(code);
    // Overwrites the earlier code: raise(53) then raise(70) leaves 70. The throw above leaves it
    // unchanged.
    lastError_ = code;
}

}  // namespace kwirl
