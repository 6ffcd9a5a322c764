#pragma once
// The program: one Game lives for the whole run and holds every
// program-wide variable. Its operations take no arguments: a caller sets
// the variables an operation reads, then calls it. Each operation is
// defined in the source file of its subsystem (flow, play, render, save).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flow/game_events.hpp"
#include "flow/one_based.hpp"
#include "platform/platform.hpp"
#include "play/issue.hpp"
#include "play/puzzle.hpp"
#include "render/draw_string.hpp"

namespace kwirl {

// The progress file of issue 6, in the program's directory; another issue's
// is named after its content (progressFileNameOf).
inline constexpr std::string_view progressFileName = "kwirl6.sav";

class Game {
public:
    // Plays `issue`, issue 6 unless another is given.
    explicit Game(Platform& platform, const Issue& issue = builtInIssue());
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Runs the program from the title screen to its end; returns the exit status.
    int run();

    Platform& platform() { return platform_; }
    const Issue& issue() const { return issue_; }
    const IssueTables& tables() const { return issue_.tables(); }
    Screen& screen() { return platform_.screen; }
    const Screen& screen() const { return platform_.screen; }
    int lastError() const { return platform_.errors.lastError(); }
    // Why the save at quit failed, when it did.
    const std::optional<std::string>& saveFailure() const { return saveFailure_; }
    // Why the progress file could not be read at the start, when it was
    // there and could not be: the save at quit then goes to a new name.
    const std::optional<std::string>& unreadProgress() const { return unreadProgress_; }
    // The message of an error that ended the program, when one did.
    const std::optional<std::string>& fatalError() const { return fatalError_; }
    // Tells what happens to `events` from now on (nullptr: to nobody).
    void reportTo(GameEvents* events) { events_ = events != nullptr ? events : &noListener_; }
    GameEvents& events() { return *events_; }

    // --- Program flow (flow/) ---
    void keyLoop();
    void spaceKey();
    void letterKey();
    void toggleClues();
    [[noreturn]] void quitSequence();
    void drawExitScreen();
    void setLockStateAtStart();
    void restoreLockState();

    // --- Cursor and cells (play/) ---
    void setCursorPosition();
    void drawCursor();
    void eraseCursor();
    void moveUp();
    void moveDown();
    void moveRight();
    void moveLeft();
    void moveToClickedCell();
    void clearCell();
    void drawLetter();

    // --- Clue panel, side panel, solution view (play/) ---
    void updateAcrossNumber();
    void updateDownNumber();
    void showAcrossActive();
    void showDownActive();
    void nextClue();
    void previousClue();
    void showToggledClues();
    void drawSidePanel();
    void drawHelpAndClueBoxes();
    void showSolution();

    // --- Pictures (render/) ---
    void fillLetterGlyphs();
    void fillDigitGlyphs();
    void drawTitleScreen();
    void drawBoard();
    void drawBanner();

    // --- Saved progress (save/) ---
    void saveProgress();
    void restoreProgress();
    void askContinueOrRenew();
    // Tells the platform's session keeper how the letters and the cursor cell stand.
    void keepSession();

    // Draws a drawing string from the pen.
    void draw(std::string_view commands);
    // The reference to letterColour that a letter's "c=" takes.
    std::string letterColourReference() const;

    // --- Program-wide variables ---
    std::string escKey;
    std::string keyUp, keyDown, keyRight, keyLeft;
    std::string pressedKey;
    std::int16_t currentCell = 1;
    std::int16_t cursorX = 69;
    std::int16_t cursorY = 35;
    std::int16_t acrossActive = 0;
    std::int16_t downActive = 0;
    std::int16_t acrossIndex = 1;
    std::int16_t downIndex = 1;
    std::int16_t acrossNumber = 0;
    std::int16_t downNumber = 0;
    OneBased<std::string, maxCellCount> cellLetters;  // cells 1 to tables().cellCount
    std::int16_t letterColour = 1;
    std::string letterToDraw;
    std::int16_t resumed = 0;
    std::int16_t hasSavedLetters = 0;
    std::int16_t savedCell = 0;
    std::int16_t clickX = 0;  // the last click on the screen, in screen pixels
    std::int16_t clickY = 0;
    std::int16_t numLockWasOn = 0;
    std::int16_t capsLockFlag = 0;

    // --- Tables ---
    OneBased<std::string, maxClueCount> acrossClues;  // clue indexes 1 to tables().acrossCount
    OneBased<std::string, maxClueCount> downClues;    // 1 to tables().downCount
    OneBased<std::string, 26> letterGlyphs;
    OneBased<std::string, 10> digitGlyphs;  // elements 1 to 9 the digits 1 to 9, element 10 the digit 0
    std::optional<OneBased<std::string, gridSize>> solutionRows;

private:
    void runPhases();
    // The 125 cell bytes of the progress file for cellLetters.
    std::string progressCells() const;

    // Prints the active clue whole on the side panel's shaded block when it
    // does not fit its clue line, and the advertisement again once it does.
    void showLongClue();
    void printPanelLines();

    Platform& platform_;
    Issue issue_;
    bool panelShowsClue_ = false;
    VariableRegistry variables_;
    std::optional<std::string> saveFailure_;
    std::optional<std::string> unreadProgress_;
    std::optional<std::string> fatalError_;
    GameEvents noListener_;
    GameEvents* events_ = &noListener_;
};

}  // namespace kwirl
