#pragma once
// Everything the game asks of the machine: the display, the keyboard with
// its flags byte, files and the error trap, and the end of the program.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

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
    // The host's time in milliseconds from any start, for the solver's aids'
    // clock (set by the frontend; unset, time stands still).
    std::function<std::int64_t()> milliseconds;
    // Whether the host's window or page has the player's focus; the aids'
    // clock runs only while it has.
    bool focused = true;
    // Tells the host that the player switched the aids, for it to keep the choice.
    std::function<void(bool on)> keepAidsChoice;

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
