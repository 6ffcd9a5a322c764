#pragma once
// Run-time errors and the program's error trap.
//
// A failing platform operation calls ErrorTrap::raise with its error code.
// Until the trap is installed that ends the program: raise throws
// UntrappedError, which the program's entry point reports with the error's
// message. Once installed, the code goes to lastError and the operation
// that raised it is skipped (it returns after raise), so execution goes on
// with the next step and nothing is shown.
#include <stdexcept>
#include <string>
#include <string_view>

namespace kwirl {

// The codes this program can raise.
namespace errorCode {
inline constexpr int illegalFunctionCall = 5;
inline constexpr int typeMismatch = 13;
inline constexpr int badFileNameOrNumber = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int inputPastEndOfFile = 62;
inline constexpr int badFileName = 64;
inline constexpr int permissionDenied = 70;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;
}  // namespace errorCode

// The message shown for an error that no handler traps.
std::string_view errorMessage(int code);

class UntrappedError : public std::runtime_error {
public:
    explicit UntrappedError(int code);
    int code() const { return code_; }

private:
    int code_;
};

class ErrorTrap {
public:
    void install() { installed_ = true; }
    bool installed() const { return installed_; }
    // Code of the last trapped error; never cleared.
    int lastError() const { return lastError_; }
    // Records a trapped error, or throws UntrappedError before installation.
    void raise(int code);
    // Puts lastError back as it was before the program's own extra files
    // were tried (the aids' file), so that only the 1995 files set it.
    void keepLastError(int code) { lastError_ = code; }

private:
    bool installed_ = false;
    int lastError_ = 0;
};

}  // namespace kwirl
