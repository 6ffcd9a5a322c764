#include "flow/game.hpp"

#include "play/puzzle_content.hpp"

namespace kwirl {

namespace {
// Identifier of letterColour in variable references.
constexpr std::uint16_t letterColourId = 1;
}  // namespace

Game::Game(Platform& platform) : platform_(platform) { variables_.addInteger(letterColourId, &letterColour); }

void Game::draw(std::string_view commands) { drawString(platform_.screen, platform_.errors, variables_, commands); }

std::string Game::letterColourReference() const { return variables_.reference(&letterColour); }

int Game::run() {
    try {
        runPhases();
    } catch (const ProgramEnded& end) {
        return end.status;
    } catch (const UntrappedError& error) {
        // Before the error handler is installed an error ends the program;
        // the frontend shows its message.
        fatalError_ = error.what();
        platform_.files.closeAll();
        return 1;
    }
    return 0;
}

void Game::runPhases() {
    Screen& s = screen();
    Keyboard& keyboard = platform_.keyboard;

    // 1. Title.
    s.setGraphicsMode();
    drawTitleScreen();
    keyboard.waitForKey();

    // 2. Keyboard.
    s.clearViewport();
    setLockStateAtStart();
    s.resetViewport();
    s.clearScreen();

    // 3. Tables.
    for (int i = 1; i <= clueCount; ++i) {
        acrossClues(i) = std::string(acrossClueTexts[static_cast<std::size_t>(i - 1)]);
        downClues(i) = std::string(downClueTexts[static_cast<std::size_t>(i - 1)]);
    }
    s.setColour(14);
    fillLetterGlyphs();

    // 4. Play screen.
    drawBoard();
    drawBanner();
    drawSidePanel();

    // 5. Play state.
    cursorX = 69;
    cursorY = 35;
    currentCell = 1;
    keyUp = extendedKey(scanCode::up);
    keyDown = extendedKey(scanCode::down);
    keyRight = extendedKey(scanCode::right);
    keyLeft = extendedKey(scanCode::left);
    // Kept (behaviour 10): every run starts on Across 1, a resumed game too.
    acrossActive = 1;
    downActive = 0;
    drawHelpAndClueBoxes();
    acrossIndex = 1;
    downIndex = 1;
    updateDownNumber();
    showDownActive();
    updateAcrossNumber();
    showAcrossActive();
    escKey = std::string(1, '\x1b');

    // 6. Restore.
    platform_.errors.install();
    // Added (behaviour 45): a host that keeps the unfinished session restores it in place of the progress file.
    platform_.files.openForReading(platform_.session().restoreFrom(progressFileName), 1);
    const int openError = lastError();
    if (openError != errorCode::badFileNameOrNumber && openError != errorCode::fileNotFound &&
        openError != errorCode::badFileName)
        restoreProgress();

    // 7. Cursor.
    if (resumed == 0) {
        currentCell = 1;
        setCursorPosition();
        drawCursor();
    }
    keepSession();

    // 8. Key loop, until Esc.
    keyLoop();

    // 9. Quit.
    quitSequence();
}

}  // namespace kwirl
