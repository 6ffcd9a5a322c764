#pragma once
// Everything the game asks of the machine: the display, the keyboard with
// its flags byte, files and the error trap, and the end of the program.
#include <filesystem>
#include <functional>
#include <string>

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
    // `folder`: a descriptor of `directory` that every file of the run goes
    // through (the folder lock's), or -1 to open `directory` itself.
    explicit Platform(std::filesystem::path directory = ".", int folder = -1)
        : files(errors, std::move(directory), folder) {}

    ErrorTrap errors;
    Screen screen{errors};
    Keyboard keyboard;
    FileService files;
    // Tells the player one line at once, where the frontend shows such lines
    // (set by the frontend for its run; nothing when unset).
    std::function<void(const std::string& line)> tellPlayer;

    // Closes every file and ends the program with the given exit status.
    [[noreturn]] void endProgram(int status) {
        files.closeAll();
        throw ProgramEnded{status};
    }
};

}  // namespace kwirl
