#include "flow/game.hpp"

#include "render/code_page.hpp"
#include "save/progress_name.hpp"

namespace kwirl {

namespace {
// Identifier of letterColour in variable references.
constexpr std::uint16_t letterColourId = 1;
}  // namespace

Game::Game(Platform& platform, const Issue& issue)
    : platform_(platform), issue_(issue), layout_(boardLayout(issue_.tables())) {
    variables_.addInteger(letterColourId, &letterColour);
}

void Game::draw(std::string_view commands) { drawString(platform_.screen, platform_.errors, variables_, commands); }

void Game::drawAtScale(int scale, std::string_view commands) {
    const int kept = platform_.screen.drawingState().scale;
    draw("s" + std::to_string(scale) + std::string(commands));
    platform_.screen.drawingState().scale = kept;
}

int Game::glyphScale() const {
    if (!tables().large()) return 0;
    return 4;
}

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
    // Added (behaviour 96): a folder that cannot take the save is said at the start, before the title's key.
    if (platform_.tellPlayer) {
        if (const auto why = platform_.files.whyNoSave(progressFileNameOf(issue_)))
            platform_.tellPlayer("your letters cannot be saved here: " + *why +
                                 " (the game plays; --user-game-dir saves in your own folder)");
    }
    keyboard.waitForKey();

    // 2. Keyboard.
    s.clearViewport();
    setLockStateAtStart();
    s.resetViewport();
    s.clearScreen();

    // 3. Tables.
    // The issue's texts are UTF-8; the screen prints code page 437.
    const IssueContent& content = issue_.content();
    for (int i = 1; i <= tables().acrossCount; ++i)
        acrossClues(i) = codePage437(content.acrossClues[static_cast<std::size_t>(i - 1)]);
    for (int i = 1; i <= tables().downCount; ++i)
        downClues(i) = codePage437(content.downClues[static_cast<std::size_t>(i - 1)]);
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
    takeOverFormerProgress(platform_.files, platform_.session(), issue_);
    // Added (behaviour 45): a host that keeps the unfinished session restores it in place of the progress file.
    platform_.files.openForReading(platform_.session().restoreFrom(progressFileNameOf(issue_)), 1);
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
    if (aidsOn == 1) startAids();
    keepSession();
    events().shown(ShownScreen::play, {});

    // 8. Key loop, until Esc.
    keyLoop();

    // 9. Quit.
    quitSequence();
}

}  // namespace kwirl
