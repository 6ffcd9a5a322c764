// The play screen's fixed picture: the top band with the small logo and the
// header lines, and the empty board with its frame, grid, black squares and
// clue numbers.
#include <array>
#include <string>
#include <string_view>

#include "flow/game.hpp"
#include "play/board_layout.hpp"
#include "play/builtin_issue.hpp"
#include "render/code_page.hpp"
#include "render/glyphs.hpp"
#include "render/issue_texts.hpp"
#include "render/logo.hpp"
#include "render/small_glyphs.hpp"

namespace kwirl {

namespace {

// One row of clue numbers: its start point in the play window and its items,
// a digit standing for that digit's glyph and a "br" item for a blank move.
struct NumberRow {
    int x, y;
    std::string_view items;
};

constexpr std::array<NumberRow, gridSize> numberRows = {{
    {62, 25, "1 br20 2 br18 3 br19 4 br42 5 br20 6 br19 7 br18 8"},
    {38, 48, "9 br138 1 0 br87 1 1"},
    {14, 72, "1 2 br158 1 3 br111 1 4"},
    {14, 96, "1 5 br86 1 6 br39 1 7 br87 1 8"},
    {14, 120, "1 9 br230 2 0"},
    {14, 144, "2 1 br62 2 2 br38 2 3 br38 2 4 br37 2 5"},
    {85, 168, "2 6"},
    {14, 192, "2 7 br14 2 8 br13 2 9 br62 3 0 br86 3 1 br15 3 2 br14 3 3 br14 3 4"},
    {14, 217, "3 5 br229 3 6"},
    {14, 241, "3 7 br85 3 8 br14 3 9 br38 4 0 br13 4 1 br37 4 2"},
    {13, 265, "4 3 br60 4 4 br84 4 5 br36 4 6"},
    {36, 289, "4 7 br133 4 8"},
    {60, 313, "4 9 br110 5 0"},
}};

// Start point of the clue number in a cell of each board row: 24 x (row - 1)
// + 25 for rows 1 and 9 to 13, + 24 for rows 2 to 8, so that one pixel row
// stays free under the cell's top line; three units right of the cell's
// left line.
constexpr int numberY(int row) { return 24 * (row - 1) + (row == 1 || row >= 9 ? 25 : 24); }
constexpr int numberX(int column) { return 11 + 24 * (column - 1) + 3; }

}  // namespace

void Game::fillDigitGlyphs() {
    // Added (behaviour 100): below 19 units a square takes digits three units wide and five high.
    const bool small = layout_.pitch < largeGlyphPitch;
    auto glyph = [&](int d) {
        const auto i = static_cast<std::size_t>(d);
        return small ? pictureGlyph(tinyDigitPictures[i], true) : std::string(digitGlyphStrings[i]);
    };
    for (int d = 1; d <= 9; ++d) digitGlyphs(d) = glyph(d);
    digitGlyphs(10) = glyph(0);
    // The smaller digits are drawn at a unit a pixel, so each is set as its
    // picture's pixels (a 21x21 board's first frame draws over two hundred).
    preparedDigits.clear();
    if (small && glyphScale() == 4)
        for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0})
            preparedDigits.push_back(preparedPicture(tinyDigitPictures[static_cast<std::size_t>(d)], true));
}

void Game::drawCellNumber(int cell) {
    const IssueTables& t = tables();
    const int number = t.number[static_cast<std::size_t>(cell)];
    if (number == 0) return;
    const std::string digits = std::to_string(number);
    const int row = t.row[static_cast<std::size_t>(cell)];
    const int column = t.column[static_cast<std::size_t>(cell)];
    if (!t.large()) {
        screen().point(at(numberX(column), numberY(row)));
    } else {
        // Two units right of the line and its top two below it; a number
        // of three digits wider than the rest of the square starts a unit
        // further left.
        const int p = layout_.pitch;
        const int height = p < largeGlyphPitch ? 4 : 6;
        const int width = p < largeGlyphPitch ? 4 * static_cast<int>(digits.size()) : 0;
        const int x = layout_.lineLeftOf(column) + (width > p - 2 ? 1 : 2);
        screen().point(at(x, layout_.lineAbove(row) + 2 + height));
    }
    // The digits in colour 0, as their prepared pixels while the screen lets
    // them be, the rest as their strings.
    auto index = [](char digit) { return digit == '0' ? 10 : digit - '0'; };
    std::size_t drawn = 0;
    if (!preparedDigits.empty())
        while (drawn < digits.size() &&
               drawPreparedGlyph(screen(), preparedDigits[static_cast<std::size_t>(index(digits[drawn]) - 1)], 0))
            ++drawn;
    if (drawn == digits.size()) return;
    std::string commands = "c0";
    for (std::size_t i = drawn; i < digits.size(); ++i) commands += digitGlyphs(index(digits[i]));
    if (glyphScale() == 0)
        draw(commands);
    else
        drawAtScale(glyphScale(), commands);
}

void Game::drawCellMarks(int cell) {
    const IssueTables& t = tables();
    if (cell < 1 || cell > t.cellCount) return;
    if (!(t.marks[static_cast<std::size_t>(cell)] & markCircle)) return;
    // Added (behaviour 102): a circled square's circle, an octagon of strokes in dark grey, under the bar.
    const int p = layout_.pitch;
    const int lx = layout_.lineLeftOf(t.column[static_cast<std::size_t>(cell)]);
    const int ly = layout_.lineAbove(t.row[static_cast<std::size_t>(cell)]);
    const int width = p - 2;
    const int height = t.large() ? p - 4 : 18;
    const int corner = width * 3 / 10;
    const std::string across = std::to_string(width - 2 * corner);
    const std::string down = std::to_string(height - 2 * corner);
    const std::string diagonal = std::to_string(corner);
    screen().point(at(lx + 1 + corner, ly + 1), paperOf(cell));
    drawAtScale(4, "c8r" + across + "f" + diagonal + "d" + down + "g" + diagonal + "l" + across + "h" + diagonal + "u" +
                       down + "e" + diagonal);
    drawCellNumber(cell);
}

void Game::drawLargeGrid() {
    Screen& s = screen();
    const BoardLayout& b = layout_;
    s.point(at(b.x0, b.y0));
    s.line(std::nullopt, at(b.right() + 1, b.bottom() + 1), 0, LineKind::box);
    s.point(at(b.x0 + 1, b.y0 + 1));
    s.line(std::nullopt, at(b.right(), b.bottom()), 0, LineKind::box);
    for (int c = 2; c <= b.columns; ++c) s.line(at(b.lineLeftOf(c), b.y0 + 1), at(b.lineLeftOf(c), b.bottom()), 0);
    for (int r = 2; r <= b.rows; ++r) s.line(at(b.x0 + 1, b.lineAbove(r)), at(b.right(), b.lineAbove(r)), 0);
}

void Game::drawSquareMarks() {
    Screen& s = screen();
    const IssueTables& t = tables();
    const BoardLayout& b = layout_;
    // Added (behaviour 103): a bar is a grid line drawn three units thick.
    for (int cell = 1; cell <= t.cellCount; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        const int lx = b.lineLeftOf(t.column[i]);
        const int ly = b.lineAbove(t.row[i]);
        if ((t.marks[i] & barRight) && t.column[i] < t.left + t.width)
            for (int x = lx + b.pitch - 1; x <= lx + b.pitch + 1; ++x) s.line(at(x, ly), at(x, ly + b.pitch), 0);
        if ((t.marks[i] & barBelow) && t.row[i] < t.top + t.height)
            for (int y = ly + b.pitch - 1; y <= ly + b.pitch + 1; ++y) s.line(at(lx, y), at(lx + b.pitch, y), 0);
    }
    for (int cell = 1; cell <= t.cellCount; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        if (t.marks[i] & markShade)
            s.floodFill(at(b.lineLeftOf(t.column[i]) + 3, b.lineAbove(t.row[i]) + 3), shadeColour, 0);
    }
}

void Game::drawBoard() {
    Screen& s = screen();

    // 1-4: the top band, its small logo and the blue bar.
    s.setViewport(0, 0, 639, 55, 15);
    s.setWindow(0, 0, 639, 479);
    s.point(at(smallLogo[0].x, smallLogo[0].y));
    draw("s8");
    draw(smallLogo[0].commands);
    draw("s6");
    for (std::size_t i = 1; i < smallLogo.size(); ++i) {
        s.point(at(smallLogo[i].x, smallLogo[i].y), 15);
        draw(smallLogo[i].commands);
    }
    s.line(at(80, 380), at(248, 472), 1, LineKind::box);
    s.floodFill(at(98, 400), 1, 1);

    // 5-6: the header lines.
    s.windowOff();
    s.setColour(2);
    s.locate(2, 42);
    s.print("  The VELTROSIA Crossword    ", true);
    s.locate(3, 42);
    s.print(headerIssueLine(codePage437(issue().shownTexts().label), codePage437(issue().shownTexts().date)), false);
    s.setColour(0);

    // 7-10: the play area, the double frame and the grid lines.
    s.setViewport(0, 59, 639, 479, 7);
    s.setWindow(0, 0, 639, 479);
    if (tables().large()) {
        drawLargeGrid();
    } else {
        s.point(at(11, 15));
        s.line(std::nullopt, at(324, 328), 0, LineKind::box);
        s.point(at(12, 16));
        s.line(std::nullopt, at(323, 327), 0, LineKind::box);
        for (int x = 35; x <= 299; x += 24) {
            s.point(at(x, 16));
            s.line(std::nullopt, at(x, 327));
        }
        for (int y = 39; y <= 327; y += 24) {
            s.point(at(12, y));
            s.line(std::nullopt, at(323, y));
        }
    }

    // 11: the black squares, in reading order.
    const BoardLayout& b = layout_;
    const int inset = tables().large() ? 2 : 3;
    for (int r = 1; r <= b.rows; ++r)
        for (int c = 1; c <= b.columns; ++c)
            if (tables().isBlack(r, c)) s.floodFill(at(b.lineLeftOf(c) + inset, b.lineAbove(r) + inset), 0, 0);
    drawSquareMarks();

    // 12-13: the clue numbers.
    fillDigitGlyphs();
    s.setColour(7);
    if (!issue().hasIssueSixPattern()) {
        // Another grid: one string per numbered cell, in reading order, and
        // the circles with them.
        for (int cell = 1; cell <= tables().cellCount; ++cell) {
            drawCellNumber(cell);
            drawCellMarks(cell);
        }
        return;
    }
    for (const NumberRow& row : numberRows) {
        std::string commands = "c0";
        std::string_view items = row.items;
        while (!items.empty()) {
            const auto space = items.find(' ');
            const std::string_view item = items.substr(0, space);
            items = space == std::string_view::npos ? std::string_view{} : items.substr(space + 1);
            if (item.size() == 1)
                commands += digitGlyphs(item[0] == '0' ? 10 : item[0] - '0');
            else
                commands += item;
        }
        s.point(at(row.x, row.y));
        draw(commands);
    }
}

}  // namespace kwirl
