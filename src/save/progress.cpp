// The progress file: the player's letters and the cursor cell, saved at
// quit and offered again at the next start.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flow/game.hpp"
#include "platform/folder_lock.hpp"
#include "play/side_panel.hpp"
#include "save/progress_format.hpp"
#include "save/progress_name.hpp"

namespace kwirl {

namespace {
constexpr int progressFile = 1;
}  // namespace

static_assert(FolderLock::progressFile == progressFileName, "the folder lock guards the progress file");

// Sized once and filled in place: it is made after every key (the session), and
// a string appended cell by cell costs the page a call through the browser's
// exception handling each time.
std::string Game::progressCells() const {
    const int count = tables().cellCount;
    std::size_t size = 0;
    for (int cell = 1; cell <= count; ++cell) size += std::max<std::size_t>(1, cellLetters(cell).size());
    std::string cells(size, emptyCellByte);
    auto at = cells.begin();
    for (int cell = 1; cell <= count; ++cell) {
        const std::string& letters = cellLetters(cell);
        std::copy(letters.begin(), letters.end(), at);
        at += static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, letters.size()));
    }
    return cells;
}

void Game::saveProgress() {
    // Kept (behaviour 10): only the letters and the cursor cell are saved, nothing of the clue panel.
    const std::string cells = progressCells();
    FileService& files = platform().files;
    const std::string ownName = progressFileNameOf(issue());
    std::string name = ownName;
    if (unreadProgress_) {
        // Mended (behaviour 35): a progress file that could not be read is not replaced: the save takes a new name.
        name = files.unusedName(ownName);
        if (name.empty()) {
            saveFailure_ =
                files.shownName(ownName) + ": could not be read at the start, and every new name beside it is taken";
            return;
        }
    }
    files.takeWriteFailure();  // only this save's own refusals count
    files.openForWriting(name, progressFile);
    if (issue().hasRebus()) {
        files.writeLine(progressFile, rebusProgressHeader);
        for (int cell = 1; cell <= tables().cellCount; ++cell) files.writeLine(progressFile, cellLetters(cell));
    } else {
        files.writeLine(progressFile, cells);
    }
    files.writeNumber(progressFile, currentCell);
    files.close(progressFile);
    // Mended (behaviour 12): a save that does not reach the disk whole, whichever step refused it, is reported.
    saveFailure_ = files.takeWriteFailure();
    if (!saveFailure_) saveAids(name);
    if (!saveFailure_ && unreadProgress_ && platform().tellPlayer)
        // Mended (behaviour 70): the message names the progress file of the crossword played, not issue 6's.
        platform().tellPlayer("your letters were saved in " + files.shownName(name) + ", since " +
                              files.shownName(ownName) + " could not be read at the start");
}

void Game::restoreProgress() {
    FileService& files = platform().files;
    // Mended (behaviour 17): a file that saveProgress did not write (damaged, huge, unopened) counts as none.
    // The two lines are taken as their raw bytes and must be exactly what a
    // save writes, so that no code 0, lone CR or odd number can pass; a file
    // longer than any save is not read at all.
    const long long size = files.length(progressFile);
    std::string bytes;
    const int cells = tables().cellCount;
    const std::size_t longest = issue().hasRebus() ? longestRebusProgressFileOf(cells) : longestProgressFileOf(cells);
    if (size >= 0 && size <= static_cast<long long>(longest))
        files.readBytes(progressFile, static_cast<std::size_t>(size), bytes);
    // Mended (behaviour 13): the file is closed on every path, so that the save at quit can open its number.
    files.close(progressFile);
    if (std::optional<std::string> failure = files.takeReadFailure()) {
        // Mended (behaviour 35): a file that cannot be read is told and kept; the game plays as without one.
        unreadProgress_ = std::move(failure);
        if (platform().tellPlayer)
            platform().tellPlayer("the saved game could not be read: " + *unreadProgress_ +
                                  "; it is kept as it is, and a save at quit goes to a new file beside it");
        return;
    }
    std::vector<std::string> entries;
    if (issue().hasRebus()) {
        std::optional<SavedEntries> saved = readRebusProgressBytes(bytes, cells);
        if (!saved) return;
        savedCell = static_cast<std::int16_t>(saved->cursorCell);
        entries = std::move(saved->entries);
    } else {
        const std::optional<SavedProgress> saved = readProgressBytes(bytes, cells);
        if (!saved) return;
        savedCell = static_cast<std::int16_t>(saved->cursorCell);
        for (int i = 1; i <= cells; ++i) {
            const char letter = saved->letters[static_cast<std::size_t>(i)];
            entries.push_back(letter == '\0' ? std::string() : std::string(1, letter));
        }
    }

    for (int i = 1; i <= cells; ++i) {
        std::string c = entries[static_cast<std::size_t>(i - 1)];
        if (!c.empty()) hasSavedLetters = 1;
        currentCell = static_cast<std::int16_t>(i);
        setCursorPosition();
        cellLetters(i) = c;
        screen().point(letterPoint(), 7);
        letterColour = 1;
        letterToDraw = c;
        drawLetter();
    }
    if (hasSavedLetters == 1) {
        resumed = 1;
        currentCell = savedCell;
        setCursorPosition();
        drawCursor();
        // Kept (behaviour 5): the saved letters and the cursor are drawn before the question.
        askContinueOrRenew();
        drawSidePanel();
    } else {
        resumed = 0;
    }
}

void Game::keepSession() {
    if (issue().hasRebus()) {
        std::vector<std::string> entries;
        for (int cell = 1; cell <= tables().cellCount; ++cell) entries.push_back(cellLetters(cell));
        platform().session().keep(rebusProgressBytes(entries, currentCell));
        return;
    }
    platform().session().keep(progressFileBytes(progressCells(), currentCell));
}

void Game::askContinueOrRenew() {
    Screen& s = screen();
    // Kept (behaviour 5): only "C" or "R" answers; every other key, Esc included, is dropped.
    static constexpr std::string_view question[] = {"           ", "  Want To  ", "  Continue ", "     OR    ",
                                                    "    Renew  ", "           ", "    C/R    ", "           "};
    events().shown(ShownScreen::resumeQuestion, question);
    const std::string answer = askInSidePanel(platform(), events(), question, "CR");

    if (answer == "C") {
        currentCell = savedCell;
        setCursorPosition();
        drawCursor();
        resumed = 1;
        restoreAids();
        return;
    }
    // Kept (behaviour 5): renewing empties the grid on the screen only; the file keeps its letters until a save.
    for (int i = 1; i <= tables().cellCount; ++i) {
        cellLetters(i) = "";
        currentCell = static_cast<std::int16_t>(i);
        setCursorPosition();
        s.point(tables().large() ? fillPoint() : at(cursorX, cursorY - 2), 7);
        s.floodFill(fromPen(0, 0), paperOf(i), 0);
        drawCellMarks(i);
    }
    currentCell = savedCell;
    setCursorPosition();
    eraseCursor();
    resumed = 0;
}

}  // namespace kwirl
