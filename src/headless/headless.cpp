#include "headless/headless.hpp"

#include <iostream>

#include "formats/report.hpp"
#include "formats/screenshot.hpp"
#include "frontend/run_game.hpp"
#include "platform/folder_lock.hpp"
#include "platform/frame.hpp"

namespace kwirl {

HeadlessRun::HeadlessRun(std::string script, std::uint8_t keyboardFlags, std::filesystem::path directory,
                         const Issue& issue)
    : platform_(std::move(directory)),
      game_(platform_, issue),
      source_(std::move(script), [this](const std::string& path) { writePng(path, currentFrame(platform_.screen)); }) {
    platform_.keyboard.writeFlags(keyboardFlags);
}

RunResult HeadlessRun::run() {
    RunResult result;
    try {
        runGame(game_, source_);
    } catch (const ScriptExhausted&) {
        // The script ran out while the program waited for a key.
    }
    result.exitStatus = source_.exitStatus();
    result.ended = result.exitStatus.has_value();
    return result;
}

int runHeadlessCommand(HeadlessOptions options) {
    std::optional<HeadlessRun> run;
    try {
        run.emplace(std::move(options.script), options.keyboardFlags, options.directory,
                    options.issue ? *options.issue : builtInIssue());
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
    reportRunEnd(run->game(), std::cerr);
    try {
        if (options.shotPath) writePng(*options.shotPath, currentFrame(run->screen()));
        if (options.reportPath) {
            nlohmann::json report = stateReport(run->game(), run->platform(), result.ended, result.exitStatus);
            if (options.issue) report["puzzleFile"] = options.puzzleFile;
            writeReport(*options.reportPath, report);
        }
    } catch (const std::runtime_error& error) {
        std::cerr << "kwirl: " << error.what() << '\n';
        return 1;
    }
    return result.ended ? *result.exitStatus : 0;
}

}  // namespace kwirl
