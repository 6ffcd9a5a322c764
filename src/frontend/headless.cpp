/*
 * Plays a game from a key script without a window, then turns the outcome into messages, optional
 * files and an exit status. The command parses the script first, takes the folder's lock next, and
 * only then plays. The final screenshot and report read the same run object afterwards, so they
 * show the state in which play stopped, even when the script ran out of keys.
 */
#include "frontend/headless.hpp"

#include <fstream>
#include <iostream>

#include "frontend/report.hpp"
#include "frontend/screenshot.hpp"
#include "platform/folder_lock.hpp"
#include "platform/frame.hpp"

namespace kwirl {

// The screenshot callback holds `this` and the keyboard is given the address of source_, so the
// object must stay where it was built.
HeadlessRun::HeadlessRun(std::string_view script, std::uint8_t keyboardFlags, std::filesystem::path directory)
    : platform_(std::move(directory)),
      game_(platform_),
      source_(parseKeyScript(script),
              [this](const std::string& path) { writePng(path, currentFrame(platform_.screen)); }) {
    platform_.keyboard.writeFlags(keyboardFlags);
    platform_.keyboard.setSource(&source_);
}

RunResult HeadlessRun::run() {
    RunResult result;
    try {
        result.exitStatus = game_.run();
        result.ended = true;
    } catch (const ScriptExhausted&) {
        // Running out of keys is an ordinary stop: exitStatus stays empty. Other exceptions pass
        // to the caller.
        result.ended = false;
    }
    return result;
}

void reportSaveFailure(const Game& game) {
    if (game.fatalError()) std::cerr << "kwirl: " << *game.fatalError() << '\n';
    // Mended (behaviour 12): a failed save is told on standard error, with the file and the reason.
    if (game.saveFailure()) std::cerr << "kwirl: the progress could not be saved: " << *game.saveFailure() << '\n';
}

int runHeadlessCommand(const HeadlessOptions& options) {
    std::optional<HeadlessRun> run;
    try {
        // Built in place inside the optional, so the script error can be caught here while the run
        // outlives the try block.
        run.emplace(options.script, options.keyboardFlags);
    } catch (const ScriptError& error) {
        std::cerr << "kwirl: " << error.what() << '\n';
        return 2;
    }
    // Mended (behaviour 15): one game per folder; the lock is held until the command returns.
    std::string whyNot;
    const std::optional<FolderLock> lock = FolderLock::take(run->platform().files.directory(), whyNot);
    if (!lock) {
        std::cerr << "kwirl: " << whyNot << '\n';
        return 1;
    }
    RunResult result;
    try {
        result = run->run();
    } catch (const std::runtime_error& error) {  // a screenshot that could not be written
        std::cerr << "kwirl: " << error.what() << '\n';
        return 1;
    }
    reportSaveFailure(run->game());
    try {
        if (options.shotPath) writePng(*options.shotPath, currentFrame(run->screen()));
        if (options.reportPath) {
            std::ofstream out(*options.reportPath);
            out << stateReport(run->game(), run->platform(), result.ended, result.exitStatus).dump(2) << '\n';
            if (!out) throw std::runtime_error("cannot write " + *options.reportPath);
        }
    } catch (const std::runtime_error& error) {
        std::cerr << "kwirl: " << error.what() << '\n';
        return 1;
    }
    // exitStatus is read only when `ended` is true, since run() sets both together; an exhausted
    // script gives 0.
    return result.ended ? *result.exitStatus : 0;
}

}  // namespace kwirl
