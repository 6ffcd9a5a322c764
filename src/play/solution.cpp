// The solution view: the solution grid shown in the side panel until a key is pressed.
#include <array>
#include <string_view>
#include <vector>

#include "flow/game.hpp"
#include "play/builtin_issue.hpp"

namespace kwirl {

namespace {

// The light-grey shapes that cover the black squares of the printed solution.
// Kept (behaviour 9): they step in pixels, up to two pixels off the ruling, and leave some cells' last row black.
struct Cover {
    bool box;
    int x1, y1, x2, y2;  // anchor of a shape, or the corners of a filled box
    std::string_view commands;
};

constexpr std::array<Cover, 12> covers = {{
    {false, 412, 24, 0, 0, "ta0c7 r31 d15 l16 d15 l15 u30 bf4 p7,7"},
    {true, 508, 24, 523, 75, ""},
    {false, 619, 24, 0, 0, "c7 l31 d15 r16 d15 r15 u30 bg4 p7,7"},
    {false, 460, 77, 0, 0, "c7 d30 r16 d16 r15 u16 r15 u15 l31 u15 l15 bf4 p7,7"},
    {false, 570, 77, 0, 0, "c7 d30 l16 d16 l15 u16 l15 u15 r31 u15 r15 bg4 p7,7"},
    {true, 412, 133, 458, 148, ""},
    {true, 572, 133, 618, 148, ""},
    {false, 460, 170, 0, 0, "c7 d29 r15 u15 r31 u15 l16 u15 l14 d15 l16 bf4 p7,7"},
    {false, 570, 170, 0, 0, "c7 d29 l15 u15 l31 u15 r16 u15 r14 d15 r16 bg4 p7,7"},
    {false, 412, 259, 0, 0, "c7 r31 u15 l16 u15 l15 d30 be4 p7,7"},
    {true, 508, 206, 523, 259, ""},
    {false, 619, 259, 0, 0, "c7 l31 u15 r16 u15 r15 d30 bh4 p7,7"},
}};

constexpr std::array<int, 12> ruleRows = {41, 59, 78, 96, 114, 132, 150, 169, 187, 205, 224, 242};

// The ruling's lines left of each column and above each row, the inner
// frame's for the first and after the last.
constexpr int lineLeftOf(int column) { return column == 1 ? 411 : column == 14 ? 620 : 427 + 16 * (column - 2); }
constexpr int lineAbove(int row) {
    return row == 1 ? 23 : row == 14 ? 261 : ruleRows[static_cast<std::size_t>(row - 2)];
}

// Another grid's black squares are covered square by square, with the
// ruling between two neighbouring black squares.
void coverBlackSquares(Screen& s, const IssueTables& t) {
    auto black = [&](int r, int c) { return r >= 1 && r <= gridSize && c >= 1 && c <= gridSize && t.isBlack(r, c); };
    auto box = [&](int x1, int y1, int x2, int y2) { s.line(at(x1, y1), at(x2, y2), 7, LineKind::filledBox); };
    for (int r = 1; r <= gridSize; ++r)
        for (int c = 1; c <= gridSize; ++c) {
            if (!black(r, c)) continue;
            const int x1 = lineLeftOf(c) + 1, x2 = lineLeftOf(c + 1) - 1;
            const int y1 = lineAbove(r) + 1, y2 = lineAbove(r + 1) - 1;
            box(x1, y1, x2, y2);
            const bool right = black(r, c + 1);
            const bool below = black(r + 1, c);
            if (right) box(x2 + 1, y1, x2 + 1, y2);
            if (below) box(x1, y2 + 1, x2, y2 + 1);
            if (right && below && black(r + 1, c + 1)) box(x2 + 1, y2 + 1, x2 + 1, y2 + 1);
        }
}

}  // namespace

std::string solutionRowText(const IssueTables& t, int row) {
    // The letters at every second place; between two black squares of the
    // first and the last row a "0" too, so that issue 6's corners read "000".
    std::string text = " ";
    for (int c = 1; c <= gridSize; ++c) {
        text += t.isBlack(row, c) ? '0' : t.solution[t.cellOf(row, c)];
        if (c == gridSize) break;
        const bool edgeRow = row == 1 || row == gridSize;
        text += edgeRow && t.isBlack(row, c) && t.isBlack(row, c + 1) ? '0' : ' ';
    }
    return text + ' ';
}

void Game::drawSolutionInSquares() {
    const int cursorCell = currentCell;
    for (int cell = 1; cell <= tables().cellCount; ++cell) {
        currentCell = static_cast<std::int16_t>(cell);
        setCursorPosition();
        screen().point(fillPoint(), 7);
        // The fill stays inside the square's lines.
        const int lx = layout_.lineLeftOf(tables().column[static_cast<std::size_t>(cell)]);
        const int ly = layout_.lineAbove(tables().row[static_cast<std::size_t>(cell)]);
        screen().floodFillInBox(fromPen(0, 0), paperOf(cell), 0, at(lx, ly),
                                at(lx + layout_.pitch, ly + layout_.pitch));
        drawCellMarks(cell);
        screen().point(letterPoint(), 7);
        letterColour = 4;
        letterToDraw = issue().answer(cell);
        drawLetter();
    }
    letterColour = 1;
    currentCell = static_cast<std::int16_t>(cursorCell);
    setCursorPosition();
}

void Game::showSolution() {
    Screen& s = screen();
    s.floodFill(at(392, 40), 2, 4);
    const bool onBoard = tables().large() || !issue().content().hasSolution;
    const bool known = issue().content().hasSolution;
    // What the view says besides the solution, its prompt last.
    std::vector<std::string_view> told;
    KeptPixels board;  // a larger board as it was before its squares showed the solution
    if (onBoard) {
        // Added (behaviour 104): a grid too large for the panel's text grid shows its solution in its own squares, in
        // red; a crossword without a solution says so.
        const std::array<std::string_view, 4> lines =
            known ? std::array<std::string_view, 4>{"  The solution stands in", "  red in the squares of",
                                                    "  the board.", ""}
                  : std::array<std::string_view, 4>{"  This crossword came",
                                                    "  without its solution:", "  there is none to show.", ""};
        s.setColour(14);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            s.locate(static_cast<int>(i) + 8, 52);
            s.print(lines[i], false);
        }
        if (known) {
            board = s.keepPixels(at(layout_.x0, layout_.y0), at(layout_.right() + 1, layout_.bottom() + 1));
            drawSolutionInSquares();
        }
        told = {lines[0], lines[1], lines[2]};
    } else {
        if (!solutionRows) solutionRows.emplace();
        for (int i = 1; i <= gridSize; ++i) (*solutionRows)(i) = solutionRowText(tables(), i);
        for (int i = 1; i <= gridSize; ++i) {
            s.locate(i + 5, 52);
            s.print((*solutionRows)(i), false);
        }

        s.line(at(410, 22), at(621, 262), 4, LineKind::box);
        s.line(at(411, 23), at(620, 261), 4, LineKind::box);
        s.line(at(410, 21), at(621, 21), 4);
        for (int x = 427; x <= 603; x += 16) s.line(at(x, 23), at(x, 261), 4);
        for (int y : ruleRows) s.line(at(411, y), at(620, y), 4);

        if (issue().hasIssueSixPattern()) {
            for (const Cover& cover : covers) {
                if (cover.box) {
                    s.line(at(cover.x1, cover.y1), at(cover.x2, cover.y2), 7, LineKind::filledBox);
                } else {
                    s.point(at(cover.x1, cover.y1), 7);
                    draw(cover.commands);
                }
            }
        } else {
            coverBlackSquares(s, tables());
        }
    }

    s.setColour(4);
    s.locate(20, 56);
    s.print(" Press Any Key.... ", false);
    told.push_back("Press Any Key....");
    events().shown(ShownScreen::solution, told);
    platform().keyboard.waitForKey();
    // Mended (behaviour 117): the board comes back as it was left, the aids' colours, marks and strokes too.
    s.putBack(board);

    for (int i = 15; i >= 1; --i) {
        s.locate(i + 5, 51);
        s.printSpaces(29);
    }
    s.floodFill(at(424, 180), 7, 7);
    drawSidePanel();
    s.setColour(14);
    events().shown(ShownScreen::play, {});
}

}  // namespace kwirl
