#pragma once
// An issue of the crossword: its grid of up to 13 by 13 squares, the
// solution, the clues and the texts of the title screen, and every table
// that follows from its block pattern (cell numbers, clue numbering, the
// cells' places on the board, the four movement tables).
//
// How a maker (a file reader) fills one:
//   IssueContent content;
//   content.width = 5; content.height = 5;      // 1..13 each
//   content.squares = "#ABC#" "DEFGH" ...;      // row by row, width per row:
//                                               // '#' black, 'A'-'Z' the solution
//   content.acrossClues = {...};                // one per Across entry, in
//   content.downClues = {...};                  // clue-number order
//   content.label / date / title / notice = ...;  // UTF-8, cut to fit when shown
//   if (auto problem = issueProblem(content)) refuse(*problem);
//   Issue issue(std::move(content));
// issueProblem names the first thing the game cannot play: a size outside
// 1..13, a squares string of the wrong length, a square that is neither '#'
// nor 'A'-'Z', a grid without an Across or a Down entry, more than 99 clue
// numbers, clue lists whose lengths differ from the entries the numbering
// gives (the reader matches its own clue numbers against the acrossNumbers
// and downNumbers of makeIssueTables before it fills the lists), or a clue
// too long for the side panel to show whole (about 300 characters). Texts
// may hold any UTF-8; the game draws what the code page 437 glyphs have and
// "?" for the rest.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "play/grid_entries.hpp"

namespace kwirl {

// The board always has 13 by 13 squares; a smaller puzzle sits in its middle
// and the squares around it are black.
inline constexpr int boardSize = 13;
inline constexpr int maxCellCount = boardSize * boardSize;
// A row of 13 squares holds at most four entries ("..#..#..#..#.").
inline constexpr int maxClueCount = (boardSize + 1) / 3 * boardSize;
// The clue panel prints a clue number in two columns.
inline constexpr int maxClueNumber = 99;

// Everything that follows from the block pattern; rows and columns are the
// board's (1..13), cells and clue indexes count from 1.
struct IssueTables {
    int width = 0, height = 0;
    int top = 0, left = 0;  // board rows above and board columns left of the puzzle
    int cellCount = 0, acrossCount = 0, downCount = 0, numberCount = 0;
    std::array<std::uint8_t, maxCellCount + 1> row{}, column{};                   // by cell
    std::array<char, maxCellCount + 1> solution{};                                // by cell, 'A'-'Z'
    std::array<std::uint8_t, maxCellCount + 1> number{};                          // by cell, 0: none
    std::array<std::array<std::uint8_t, boardSize + 2>, boardSize + 2> cellAt{};  // 0: black
    std::array<std::uint8_t, maxClueCount + 1> acrossNumbers{}, downNumbers{};    // by clue index
    std::array<std::uint8_t, maxClueCount + 1> acrossFirstCell{}, downFirstCell{};
    std::array<std::uint8_t, maxClueCount + 1> acrossLength{}, downLength{};
    std::array<std::uint8_t, maxCellCount + 1> up{}, down{}, right{}, left_{};  // move targets by cell

    constexpr bool isBlack(int boardRow, int boardColumn) const {
        return cellAt[static_cast<std::size_t>(boardRow)][static_cast<std::size_t>(boardColumn)] == 0;
    }
    constexpr int cellOf(int boardRow, int boardColumn) const {
        return cellAt[static_cast<std::size_t>(boardRow)][static_cast<std::size_t>(boardColumn)];
    }
};

// The tables of a puzzle `width` by `height` whose squares, row by row, are
// '#' for black and a letter for white. The caller has checked the sizes.
constexpr IssueTables makeIssueTables(int width, int height, std::string_view squares) {
    IssueTables t{};
    t.width = width;
    t.height = height;
    t.top = (boardSize - height) / 2;
    t.left = (boardSize - width) / 2;
    auto at = [](int v) { return static_cast<std::size_t>(v); };
    auto small = [](int v) { return static_cast<std::uint8_t>(v); };
    auto white = [&](int r, int c) {  // puzzle coordinates, 1-based
        return r >= 1 && r <= height && c >= 1 && c <= width && squares[at((r - 1) * width + (c - 1))] != '#';
    };
    int cell = 0;
    for (int r = 1; r <= height; ++r)
        for (int c = 1; c <= width; ++c)
            if (white(r, c)) {
                ++cell;
                t.row[at(cell)] = small(t.top + r);
                t.column[at(cell)] = small(t.left + c);
                t.solution[at(cell)] = squares[at((r - 1) * width + (c - 1))];
                t.cellAt[at(t.top + r)][at(t.left + c)] = small(cell);
            }
    t.cellCount = cell;
    // Numbering: a white cell that begins a run of two or more white cells
    // across or down takes the next number, in reading order.
    int number = 0;
    for (int r = 1; r <= height; ++r)
        for (int c = 1; c <= width; ++c) {
            if (!white(r, c)) continue;
            const bool startsAcross = !white(r, c - 1) && white(r, c + 1);
            const bool startsDown = !white(r - 1, c) && white(r + 1, c);
            if (!startsAcross && !startsDown) continue;
            ++number;
            const int first = t.cellAt[at(t.top + r)][at(t.left + c)];
            t.number[at(first)] = small(number > 255 ? 255 : number);
            if (startsAcross && t.acrossCount < maxClueCount) {
                const auto i = at(++t.acrossCount);
                int length = 0;
                while (white(r, c + length)) ++length;
                t.acrossNumbers[i] = small(number > 255 ? 255 : number);
                t.acrossFirstCell[i] = small(first);
                t.acrossLength[i] = small(length);
            }
            if (startsDown && t.downCount < maxClueCount) {
                const auto i = at(++t.downCount);
                int length = 0;
                while (white(r + length, c)) ++length;
                t.downNumbers[i] = small(number > 255 ? 255 : number);
                t.downFirstCell[i] = small(first);
                t.downLength[i] = small(length);
            }
        }
    t.numberCount = number;
    // Moves step over black squares and wrap within the puzzle's rows and columns.
    auto target = [&](int from, int dr, int dc) {
        int r = t.row[at(from)] - t.top;
        int c = t.column[at(from)] - t.left;
        do {
            r += dr;
            c += dc;
            if (r == 0) r = height;
            if (r == height + 1) r = 1;
            if (c == 0) c = width;
            if (c == width + 1) c = 1;
        } while (!white(r, c));
        return small(t.cellAt[at(t.top + r)][at(t.left + c)]);
    };
    for (int from = 1; from <= t.cellCount; ++from) {
        t.up[at(from)] = target(from, -1, 0);
        t.down[at(from)] = target(from, 1, 0);
        t.right[at(from)] = target(from, 0, 1);
        t.left_[at(from)] = target(from, 0, -1);
    }
    return t;
}

// The solution view's text of board row `row` (1..13): a space, then the
// 13 squares, each the solution letter or "0" for a black square, with a
// separator after each but the last, and a space; 27 characters.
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
    // The solution view's 13 rows (solutionRowText), made once.
    const std::array<std::string, boardSize>& solutionRows() const { return solutionRows_; }
    // Whether the board has issue 6's black squares (see hasBuiltInPattern).
    bool hasIssueSixPattern() const { return sixPattern_; }
    // The texts the title screen, the header and the banner show.
    const IssueContent& shownTexts() const;

private:
    friend const Issue& builtInIssue();
    Issue(IssueContent content, const IssueTables& tables);

    IssueContent content_;
    IssueTables tables_;
    bool builtIn_ = false;
    bool issueSix_ = false;
    bool sixPattern_ = false;
    std::array<std::string, boardSize> solutionRows_;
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
