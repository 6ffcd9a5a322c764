// The progress file: the player's letters and the cursor cell, saved at
// quit and offered again at the next start.
#include <cmath>
#include <string>

#include "flow/game.hpp"

namespace kwirl {

namespace {

constexpr char emptyCellByte = '\xFF';
constexpr int progressFile = 1;
// A file that saveProgress wrote: 125 cell bytes, CR LF, " 1 " to " 125 ", CR LF.
constexpr long long shortestProgressFile = 132;
constexpr long long longestProgressFile = 134;

bool isCellByte(char c) { return c == emptyCellByte || (c >= 'A' && c <= 'Z'); }

}  // namespace

void Game::saveProgress() {
    std::string cells;
    for (int cell = 1; cell <= cellCount; ++cell)
        cells += cellLetters(cell).empty() ? std::string(1, emptyCellByte) : cellLetters(cell);
    FileService& files = platform().files;
    files.openForWriting(progressFileName, progressFile);
    files.writeLine(progressFile, cells);
    files.writeNumber(progressFile, currentCell);
    files.close(progressFile);
    // Mended: a save that does not reach the disk whole is reported at the end.
    saveFailure_ = files.takeWriteFailure();
}

void Game::restoreProgress() {
    FileService& files = platform().files;
    // Mended: a file that saveProgress did not write (damaged, huge, or one
    // that did not open) counts as no progress file at all.
    const long long size = files.length(progressFile);
    if (size < 0) return;
    if (size < shortestProgressFile || size > longestProgressFile) {
        files.close(progressFile);
        return;
    }
    // The first line is taken as its raw bytes, so that neither a code 0 that a
    // line read would drop nor a CR without its LF can pass for a line end.
    std::string firstLine;
    double number = 0;
    files.readBytes(progressFile, cellCount + 2, firstLine);
    files.readNumber(progressFile, number);
    files.close(progressFile);
    if (firstLine.size() != static_cast<std::size_t>(cellCount + 2) || firstLine.compare(cellCount, 2, "\r\n") != 0)
        return;
    const std::string line = firstLine.substr(0, cellCount);
    for (char c : line)
        if (!isCellByte(c)) return;
    if (number < 1 || number > cellCount || number != std::floor(number)) return;
    // As long as saveProgress writes it for this cell: nothing after the number's line end.
    const auto cellText = " " + std::to_string(static_cast<int>(number)) + " ";
    if (size != cellCount + 2 + static_cast<long long>(cellText.size()) + 2) return;
    savedCell = static_cast<std::int16_t>(number);

    for (int i = 1; i <= cellCount; ++i) {
        std::string c(1, line[static_cast<std::size_t>(i - 1)]);
        if (c[0] != emptyCellByte)
            hasSavedLetters = 1;
        else
            c.clear();
        currentCell = static_cast<std::int16_t>(i);
        setCursorPosition();
        cellLetters(i) = c;
        screen().point(at(cursorX + 1, cursorY - 2), 7);
        letterColour = 1;
        letterToDraw = c;
        drawLetter();
    }
    if (hasSavedLetters == 1) {
        resumed = 1;
        currentCell = savedCell;
        setCursorPosition();
        drawCursor();
        askContinueOrRenew();
        drawSidePanel();
    } else {
        resumed = 0;
    }
}

void Game::askContinueOrRenew() {
    Screen& s = screen();
    s.floodFill(at(392, 40), 2, 4);
    constexpr std::string_view question[] = {"           ", "  Want To  ", "  Continue ", "     OR    ",
                                             "    Renew  ", "           ", "    C/R    ", "           "};
    for (int i = 0; i < 8; ++i) {
        s.locate(11 + i, 54);
        s.print(question[i], true);
        if (i == 0) s.setColour(14);
    }
    std::string answer;
    do {
        answer = upperCase(platform().keyboard.waitForKey());
    } while (positionInString("CR", answer) == 0);

    if (answer == "C") {
        currentCell = savedCell;
        setCursorPosition();
        drawCursor();
        resumed = 1;
        return;
    }
    for (int i = 1; i <= cellCount; ++i) {
        cellLetters(i) = "";
        currentCell = static_cast<std::int16_t>(i);
        setCursorPosition();
        s.point(at(cursorX, cursorY - 2), 7);
        s.floodFill(fromPen(0, 0), 7, 0);
    }
    currentCell = savedCell;
    setCursorPosition();
    eraseCursor();
    resumed = 0;
}

}  // namespace kwirl
