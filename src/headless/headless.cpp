#include "headless/headless.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "formats/report.hpp"
#include "formats/screenshot.hpp"
#include "frontend/messages.hpp"
#include "frontend/run_game.hpp"
#include "platform/folder_lock.hpp"

namespace kwirl {

namespace {

// Opens a shot's file for writing under the shots' folder: every folder on
// the way a real folder (no link), the file itself new or a regular file (no
// link, pipe or device), emptied once it is known to be one. Gives the
// descriptor, or -1 with errno set.
int openShotFile(int shotsFolder, const std::string& name) {
    if (shotsFolder < 0) return -1;
    int dir = shotsFolder;
    std::size_t start = 0;
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
        const std::string part = name.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        if (dir != shotsFolder) ::close(dir);
        if (next < 0) {
            errno = error == ELOOP ? ENOTDIR : error;
            return -1;
        }
        dir = next;
    }
    const std::string file = name.substr(start);
    const int fd = ::openat(dir, file.empty() ? "." : file.c_str(),
                            O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    int error = errno;
    if (dir != shotsFolder) ::close(dir);
    if (fd < 0) {
        // A link, or a pipe nobody reads, is not replaced.
        errno = error == ELOOP || error == ENXIO ? EEXIST : error;
        return -1;
    }
    struct stat info {};
    int flags = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EEXIST;
    } else if ((flags = ::fcntl(fd, F_GETFL)) < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
               ::ftruncate(fd, 0) != 0) {
        error = errno;
    } else {
        return fd;
    }
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

HeadlessRun::HeadlessRun(std::string script, std::uint8_t keyboardFlags, std::filesystem::path directory, int folder,
                         std::filesystem::path shotsDirectory, const Issue& issue)
    : platform_(std::move(directory), folder),
      game_(platform_, issue),
      source_(std::move(script), [this](const std::string& name) { writeShot(name); }),
      shotsDirectory_(std::move(shotsDirectory)) {
    platform_.keyboard.writeFlags(keyboardFlags);
    source_.attach(platform_);
    platform_.milliseconds = [this] { return source_.milliseconds(); };
    shotsFolder_ = ::open(shotsDirectory_.empty() ? "." : shotsDirectory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (shotsFolder_ < 0) shotsFolderError_ = errno;
}

HeadlessRun::~HeadlessRun() {
    if (shotsFolder_ >= 0) ::close(shotsFolder_);
}

void HeadlessRun::writeShot(const std::string& name) {
    // Added (behaviour 38): a shot is written under the shots' folder only, and replaces nothing but a file.
    const std::string shown = (shotsDirectory_ / name).lexically_normal().string();
    const int fd = openShotFile(shotsFolder_, name);
    if (fd < 0) {
        const int error = shotsFolder_ < 0 ? shotsFolderError_ : errno;
        throw std::runtime_error("cannot write " + quotedForMessage(shown, 0) + ": " +
                                 (error == EEXIST ? std::string("there is something there that is not a file")
                                                  : std::string(std::strerror(error))));
    }
    writePng(fd, shown, platform_.screen);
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
    // The script and the folders are checked before the game's folder is taken.
    try {
        checkKeyScript(options.script);
    } catch (const ScriptError& error) {
        std::cerr << "kwirl: " << error.what() << '\n';
        return 2;
    }
    // Shots go to --shots-dir, else beside --shot's file, else to the current folder.
    std::filesystem::path shots = ".";
    if (options.shotsDirectory)
        shots = *options.shotsDirectory;
    else if (options.shotPath && std::filesystem::path(*options.shotPath).has_parent_path())
        shots = std::filesystem::path(*options.shotPath).parent_path();
    // Mended (behaviour 15): one game per folder; the lock is held until the command returns.
    std::string whyNot;
    const std::optional<FolderLock> lock = FolderLock::take(options.directory, whyNot);
    if (!lock) {
        std::cerr << "kwirl: " << whyNot << '\n';
        return 1;
    }
    if (!lock->notice().empty()) std::cerr << "kwirl: " << lock->notice() << '\n';
    // Mended (behaviour 36): the run's files go through the locked folder's own descriptor.
    HeadlessRun run(std::move(options.script), options.keyboardFlags, options.directory, lock->folder(), shots,
                    options.issue ? *options.issue : builtInIssue());
    // Added (behaviour 92): a headless run takes the aids as an option, for that run alone.
    if (options.aids) run.game().aidsOn = 1;
    RunResult result;
    try {
        result = run.run();
    } catch (const std::runtime_error& error) {  // a screenshot that could not be written
        std::cerr << "kwirl: " << error.what() << '\n';
        return 1;
    }
    reportRunEnd(run.game(), std::cerr);
    try {
        if (options.shotPath) writePng(*options.shotPath, run.screen());
        if (options.reportPath) {
            nlohmann::json report = stateReport(run.game(), run.platform(), result.ended, result.exitStatus);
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
