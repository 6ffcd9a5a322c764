#pragma once
// Everything the game asks of the machine: the display, the keyboard with
// its flags byte, files and the error trap, and the end of the program.
#include <filesystem>

#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/screen.hpp"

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

    // Closes every file and ends the program with the given exit status.
    [[noreturn]] void endProgram(int status) {
        files.closeAll();
        throw ProgramEnded{status};
    }
};

}  // namespace kwirl
