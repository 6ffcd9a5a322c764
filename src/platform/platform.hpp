#pragma once
// Everything the game asks of the machine: the display, the keyboard with
// its flags byte, files and the error trap, and the end of the program.
#include <filesystem>

#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "platform/session_keeper.hpp"

namespace kwirl {

// Thrown by endProgram; the program's entry point turns it into the exit status.
struct ProgramEnded {
    int status = 0;
};

class Platform {
public:
    explicit Platform(std::filesystem::path directory = ".") : files(errors, std::move(directory)) {}

    ErrorTrap errors;
    Screen screen{errors};
    Keyboard keyboard;
    FileService files;

    // The host's keeper of the unfinished session (none unless the host gives one).
    SessionKeeper& session() { return *session_; }
    void keepSessionWith(SessionKeeper& keeper) { session_ = &keeper; }

    // Closes every file and ends the program with the given exit status.
    [[noreturn]] void endProgram(int status) {
        files.closeAll();
        throw ProgramEnded{status};
    }

private:
    SessionKeeper keepsNothing_;
    SessionKeeper* session_ = &keepsNothing_;
};

}  // namespace kwirl
