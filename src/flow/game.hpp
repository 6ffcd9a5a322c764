#pragma once
// The program: one Game lives for the whole run and holds every
// program-wide variable. Its operations take no arguments: a caller sets
// the variables an operation reads, then calls it. Each operation is
// defined in the source file of its subsystem (flow, play, render, save).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game_events.hpp"
#include "flow/one_based.hpp"
#include "platform/platform.hpp"
#include "play/board_layout.hpp"
#include "play/issue.hpp"
#include "play/puzzle.hpp"
#include "render/draw_string.hpp"
#include "render/prepared_glyph.hpp"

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
    // Where the board's squares lie (board_layout.hpp).
    const BoardLayout& layout() const { return layout_; }
    // The side panel's text block shows the active clue whole (too long for its clue line).
    bool panelShowsClue() const { return panelShowsClue_; }
    // How many of the text block's rows, from its first, hold text.
    int panelTextRows() const { return panelTextRows_; }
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
    // The key loop is taking keys (the play screen is up, no question or view waits).
    bool keyLoopRunning() const { return inKeyLoop_; }
    void spaceKey();
    void letterKey();
    // Insert in a crossword with rebus squares: a whole answer typed into the
    // cursor's square. Says what it did: a letter typed, the square emptied,
    // or the entry left with the square as it was.
    PlayEvent rebusKey();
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
    // The cursor cell's letter point (the pen for drawLetter) and the seed of its erase fill.
    Coord letterPoint() const;
    Coord fillPoint() const;
    // A cell's background colour: the board's grey, or a shaded square's.
    int paperOf(int cell) const;
    // The cursor bar of the cursor cell in a colour, on a large board or a shaded square.
    void drawCellBar(int colour);
    // A cell's clue number, and its circle (with the number again over it).
    void drawCellNumber(int cell);
    void drawCellMarks(int cell);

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
    // Every cell of the board drawn again with its solution in red, without the cursor.
    void drawSolutionInSquares();

    // --- Pictures (render/) ---
    void fillLetterGlyphs();
    // The board's letter (0 for "A") prepared at its scale, or null where letters are drawn as strings.
    const PreparedGlyph* preparedLetter(std::size_t letter);
    void fillDigitGlyphs();
    void drawTitleScreen();
    void drawBoard();
    void drawLargeGrid();
    void drawSquareMarks();
    void drawBanner();

    // --- Saved progress (save/) ---
    void saveProgress();
    void restoreProgress();
    void askContinueOrRenew();
    // Tells the platform's session keeper how the letters and the cursor cell stand.
    void keepSession();

    // --- Solver's aids (play/aids.cpp, save/aids_file.cpp) ---
    // A key of the aids, with aidsOn set or the switch; false when the key is none of theirs.
    bool aidKey();
    void switchAids();
    // The aids' drawing when the game starts with them on.
    void startAids();
    // The panel, the active word's colour and the cursor follow currentCell.
    void followCursor();
    // Moves the cursor to `cell` as the aids move it: the old bar erased, the new drawn, the clues following.
    void moveAidCursor(int cell);
    void typeAidLetter();
    void backspaceKey();
    void nextAidClue(int step, bool bothDirections);
    void checkSquares(int scope);
    // The cells a check or a reveal of aidScope covers, and how the side panel names them.
    std::vector<int> scopeCells(int scope) const;
    std::string scopeName(int scope) const;
    void revealSquares(int scope);
    // Draws the cell again: its background, its letter in its colour, its marks and, on currentCell, the cursor.
    void drawAidCell(int cell);
    // Adds the time since the last tick to the clock while it runs; shows it when its second changed.
    void tickClock();
    // The clock takes the host's time from now on without counting what passed (after a view that waits).
    void restartClock();
    void drawClock();
    void drawAidsHelp();
    // The side panel's text block once the crossword is solved, and its last row while the aids are on.
    std::vector<std::string> solvedNoticeLines() const;
    std::string aidsPanelLine() const;
    void sayAid(std::string line);
    // The colour behind a cell's letter: 14 in the active word, 7 elsewhere and always without aids.
    int cellBackground(int cell) const;
    // Every cell holds its solution letter.
    bool gridSolved() const;
    // Once the grid is solved: the clock stops and the side panel says so.
    void noteIfSolved();
    void saveAids(const std::string& progressName);
    void restoreAids();

    // Draws a drawing string from the pen.
    void draw(std::string_view commands);
    // Draws it at a scale of its own (its "S" command), the scale in force kept.
    void drawAtScale(int scale, std::string_view commands);
    // The scale of the board's letters and digits: 0 on issue 6's board (the
    // scale in force, the title's 6), else 4.
    int glyphScale() const;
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

    // --- The solver's aids' state; all of it stays unused while aidsOn is 0 ---
    std::int16_t aidsOn = 0;
    std::int16_t pencilOn = 0;
    std::int16_t solved = 0;
    std::vector<std::uint8_t> cellMarks;  // by cell, 0 unused: the AidMark bits of play/aids.hpp
    std::int64_t clockMilliseconds = 0;   // time spent on the crossword with aids on
    std::string aidsMessage;              // the side panel's last line about an aid
    std::uint32_t aidsMessages = 0;       // how many lines were said, for a host that reads them out

    // --- Tables ---
    OneBased<std::string, maxClueCount> acrossClues;  // clue indexes 1 to tables().acrossCount
    OneBased<std::string, maxClueCount> downClues;    // 1 to tables().downCount
    OneBased<std::string, 26> letterGlyphs;
    // On a larger grid's board, letterGlyphs prepared at the board's scale ("A" first), once one is drawn.
    std::vector<PreparedGlyph> preparedLetters;
    OneBased<std::string, 10> digitGlyphs;  // elements 1 to 9 the digits 1 to 9, element 10 the digit 0
    // On a board of the smaller digits, digitGlyphs prepared from their pictures, in the same order; else none.
    std::vector<PreparedGlyph> preparedDigits;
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
    BoardLayout layout_;
    bool panelShowsClue_ = false;
    int panelTextRows_ = 0;
    // The aids' tables and memory: each cell's Across and Down clue index, the
    // active word's cells as drawn, the host's time at the last tick.
    std::vector<int> acrossOfCell_, downOfCell_;
    std::vector<int> activeWord_;
    std::int64_t clockLast_ = 0;
    std::int64_t clockShown_ = -1;
    bool aidsUsed_ = false;
    bool inKeyLoop_ = false;  // aids were on, or their file was read: the save keeps them
    void makeAidTables();
    VariableRegistry variables_;
    std::optional<std::string> saveFailure_;
    std::optional<std::string> unreadProgress_;
    std::optional<std::string> fatalError_;
    GameEvents noListener_;
    GameEvents* events_ = &noListener_;
};

}  // namespace kwirl
