#pragma once
// An issue of the crossword: its grid of up to 25 by 25 squares, the
// solution, the clues and the texts of the title screen, and every table
// that follows from its block pattern (cell numbers, clue numbering, the
// cells' places on the board, the four movement tables).
//
// How a maker (a file reader) fills one:
//   IssueContent content;
//   content.width = 5; content.height = 5;      // 1..25 each
//   content.squares = "#ABC#" "DEFGH" ...;      // row by row, width per row:
//                                               // '#' black, 'A'-'Z' the solution
//                                               // ('*' or a letter where `rebus` says more)
//   content.acrossClues = {...};                // one per Across entry, in
//   content.downClues = {...};                  // clue-number order
//   content.label / date / title / notice = ...;  // UTF-8, cut to fit when shown
//   if (auto problem = issueProblem(content)) refuse(*problem);
//   Issue issue(std::move(content));
// issueProblem names the first thing the game cannot play: a size outside
// 1..25, a squares string of the wrong length, a square that is neither '#'
// nor 'A'-'Z' (nor '*' under a rebus), a rebus or marks list of the wrong
// length, a rebus that its square does not begin or that holds other than
// printable characters, a grid without an Across or a Down entry, clue
// lists whose lengths differ from the entries the numbering
// gives (the reader matches its own clue numbers against the acrossNumbers
// and downNumbers of makeIssueTables before it fills the lists), or a clue
// too long for the side panel to show whole (about 300 characters). Texts
// may hold any UTF-8; the game draws what the code page 437 glyphs have and
// "?" for the rest.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "play/grid_entries.hpp"

namespace kwirl {

// A grid of up to 13 by 13 squares sits in the middle of a board of 13 by 13
// squares, the squares around it black. A larger grid, up to 25 squares each
// way, is the board itself, its squares as small as the frame needs.
inline constexpr int boardSize = 13;
inline constexpr int maxGridSize = 25;
inline constexpr int maxCellCount = maxGridSize * maxGridSize;
// A row of 25 squares holds at most twelve entries (runs of two between bars).
inline constexpr int maxClueCount = maxGridSize / 2 * maxGridSize;

// A cell number (1..625), a clue number or index, 0 for none.
using CellTable = std::array<std::uint16_t, maxCellCount + 1>;
using ClueTable = std::array<std::uint16_t, maxClueCount + 1>;

// Everything that follows from the block pattern; rows and columns are the
// board's (1..boardRows, 1..boardColumns), cells and clue indexes count from 1.
struct IssueTables {
    int width = 0, height = 0;
    int boardColumns = boardSize, boardRows = boardSize;
    int top = 0, left = 0;  // board rows above and board columns left of the puzzle
    int cellCount = 0, acrossCount = 0, downCount = 0, numberCount = 0;
    std::array<std::uint8_t, maxCellCount + 1> row{}, column{};                        // by cell
    std::array<char, maxCellCount + 1> solution{};                                     // by cell, its square's char
    std::array<std::uint8_t, maxCellCount + 1> marks{};                                // by cell, SquareMark bits
    CellTable number{};                                                                // by cell, 0: none
    std::array<std::array<std::uint16_t, maxGridSize + 2>, maxGridSize + 2> cellAt{};  // 0: black
    ClueTable acrossNumbers{}, downNumbers{};                                          // by clue index
    ClueTable acrossFirstCell{}, downFirstCell{};
    ClueTable acrossLength{}, downLength{};
    CellTable acrossEntry{}, downEntry{};      // by cell, the clue index of the entry through it, 0: none
    CellTable up{}, down{}, right{}, left_{};  // move targets by cell

    // Whether the grid is over 13 squares in either direction, and so drawn
    // at a smaller square size than issue 6's board.
    constexpr bool large() const { return boardColumns != boardSize || boardRows != boardSize; }
    constexpr bool isBlack(int boardRow, int boardColumn) const {
        return cellAt[static_cast<std::size_t>(boardRow)][static_cast<std::size_t>(boardColumn)] == 0;
    }
    constexpr int cellOf(int boardRow, int boardColumn) const {
        return cellAt[static_cast<std::size_t>(boardRow)][static_cast<std::size_t>(boardColumn)];
    }
    // The index of a cell's square in the content's row-by-row strings.
    constexpr std::size_t squareOf(int cell) const {
        const auto i = static_cast<std::size_t>(cell);
        return static_cast<std::size_t>((row[i] - top - 1) * width + (column[i] - left - 1));
    }
};

// The tables of a puzzle `width` by `height` whose squares, row by row, are
// '#' for black and anything else for white, with `marks` (width * height
// SquareMark bits, or empty): the numbering is gridEntries'. The caller has
// checked the sizes.
IssueTables makeIssueTables(int width, int height, std::string_view squares, std::span<const std::uint8_t> marks = {});

// The solution view's text of board row `row` (1..13) of a grid of up to 13
// by 13 squares: a space, then the 13 squares, each the solution letter or
// "0" for a black square, with a separator after each but the last, and a
// space; 27 characters.
std::string solutionRowText(const IssueTables& t, int row);

// What a maker fills; see the top of this file.
struct IssueContent {
    int width = 0;
    int height = 0;
    std::string squares;
    std::vector<std::string> acrossClues;
    std::vector<std::string> downClues;
    std::string label;   // the title screen's top left and the header line: the issue's name
    std::string date;    // the title screen's top right and the header line
    std::string title;   // the first line of the title box; empty: the publication's name
    std::string notice;  // the second line of the title box and the banner: author or copyright

    // What published crosswords carry beyond letters; each empty or default
    // for issue 6 and every crossword without them.
    //
    // Per square, row by row (width * height entries, or empty: none): a
    // square's whole answer where it is not one letter A to Z, upper-case
    // ("HEART", "1", "&"): a rebus square. Its char in `squares` is then the
    // answer's first character when that is a letter, else '*'.
    std::vector<std::string> rebus;
    // Per square, row by row (width * height entries, or empty: none): the
    // SquareMark bits of grid_entries.hpp (circle, shade, the bars).
    std::vector<std::uint8_t> marks;
    // False when the file came without its solution: every white square of
    // `squares` is then 'A' and `rebus` is empty; the game plays without
    // judging letters and the solution view says the solution is missing.
    bool hasSolution = true;
};

// What keeps the game from playing `content`, in a few words; nothing when it can.
std::optional<std::string> issueProblem(const IssueContent& content);

// issueProblem's first check: a grid of `width` by `height` squares outside
// 1 to maxGridSize each way, in its words; nothing when the size plays.
std::optional<std::string> gridSizeProblem(int width, int height);

class Issue {
public:
    // Throws std::invalid_argument with issueProblem's words when `content` cannot be played.
    explicit Issue(IssueContent content);

    const IssueContent& content() const { return content_; }
    const IssueTables& tables() const { return tables_; }
    // The issue built into the program, issue 6.
    bool builtIn() const { return builtIn_; }
    // Issue 6 itself, or a crossword with its grid, solution and clues (one
    // that came from issue 6's export): the title screen, the header and the
    // banner then show issue 6's texts.
    bool isIssueSix() const { return issueSix_; }
    // The whole answer of a cell: its rebus, else its letter.
    std::string answer(int cell) const;
    // Whether a cell's answer is other than one letter A to Z: a rebus square.
    bool isRebus(int cell) const;
    // Whether any square is a rebus square.
    bool hasRebus() const { return hasRebus_; }
    // Whether the board has issue 6's black squares (see hasBuiltInPattern).
    bool hasIssueSixPattern() const { return sixPattern_; }
    // The texts the title screen, the header and the banner show.
    const IssueContent& shownTexts() const;
    // issueKey of the content, hashed once when first asked for (the progress
    // file's name is asked for several times as a game starts).
    const std::string& key() const;

private:
    friend const Issue& builtInIssue();
    // The tables and flags of any content, without the comparison with issue 6.
    struct BuiltIn {};
    Issue(IssueContent content, BuiltIn);

    IssueContent content_;
    IssueTables tables_;
    bool builtIn_ = false;
    bool issueSix_ = false;
    bool sixPattern_ = false;
    bool hasRebus_ = false;
    mutable std::string key_;  // empty until key() is first asked for
};

// The built-in issue 6, the one the game plays unless it is given another.
const Issue& builtInIssue();

// A stable name of an issue's content: equal contents, equal keys, and
// different contents different keys (32 hexadecimal digits, 128 bits of the
// SHA-256 of every field). Its progress file is named after it.
std::string issueKey(const IssueContent& content);
// The 16 hexadecimal digits the earlier program named the progress file
// after (a 64-bit FNV-1a of the fields before rebus squares and marks), to
// find and take over a file it saved.
std::string formerIssueKey(const IssueContent& content);

}  // namespace kwirl
