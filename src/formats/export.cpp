/*
 * Finds the player's saved letters for a crossword export, looks up squares in the issue's tables
 * and writes the finished bytes. findProgressFile sorts what it meets into one of five kinds, and
 * progressForExport turns that kind into at most one line of message and a yes or no. Here only an
 * unreadable file stops an export; the other kinds let it go on, with or without letters.
 */
#include "formats/export.hpp"

#include <stdexcept>
#include <system_error>

#include "flow/game.hpp"
#include "formats/output_file.hpp"
#include "frontend/messages.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "save/progress_name.hpp"

namespace kwirl {

FoundProgress findProgressFile(const std::filesystem::path& directory, const Issue& issue) {
    FoundProgress found;
    ErrorTrap trap;
    trap.install();
    // Mended (behaviour 36): the exports open the progress file as the game does, never through a link.
    FileService files(trap, directory);
    SessionKeeper noSession;
    takeOverFormerProgress(files, noSession, issue);
    const std::string name = progressFileNameOf(issue);
    const int cells = issue.tables().cellCount;
    found.shownName = files.shownName(name);
    constexpr int number = 1;
    files.openForReading(name, number);
    std::string bytes;
    // Kept for the tests after the read, which tell a missing file from one that would not open.
    const int openError = trap.lastError();
    if (openError == 0) {
        // One byte more than the longest file, so that a longer one is seen as such.
        const long long size = files.length(number);
        // With a longest file of 500 bytes, one of 9000 is read to 501 bytes, enough to show it is
        // too long. A negative length reads nothing.
        if (size >= 0)
            files.readBytes(number,
                            static_cast<std::size_t>(
                                std::min<long long>(size, static_cast<long long>(longestProgressFileOf(cells)) + 1)),
                            bytes);
        files.close(number);
    }
    // Asked before the open's error is sorted, so a recorded failure wins over the kinds missing
    // and notAFile.
    if (std::optional<std::string> failure = files.takeReadFailure()) {
        found.kind = FoundProgress::Kind::unreadable;
        found.failure = std::move(*failure);
        return found;
    }
    if (openError == errorCode::fileNotFound || openError == errorCode::pathNotFound) {
        found.kind = FoundProgress::Kind::missing;
        return found;
    }
    if (openError != 0) {
        found.kind = FoundProgress::Kind::notAFile;
        return found;
    }
    // The one place that fills `saved`; it stays empty for the other kinds, which readProgressFile
    // relies on.
    found.saved = readProgressBytes(bytes, cells);
    found.kind = found.saved ? FoundProgress::Kind::game : FoundProgress::Kind::damaged;
    return found;
}

std::optional<SavedProgress> readProgressFile(const std::filesystem::path& directory, const Issue& issue) {
    return findProgressFile(directory, issue).saved;
}

bool progressForExport(const std::filesystem::path& directory, const std::optional<std::filesystem::path>& userFolder,
                       std::ostream& errors, std::optional<SavedProgress>& saved, const Issue& issue) {
    // Added (behaviour 39): an export says in one line what it did not take, and where the player's game is.
    const FoundProgress found = findProgressFile(directory, issue);
    // Set before the switch, so the caller's earlier value is replaced even when the result is
    // false.
    saved = found.saved;
    switch (found.kind) {
    case FoundProgress::Kind::game: return true;
    case FoundProgress::Kind::unreadable:
        errors << "kwirl: the progress file could not be read: " << found.failure << "; nothing was exported\n";
        return false;
    case FoundProgress::Kind::damaged:
        errors << "kwirl: the progress file " << found.shownName
               << " is not a saved game (damaged, or not written by kwirl): exported without its letters\n";
        return true;
    case FoundProgress::Kind::notAFile:
        errors << "kwirl: " << found.shownName << " is not a regular file: exported without letters\n";
        return true;
    case FoundProgress::Kind::missing: break;
    }
    if (!userFolder) return true;
    std::error_code error;
    // The same folder under another path has nothing new to tell. The overload with an error code
    // does not throw for a folder that cannot be looked up; it gives false and the search goes on.
    if (std::filesystem::equivalent(directory, *userFolder, error)) return true;
    if (findProgressFile(*userFolder, issue).kind != FoundProgress::Kind::missing)
        errors << "kwirl: no progress file in " << quotedForMessage(directory.string(), 0)
               << ": exported without letters; the player's data folder " << quotedForMessage(userFolder->string(), 0)
               << " has one (add --user-game-dir to export it)\n";
    return true;
}

int puzzleCellAt(const Issue& issue, int row, int column) {
    const IssueTables& t = issue.tables();
    // Rows and columns count from 1, so `top` and `left` lie one before the first square: with
    // `top` 2, row 1 is table row 3.
    return t.cellOf(t.top + row, t.left + column);
}

char solutionLetter(int row, int column, const Issue& issue) {
    const int cell = puzzleCellAt(issue, row, column);
    // Cell 0 means a black square, so it is answered before the table is indexed.
    return cell == 0 ? '\0' : issue.tables().solution[static_cast<std::size_t>(cell)];
}

int writeExport(const std::string& file, const std::string& bytes, std::ostream& standardOutput, std::ostream& errors) {
    try {
        writeOutputFile(file, bytes, "the puzzle", standardOutput);
    } catch (const std::runtime_error& error) {
        // Only runtime_error and its kinds, system_error among them, become status 1; other
        // exceptions reach the caller.
        errors << "kwirl: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace kwirl
