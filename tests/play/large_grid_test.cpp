// Grids of every size up to 25 by 25 on the board: where the squares lie,
// the characters measured as drawn at every square size and every row, the
// pictures of the play screen and of the solution view against the grid's
// pattern, clicks, typing and the report.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "play/board_layout.hpp"
#include "play/issue.hpp"
#include "support/sample_issues.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::TempDir;

TEST(BoardLayout, SquaresAsLargeAsTheFrameAllows) {
    struct Case {
        int width, height;
        int pitch, x0, y0;
    };
    // The frame holds 312 units each way from 11 across and 15 down; the
    // squares' size is 312 over the longer side, the grid in the middle.
    const Case cases[] = {
        {13, 13, 24, 11, 15}, {7, 5, 24, 11, 15},   {13, 7, 24, 11, 15},  {14, 14, 22, 13, 17},
        {15, 15, 20, 17, 21}, {15, 16, 19, 24, 19}, {16, 15, 19, 15, 28}, {17, 21, 14, 48, 24},
        {21, 21, 14, 20, 24}, {23, 23, 13, 17, 21}, {21, 25, 12, 41, 21}, {25, 25, 12, 17, 21},
    };
    for (const Case& c : cases) {
        const IssueContent content = test::patternIssue(c.width, c.height);
        const BoardLayout layout = boardLayout(makeIssueTables(c.width, c.height, content.squares));
        const std::string shape = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(layout.pitch, c.pitch) << shape;
        EXPECT_EQ(layout.x0, c.x0) << shape;
        EXPECT_EQ(layout.y0, c.y0) << shape;
        const bool large = c.width > 13 || c.height > 13;
        EXPECT_EQ(layout.columns, large ? c.width : 13) << shape;
        EXPECT_EQ(layout.rows, large ? c.height : 13) << shape;
        EXPECT_LE(layout.right(), 323) << shape;
        EXPECT_LE(layout.bottom(), 327) << shape;
    }
}

// The square sizes the game draws: issue 6's 24 and one for each longer side from 14 to 25.
std::vector<int> gridSides() {
    std::vector<int> sides = {13};
    for (int n = 14; n <= 25; ++n)
        if (pitchFor(n) != pitchFor(n - 1)) sides.push_back(n);
    return sides;
}

TEST(BoardLayout, EverySquareSizeIsMeasured) {
    std::vector<int> pitches;
    for (int n : gridSides()) pitches.push_back(pitchFor(n));
    EXPECT_EQ(pitches, (std::vector<int>{24, 22, 20, 19, 18, 17, 16, 15, 14, 13, 12}));
}

// An all-white grid of n by n squares, so that every row of the board holds a square.
IssueContent whiteIssue(int n) {
    IssueContent c;
    c.width = n;
    c.height = n;
    c.squares.assign(static_cast<std::size_t>(n * n), 'E');
    const IssueTables t = makeIssueTables(n, n, c.squares);
    for (int i = 1; i <= t.acrossCount; ++i) c.acrossClues.push_back("Across");
    for (int i = 1; i <= t.downCount; ++i) c.downClues.push_back("Down");
    return c;
}

using Picture = std::set<std::pair<int, int>>;

// The pixels of `colour` in the screen rectangle, relative to its corner.
Picture pixelsIn(const Screen& s, int x1, int y1, int x2, int y2, int colour) {
    Picture out;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (s.pixel(x, y) == colour) out.insert({x - x1, y - y1});
    return out;
}

// Every letter and digit drawn into a square of each row of the board, at
// every square size: the 26 letters are 26 different pictures, so are the
// 10 digits, and each lies inside its square's interior, on no pixel of the
// grid lines around it (a row of pixels can show two units: the lines'
// rows are those of their units).
TEST(BoardGlyphs, LettersAndDigitsAreDistinctAndInsideTheirSquaresAtEverySizeAndRow) {
    for (int n : gridSides()) {
        const Issue issue(whiteIssue(n));
        TempDir dir;
        GameRun run(test::leaveTitle, dir.path(), issue);
        Game& game = run.game();
        Screen& s = game.screen();
        const BoardLayout& b = game.layout();
        const int column = 2;
        for (int row = 1; row <= b.rows; ++row) {
            const std::string where = "side " + std::to_string(n) + " row " + std::to_string(row);
            const int lx = b.lineLeftOf(column), ly = b.lineAbove(row);
            // The square's interior in pixels: between its lines' pixel columns and rows.
            const int left = lx + 1, right = lx + b.pitch - 1;
            const int top = playAreaPixelRow(ly) + 1, bottom = playAreaPixelRow(ly + b.pitch) - 1;
            game.currentCell = static_cast<std::int16_t>(game.tables().cellOf(row, column + game.tables().left));
            game.setCursorPosition();
            auto blank = [&] {
                s.setViewport(0, 59, 639, 479, 7);
                s.setWindow(0, 0, 639, 479);
                s.line(at(left, ly + 1), at(right, ly + b.pitch - 1), 7, LineKind::filledBox);
            };
            std::map<Picture, char> seen;
            auto measure = [&](char name, int colour) {
                const Picture inside = pixelsIn(s, left, top, right, bottom, colour);
                const Picture around = pixelsIn(s, left - 3, top - 3, right + 3, bottom + 3, colour);
                EXPECT_FALSE(inside.empty()) << where << " " << name;
                EXPECT_EQ(inside.size(), around.size()) << where << " " << name << " leaves its square" << [&] {
                    std::string out;
                    for (auto [x, y] : around)
                        if (!inside.count({x - 3, y - 3}))
                            out += " " + std::to_string(x - 3) + "," + std::to_string(y - 3);
                    return out + " in " + std::to_string(right - left) + "x" + std::to_string(bottom - top);
                }();
                const auto [other, added] = seen.emplace(inside, name);
                EXPECT_TRUE(added) << where << ": " << name << " looks like " << other->second;
            };
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                blank();
                s.point(game.letterPoint(), 7);
                game.letterColour = 1;
                game.letterToDraw = std::string(1, letter);
                game.drawLetter();
                measure(letter, 1);
            }
            seen.clear();
            for (int d = 0; d <= 9; ++d) {
                blank();
                // The number of a square, drawn in cyan to tell it from the lines.
                s.point(at(lx + 2, ly + 2 + (b.pitch < largeGlyphPitch ? 4 : 6)));
                if (b.pitch == 24) s.point(at(lx + 3, ly + 10));
                game.draw("c3" + game.digitGlyphs(d == 0 ? 10 : d));
                measure(static_cast<char>('0' + d), 3);
            }
        }
    }
}

// Typing every square's answer, in reading order: the keys of a script
// that walks the grid with the right arrow key (which wraps within a row)
// and the down key at a row's end.
std::string typeAll(const Issue& issue) {
    const IssueTables& t = issue.tables();
    std::string keys;
    for (int cell = 1; cell <= t.cellCount; ++cell) {
        const std::string answer = issue.answer(cell);
        keys += answer.size() == 1 ? answer : "{ins}" + answer + "{enter}";
        const bool rowEnd =
            cell == t.cellCount || t.row[static_cast<std::size_t>(cell) + 1] != t.row[static_cast<std::size_t>(cell)];
        keys += rowEnd ? "{right}{down}" : "{right}";
    }
    return keys;
}

// The grids of the shapes nobody planned, played whole: the play screen
// shows each square as its pattern says (black, grey with its number or
// without), typing every answer fills every cell, the solution view shows
// the solution in red in the squares, and a click lands on its square.
TEST(LargeGrid, PlaysWholeAtEverySize) {
    for (auto [w, h] : {std::pair{15, 15}, {15, 16}, {21, 21}, {23, 23}, {25, 25}, {21, 25}, {13, 7}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        const Issue issue(test::patternIssue(w, h));
        const IssueTables& t = issue.tables();
        TempDir dir;
        GameRun run(std::string(test::leaveTitle) + typeAll(issue), dir.path(), issue);
        const BoardLayout& b = run.game().layout();
        for (int r = 1; r <= b.rows; ++r)
            for (int c = 1; c <= b.columns; ++c) {
                // The square's middle, and the top-left of its interior where the number stands.
                const int x = b.lineLeftOf(c) + b.pitch / 2 + 1;
                const int y = playAreaPixelRow(b.lineAbove(r) + b.pitch / 2 + 1);
                const int cell = t.cellOf(r, c);
                if (cell == 0) {
                    EXPECT_EQ(run.pixel(x, y), 0) << shape << " black square " << r << "," << c;
                    continue;
                }
                EXPECT_EQ(run.game().cellLetters(cell), issue.answer(cell)) << shape << " cell " << cell;
                bool number = false;
                for (int dy = 2; dy <= 6; ++dy)
                    for (int dx = 2; dx <= 4; ++dx)
                        number = number || run.pixel(b.lineLeftOf(c) + dx, playAreaPixelRow(b.lineAbove(r) + dy)) == 0;
                EXPECT_EQ(number, t.number[static_cast<std::size_t>(cell)] != 0)
                    << shape << " number of " << r << "," << c;
                int blue = 0;
                for (int dy = 2; dy < b.pitch - 3; ++dy)
                    for (int dx = 1; dx < b.pitch; ++dx)
                        blue += run.pixel(b.lineLeftOf(c) + dx, playAreaPixelRow(b.lineAbove(r) + dy)) == 1;
                EXPECT_GT(blue, 4) << shape << " letter of " << r << "," << c;
            }
        // The solution view of a large grid: every white square holds red (a
        // grid of up to 13 by 13 has it in the side panel, as issue 6).
        TempDir again;
        GameRun solved(std::string(test::leaveTitle) + "\\", again.path(), issue);
        for (int cell = 1; t.large() && cell <= t.cellCount; ++cell) {
            const auto i = static_cast<std::size_t>(cell);
            int red = 0;
            for (int dy = 2; dy < b.pitch - 3; ++dy)
                for (int dx = 1; dx < b.pitch; ++dx)
                    red +=
                        solved.pixel(b.lineLeftOf(t.column[i]) + dx, playAreaPixelRow(b.lineAbove(t.row[i]) + dy)) == 4;
            EXPECT_GT(red, 4) << shape << " solution in cell " << cell;
        }
        // A click in the last square's middle takes the cursor there.
        const int last = t.cellCount;
        const auto li = static_cast<std::size_t>(last);
        const int cx = b.lineLeftOf(t.column[li]) + b.pitch / 2;
        const int cy = playAreaPixelRow(b.lineAbove(t.row[li]) + b.pitch / 2);
        TempDir clicked;
        GameRun click(std::string(test::leaveTitle) + "{click:" + std::to_string(cx) + "," + std::to_string(cy) + "}",
                      clicked.path(), issue);
        EXPECT_EQ(click.game().currentCell, last) << shape;
        // On a grid line or on either line of the frame, nothing; just inside the frame, the first column.
        EXPECT_EQ(squareAtPixel(b, b.lineLeftOf(t.column[li]), cy).row, 0) << shape;
        EXPECT_EQ(squareAtPixel(b, b.x0, cy).row, 0) << shape;
        EXPECT_EQ(squareAtPixel(b, b.x0 + 1, cy).row, 0) << shape;
        EXPECT_EQ(squareAtPixel(b, b.x0 + 2, cy).column, 1) << shape;
        EXPECT_EQ(squareAtPixel(b, b.right(), cy).row, 0) << shape;
        EXPECT_EQ(squareAtPixel(b, b.right() - 1, cy).column, b.columns) << shape;
        EXPECT_EQ(squareAtPixel(b, cx, cy).row, t.row[li]) << shape;
        EXPECT_EQ(squareAtPixel(b, cx, cy).column, t.column[li]) << shape;
    }
}

}  // namespace
}  // namespace kwirl

namespace kwirl {
namespace {

// The number of pixels of `colour` inside board square (row, column).
int colourInSquare(const GameRun& run, const BoardLayout& b, int row, int column, int colour) {
    int count = 0;
    for (int y = playAreaPixelRow(b.lineAbove(row)) + 1; y < playAreaPixelRow(b.lineAbove(row) + b.pitch); ++y)
        for (int x = b.lineLeftOf(column) + 1; x < b.lineLeftOf(column) + b.pitch; ++x)
            count += run.pixel(x, y) == colour;
    return count;
}

// Circles in dark grey and shaded squares in white, on issue 6's board and
// on a large one; a letter typed and erased there leaves them as they were.
TEST(SquareMarks, CirclesAndShadingStayThroughTypingAndErasing) {
    for (int side : {7, 15, 25}) {
        IssueContent c = test::patternIssue(side, side);
        c.marks.assign(c.squares.size(), 0);
        c.marks[0] = markCircle;  // cell 1
        c.marks[1] = markShade;   // cell 2
        const Issue issue(c);
        const IssueTables& t = issue.tables();
        TempDir dir;
        GameRun plain(test::leaveTitle, dir.path(), issue);
        const BoardLayout& b = plain.game().layout();
        const int r = t.row[1], c1 = t.column[1], c2 = t.column[2];
        const std::string where = "side " + std::to_string(side);
        const int circle = colourInSquare(plain, b, r, c1, 8);
        EXPECT_GT(circle, 2 * b.pitch - 8) << where;
        EXPECT_EQ(colourInSquare(plain, b, r, c2, 7), 0) << where;  // the shaded square has no grey
        EXPECT_GT(colourInSquare(plain, b, r, c2, shadeColour), b.pitch * b.pitch / 2) << where;
        EXPECT_EQ(colourInSquare(plain, b, r + 1, c1, 8), 0) << where;
        // "Q" typed and erased in both squares, the cursor moved away.
        TempDir again;
        GameRun typed(std::string(test::leaveTitle) + "Q {right}Q {right}", again.path(), issue);
        EXPECT_EQ(colourInSquare(typed, b, r, c1, 8), circle) << where;
        EXPECT_EQ(colourInSquare(typed, b, r, c2, 7), 0) << where;
        EXPECT_EQ(colourInSquare(typed, b, r, c2, 1), 0) << where;
        EXPECT_EQ(colourInSquare(typed, b, r, c1, 1), 0) << where;
    }
}

// A bar is a grid line three pixels thick: right of the second square of a
// 12 by 12 grid and under the third, on the board's lines.
TEST(SquareMarks, BarsAreThickGridLines) {
    for (int side : {12, 21}) {
        IssueContent c = test::patternIssue(side, side);
        c.marks.assign(c.squares.size(), 0);
        c.marks[1] = barRight;
        c.marks[2] = barBelow;
        const IssueTables t0 = makeIssueTables(side, side, c.squares, c.marks);
        c.acrossClues.assign(static_cast<std::size_t>(t0.acrossCount), "Across");
        c.downClues.assign(static_cast<std::size_t>(t0.downCount), "Down");
        const Issue issue(c);
        const IssueTables& t = issue.tables();
        TempDir dir;
        GameRun run(test::leaveTitle, dir.path(), issue);
        const BoardLayout& b = run.game().layout();
        const std::string where = "side " + std::to_string(side);
        const int row = t.row[2];
        const int middle = playAreaPixelRow(b.lineAbove(row) + b.pitch / 2);
        const int line = b.lineLeftOf(t.column[3]);  // between the second and the third square
        for (int x = line - 1; x <= line + 1; ++x) EXPECT_EQ(run.pixel(x, middle), 0) << where << " x " << x;
        EXPECT_EQ(run.pixel(line - 2, middle), 7) << where;
        // The next line along has no bar.
        const int next = b.lineLeftOf(t.column[4]);
        EXPECT_EQ(run.pixel(next - 1, middle), 7) << where;
        EXPECT_EQ(run.pixel(next + 1, middle), 7) << where;
        // Under the third square.
        const int x = b.lineLeftOf(t.column[3]) + b.pitch / 2;
        const int below = b.lineAbove(row + 1);
        for (int u = below - 1; u <= below + 1; ++u) EXPECT_EQ(run.pixel(x, playAreaPixelRow(u)), 0) << where;
        // The numbering follows the bar: 1 Across ends after two squares.
        EXPECT_EQ(t.acrossLength[1], 2) << where;
    }
}

// The board a larger grid's solution view is closed on is the board that
// never showed it, pixel for pixel, and the keys after it act on it as on
// that board: letters typed over clue numbers and erased (which greys the
// number's pixels under the letter), circles, shading, a rebus entry, and
// with the aids the active word, pencil, a struck wrong letter and a
// revealed one; square and not, even sides.
TEST(LargeGrid, TheSolutionViewClosesOnTheBoardAsItWas) {
    struct Case {
        int width, height;
        bool aids;
        std::string before, after;
    };
    const Case cases[] = {
        {25, 25, true, "{F3}QR{F4}ST{F4}U{F6}V{Shift+F6}{Down}{Down}W {Right}X", "{Left}{Left}Y{Down}"},
        {21, 25, false, "AB{Right}C {Down}D{Right}{ins}XYZ{enter}", "{Up}E{Right}"},
        {24, 16, true, "{F3}{F4}KL{F4}M{F7}{Tab}N", "[O"},
        {16, 24, false, "{Down}{Down}G{Right}H ", "{Right}I"},
    };
    for (const Case& k : cases) {
        const std::string shape = std::to_string(k.width) + "x" + std::to_string(k.height);
        IssueContent c = test::patternIssue(k.width, k.height);
        c.marks.assign(c.squares.size(), 0);
        c.marks[0] = markCircle;                                  // cell 1, its number under the letters typed
        c.marks[1] = markShade;                                   // cell 2
        c.marks[static_cast<std::size_t>(k.width)] = markCircle;  // the first square of the second row
        c.rebus.assign(c.squares.size(), "");
        c.rebus[4] = "XYZ";  // the square right of the first black one
        c.squares[4] = 'X';
        const Issue issue(c);
        TempDir neverDir, shownDir;
        GameRun never(std::string(test::leaveTitle) + k.before + k.after, neverDir.path(), issue);
        GameRun shown(std::string(test::leaveTitle) + k.before + "\\ " + k.after, shownDir.path(), issue);
        ASSERT_FALSE(shown.result.ended) << shape;
        EXPECT_EQ(shown.game().aidsOn, k.aids ? 1 : 0) << shape;
        EXPECT_TRUE(test::snapshot(shown.screen()) == test::snapshot(never.screen())) << shape;
        EXPECT_EQ(shown.game().currentCell, never.game().currentCell) << shape;
        EXPECT_EQ(shown.game().cellMarks, never.game().cellMarks) << shape;
        for (int cell = 1; cell <= issue.tables().cellCount; ++cell)
            EXPECT_EQ(shown.game().cellLetters(cell), never.game().cellLetters(cell)) << shape << " cell " << cell;
    }
}

// A crossword without its solution plays, and its solution view says so.
TEST(NoSolution, PlaysAndTheSolutionViewSaysItCameWithoutOne) {
    for (int side : {5, 15}) {
        IssueContent c = test::patternIssue(side, side);
        for (char& square : c.squares)
            if (square != '#') square = 'A';
        c.hasSolution = false;
        const Issue issue(c);
        TempDir dir;
        GameRun run(std::string(test::leaveTitle) + "QZ{right}\\", dir.path(), issue);
        EXPECT_EQ(run.game().cellLetters(1), "Z") << side;
        EXPECT_TRUE(test::textAt(run.screen(), 8, 52, "  This crossword came", 14)) << side;
        EXPECT_TRUE(test::textAt(run.screen(), 9, 52, "  without its solution:", 14)) << side;
        EXPECT_TRUE(test::textAt(run.screen(), 10, 52, "  there is none to show.", 14)) << side;
        // No red anywhere on the board: nothing is shown as the solution.
        const BoardLayout& b = run.game().layout();
        int red = 0;
        for (int r = 1; r <= b.rows; ++r)
            for (int col = 1; col <= b.columns; ++col) red += colourInSquare(run, b, r, col, 4);
        EXPECT_LT(red, 2 * b.pitch) << side;  // the cursor bar only
    }
}

}  // namespace
}  // namespace kwirl
