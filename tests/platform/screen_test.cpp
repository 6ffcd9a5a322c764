// The display: logical mapping, viewport clipping, flood fill, text cells,
// the text screen and the resets of the drawing state.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/font.hpp"
#include "platform/frame.hpp"
#include "platform/screen.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::PixelSet;
using test::pixelsOf;

// A rectangle with x1 > x2 or y1 > y2 holds no pixels, since the loops that walk it never start.
struct Rect {
    int x1, y1, x2, y2;  // inclusive
};

// Counts over the whole screen, whatever the viewport is; each comparison adds 0 or 1.
std::size_t countOf(const Screen& screen, int colour) {
    std::size_t n = 0;
    for (const std::uint8_t p : screen.pixels()) n += p == colour;
    return n;
}

// The result is a set, so rectangles may share pixels, such as the corners of a box outline,
// without counting them twice.
PixelSet rects(std::initializer_list<Rect> list) {
    PixelSet out;
    for (const Rect& r : list)
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) out.insert({x, y});
    return out;
}

// Each test gets a fresh fixture. The trap is declared before the screen that is built on it, so
// it is constructed first and destroyed last.
class ScreenTest : public ::testing::Test {
protected:
    ErrorTrap errors;
    Screen screen{errors};
};

// --- Logical mapping ---

struct WindowCase {
    // Also becomes the suffix of the test's name, so it must be unique in its table and made of
    // letters and digits only.
    const char* name;
    Rect viewport;
    int windowX2, windowY2;  // window (0, 0)-(windowX2, windowY2)
    int logicalX, logicalY;
    int pixelX, pixelY;  // absolute screen pixel
};
// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class WindowMapping : public ScreenTest, public ::testing::WithParamInterface<WindowCase> {};

// The scale is the viewport's last pixel minus its first over the window's last coordinate, not a
// ratio of pixel counts. For band460 that is 460 x 55 / 479 = 52.8, so row 53; for play15 it is 15
// x 420 / 479 = 13.2, so 13 rows below 59, which is 72.
TEST_P(WindowMapping, RoundsToTheNearestPixelHalvesToEven) {
    const WindowCase& c = GetParam();
    screen.setViewport(c.viewport.x1, c.viewport.y1, c.viewport.x2, c.viewport.y2);
    screen.setWindow(0, 0, c.windowX2, c.windowY2);
    screen.point(at(c.logicalX, c.logicalY), 9);
    // The pen is reported in absolute screen pixels, with the viewport's corner already added.
    EXPECT_EQ(screen.penX(), c.pixelX);
    EXPECT_EQ(screen.penY(), c.pixelY);
    EXPECT_EQ(pixelsOf(screen, 9), (PixelSet{{c.pixelX, c.pixelY}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowMapping,
                         ::testing::Values(
                             // The top band: 56 rows for 480 logical ones.
                             WindowCase{"band460", {0, 0, 639, 55}, 639, 479, 100, 460, 100, 53},
                             WindowCase{"band360", {0, 0, 639, 55}, 639, 479, 100, 360, 100, 41},
                             WindowCase{"band380", {0, 0, 639, 55}, 639, 479, 100, 380, 100, 44},
                             WindowCase{"band472", {0, 0, 639, 55}, 639, 479, 100, 472, 100, 54},
                             WindowCase{"band400", {0, 0, 639, 55}, 639, 479, 100, 400, 100, 46},
                             // The play window: y = 59 + [420y/479], x unchanged.
                             WindowCase{"play15", {0, 59, 639, 479}, 639, 479, 352, 15, 352, 72},
                             WindowCase{"play16", {0, 59, 639, 479}, 639, 479, 352, 16, 352, 73},
                             WindowCase{"play327", {0, 59, 639, 479}, 639, 479, 630, 327, 630, 346},
                             WindowCase{"play328", {0, 59, 639, 479}, 639, 479, 630, 328, 630, 347},
                             // 10/4 = 2.5 goes down to 2, 30/4 = 7.5 up to 8.
                             WindowCase{"halfDown", {20, 30, 30, 40}, 4, 4, 1, 1, 22, 32},
                             WindowCase{"halfUp", {20, 30, 30, 40}, 4, 4, 3, 3, 28, 38},
                             // Wider than its viewport across: 101 x 319 / 639 = 50.4.
                             WindowCase{"narrowed", {0, 0, 319, 479}, 639, 479, 101, 7, 50, 7}),
                         [](const auto& test) { return std::string(test.param.name); });

// A move from the pen is scaled as the window maps, across and down.
TEST_F(ScreenTest, MovesFromThePenScaleAsTheWindowMaps) {
    struct Case {
        Rect viewport;
        int windowX2, windowY2;
        int dx, dy;
        int movedX, movedY;  // in pixels
    };
    const Case cases[] = {
        {{0, 59, 639, 479}, 639, 479, 24, 24, 24, 21},  // the play window: 24 x 420 / 479 = 21.04
        {{0, 0, 319, 479}, 639, 479, 101, -3, 50, -3},  // narrowed across
        {{20, 30, 30, 40}, 4, 4, 1, 3, 2, 8},           // 2.5 down to 2, 7.5 up to 8
    };
    for (const Case& c : cases) {
        screen.setViewport(c.viewport.x1, c.viewport.y1, c.viewport.x2, c.viewport.y2);
        screen.setWindow(0, 0, c.windowX2, c.windowY2);
        // Row 1 lies near the top on purpose: in the second case the move of -3 takes the pen to
        // row -2, off the screen, and the pen must still move the full distance.
        screen.point(at(0, 1), 9);
        // Taken after the first point, so the differences below leave out the viewport's corner
        // and the rounding of the starting point.
        const int x = screen.penX(), y = screen.penY();
        screen.point(fromPen(c.dx, c.dy), 9);
        EXPECT_EQ(screen.penX() - x, c.movedX) << c.windowX2 << " over " << c.viewport.x2 - c.viewport.x1;
        EXPECT_EQ(screen.penY() - y, c.movedY) << c.windowY2 << " over " << c.viewport.y2 - c.viewport.y1;
        screen.resetViewport();
    }
}

// --- Viewport ---

struct ClipCase {
    const char* name;
    std::function<void(Screen&)> draw;  // in colour 3, viewport (100, 100)-(199, 149)
    PixelSet expected;
};
void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

class ViewportClipping : public ScreenTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ViewportClipping, CountsFromTheCornerAndDrawsNothingOutside) {
    // The viewport is 100 by 50 pixels, so its own coordinates run from 0 to 99 and 0 to 49, and x
    // = 100 is the first column outside. The box from (-10, -10) to (50, 20) keeps only its bottom
    // and right edges, at row 120 and column 150, because the other two lie outside. In the fill
    // case no pixel has the border colour 4, so the viewport's edges alone stop it.
    screen.setViewport(100, 100, 199, 149);
    GetParam().draw(screen);
    EXPECT_EQ(pixelsOf(screen, 3), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportClipping,
    ::testing::Values(
        ClipCase{"pointAtOrigin", [](Screen& s) { s.point(at(0, 0), 3); }, rects({{100, 100, 100, 100}})},
        ClipCase{"pointOutside", [](Screen& s) { s.point(at(100, 0), 3); }, {}},
        ClipCase{"lineAcross", [](Screen& s) { s.line(at(-50, 10), at(150, 10), 3); }, rects({{100, 110, 199, 110}})},
        ClipCase{"lineFromPen",
                 [](Screen& s) {
                     s.point(at(5, 5), 3);
                     // With no start given the line begins at the pen, which the point left at (5,
                     // 5). It ends 20 rows higher at (5, -15), so rows 5 to 0 remain, 105 to 100
                     // on the screen.
                     s.line(std::nullopt, fromPen(0, -20), 3);
                 },
                 rects({{105, 100, 105, 105}})},
        ClipCase{"box", [](Screen& s) { s.line(at(-10, -10), at(50, 20), 3, LineKind::box); },
                 rects({{100, 120, 150, 120}, {150, 100, 150, 120}})},
        ClipCase{"filledBox", [](Screen& s) { s.line(at(90, 40), at(120, 60), 3, LineKind::filledBox); },
                 rects({{190, 140, 199, 149}})},
        ClipCase{"fill", [](Screen& s) { s.floodFill(at(10, 10), 3, 4); }, rects({{100, 100, 199, 149}})}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ScreenTest, ViewportFillBorderOutsideAndPenAtCentre) {
    // Gives the pen fractions other than 128, so that the checks below can tell that setting a
    // viewport puts them back.
    screen.movePen(0, 0, 7, 9);
    screen.setViewport(10, 20, 30, 40, 2, 4);
    EXPECT_EQ(pixelsOf(screen, 2), rects({{10, 20, 30, 40}}));
    // The border is a frame one pixel outside the viewport with its corners included, so (10,
    // 20)-(30, 40) is framed by (9, 19)-(31, 41).
    EXPECT_EQ(pixelsOf(screen, 4), rects({{9, 19, 31, 19}, {9, 41, 31, 41}, {9, 20, 9, 40}, {31, 20, 31, 40}}));
    EXPECT_EQ(screen.penX(), 20);
    EXPECT_EQ(screen.penY(), 30);
    EXPECT_EQ(screen.penFractionX(), 128);
    EXPECT_EQ(screen.penFractionY(), 128);

    // Only the part of the border on the screen is drawn.
    screen.setViewport(0, 0, 9, 9, 6, 5);
    EXPECT_EQ(pixelsOf(screen, 6), rects({{0, 0, 9, 9}}));
    // The top and left sides would lie at -1, so 11 pixels of row 10 and 10 of column 10 remain,
    // the 21 that are counted after the clearing.
    EXPECT_EQ(pixelsOf(screen, 5), rects({{0, 10, 10, 10}, {10, 0, 10, 9}}));

    // Clearing paints the viewport only, in 0.
    screen.clearViewport();
    EXPECT_TRUE(pixelsOf(screen, 6).empty());
    EXPECT_EQ(pixelsOf(screen, 5).size(), 21U);
    // The fill of the earlier viewport lies outside the present one, so it survives the clearing.
    EXPECT_EQ(pixelsOf(screen, 2), rects({{10, 20, 30, 40}}));
}

// --- Flood fill ---

TEST_F(ScreenTest, FillGoesThroughPaintColourAndStopsAtTheBorderColour) {
    // The outline leaves columns 51 to 79 and rows 51 to 69 as its inside, which is the rectangle
    // expected below, with the wall and the stray pixel of colour 7 painted over.
    screen.line(at(50, 50), at(80, 70), 4, LineKind::box);
    screen.line(at(60, 51), at(60, 69), 2);  // a wall of the paint colour splits the inside
    screen.point(at(70, 60), 7);
    screen.floodFill(at(55, 60), 2, 4);
    EXPECT_EQ(pixelsOf(screen, 2), rects({{51, 51, 79, 69}}));
    // Top and bottom are 31 pixels each and the sides 19 without the corners, 100 in all: the fill
    // has left the border whole.
    EXPECT_EQ(pixelsOf(screen, 4).size(), 2U * 31 + 2U * 19);
    EXPECT_EQ(screen.pixel(49, 60), 0);
    // A fill leaves the pen on its starting point, not on the last pixel painted, and makes the
    // paint colour the pen's colour.
    EXPECT_EQ(screen.penX(), 55);
    EXPECT_EQ(screen.penY(), 60);
    EXPECT_EQ(screen.penColour(), 2);
}

TEST_F(ScreenTest, FillFindsNothingOnTheBorderColourOrOutsideTheViewport) {
    // Filled with 7, so that any pixel painted in 2 by mistake would differ from the copy taken
    // below.
    screen.setViewport(100, 100, 199, 149, 7);
    screen.line(at(0, 20), at(99, 20), 4);
    const std::vector<std::uint8_t> before = screen.pixels();
    // The first start is on the line of the border colour, the second left of the viewport, and
    // the last two one column and one row past its end.
    for (const Coord start : {at(10, 20), at(-5, 10), at(100, 10), at(10, 50)}) {
        screen.floodFill(start, 2, 4);
        EXPECT_EQ(screen.pixels(), before) << start.x << "," << start.y;
    }
}

TEST_F(ScreenTest, FillOfAWindingPlayAreaNeedsNoDeepStack) {
    // Walls on every other row leave one path that winds through the whole
    // play area: a fill that recursed per pixel would need ~270000 frames.
    screen.setViewport(0, 59, 639, 479, 7);
    // The viewport has rows 0 to 420, and the odd ones from 1 to 419 make 210 walls of 639 pixels,
    // each one pixel short of the full width.
    for (int y = 1; y < 421; y += 2) {
        // y / 2 numbers the walls from 0, so the gap changes sides from one wall to the next and
        // the path must cross the full width between them.
        const bool gapRight = (y / 2) % 2 == 0;
        screen.line(at(gapRight ? 0 : 1, y), at(gapRight ? 638 : 639, y), 4);
    }
    screen.floodFill(at(0, 0), 2, 4);
    EXPECT_EQ(countOf(screen, 4), 210U * 639);
    // Everything in the viewport that is not wall must be painted: 269440 - 134190 = 135250
    // pixels.
    EXPECT_EQ(countOf(screen, 2), 640U * 421 - 210U * 639);
    EXPECT_EQ(countOf(screen, 7), 0U);
    EXPECT_EQ(pixelsOf(screen, 0), rects({{0, 0, 639, 58}}));
}

// The region a fill must paint, found pixel by pixel: every pixel reached
// from the start through 4-neighbours inside the clip not of the border colour.
PixelSet regionOf(const Screen& screen, Rect clip, int x, int y, int border) {
    PixelSet region;
    // The bounds are tested first, so the pixel is read only for a start inside the clip. A start
    // outside it or on the border colour gives an empty region.
    if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2 || screen.pixel(x, y) == border) return region;
    std::vector<std::pair<int, int>> todo{{x, y}};
    // A pixel enters the set when it is put on the list, not when it is taken off, so none is
    // listed twice and the loop ends.
    region.insert({x, y});
    while (!todo.empty()) {
        // Copied and not bound by reference, because pop_back destroys the element.
        const auto [px, py] = todo.back();
        todo.pop_back();
        for (const auto& [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}})
            if (nx >= clip.x1 && nx <= clip.x2 && ny >= clip.y1 && ny <= clip.y2 && screen.pixel(nx, ny) != border &&
                region.insert({nx, ny}).second)
                todo.push_back({nx, ny});
    }
    return region;
}

TEST_F(ScreenTest, FillPaintsExactlyTheRegionOnScatteredPatterns) {
    // A fixed seed makes the engine repeat the same numbers on each run, so a failing round can be
    // run again with the same standard library.
    std::mt19937 random(1995);
    for (int round = 0; round < 40; ++round) {
        // Odd corners and widths put run edges at every place within a machine word.
        const Rect clip{1 + round % 13, 30 + round % 5, 40 + round % 13 + round, 70 + round % 7};
        screen.setGraphicsMode();
        std::uniform_int_distribution<int> colour(0, 15);
        const int border = colour(random);
        // Every fourth round paints in the border colour.
        const int paint = round % 4 == 3 ? border : colour(random);
        const int density = 15 + 5 * (round % 5);  // percent of border pixels
        // The pattern reaches past every clip, whose last column is at most 90 and last row at
        // most 76, so a fill that leaked out would find pixels to paint.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool wall = std::uniform_int_distribution<int>(0, 99)(random) < density;
                // Half of the open pixels already have the paint colour, which a fill must pass
                // through and not take for an edge. The random colours can hit the border colour
                // too, so the real share of border pixels is somewhat above the density.
                screen.point(at(x, y), wall ? border : (random() % 2 != 0 ? paint : colour(random)));
            }
        // The remainder by the clip's width, and by its height below, keeps the start inside the
        // clip while it wanders from round to round.
        const int startX = clip.x1 + (round * 7) % (clip.x2 - clip.x1 + 1);
        const int startY = clip.y1 + (round * 3) % (clip.y2 - clip.y1 + 1);
        // A start in the paint colour makes sure that the region has at least one pixel. When both
        // colours are the same this would put the start on the border and empty the region, so
        // there it keeps what the pattern gave it.
        if (border != paint) screen.point(at(startX, startY), paint);
        screen.setViewport(clip.x1, clip.y1, clip.x2, clip.y2);
        // Worked out before the fill, from the very pixels that the fill will see.
        const PixelSet region = regionOf(screen, clip, startX, startY, border);
        std::vector<std::uint8_t> expected = screen.pixels();
        for (const auto& [x, y] : region)
            expected[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(paint);
        // The start was chosen in screen pixels, but the fill counts from the viewport's corner.
        screen.floodFill(at(startX - clip.x1, startY - clip.y1), paint, border);
        ASSERT_EQ(screen.pixels(), expected) << "round " << round << ", region of " << region.size();
    }
}

// A fill given a box fills what the fill without one fills, wherever the
// region lies: inside the box (worked out by bit masks), reaching its edge
// or beyond, with the seed outside it or on the border, the box wider or
// higher than 32 pixels, cut by the viewport, and in the screen's last rows
// and columns (where no word is read past the pixels).
TEST_F(ScreenTest, FillInABoxPaintsTheRegionWhereverItLies) {
    struct Case {
        const char* name;
        Rect area;                       // where the pattern is drawn, and the viewport
        int boxX1, boxY1, boxX2, boxY2;  // from the seed
    };
    // The sizes sit on both sides of the limit: -15 to 16 is 32 pixels across, -16 to 16 is 33,
    // and -20 to 12 is 33 down. In the last case the corners come in reverse order, lower right
    // first.
    const Case cases[] = {
        {"a box round the seed", {100, 100, 160, 150}, -6, -5, 7, 5},
        {"a box of 32 by 32", {100, 100, 180, 180}, -15, -16, 16, 15},
        {"a box wider than 32", {100, 100, 180, 180}, -16, -3, 16, 3},
        {"a box higher than 32", {100, 100, 180, 180}, -2, -20, 2, 12},
        {"a box beside the seed", {100, 100, 160, 150}, 2, 0, 8, 4},
        {"a box larger than the viewport", {100, 100, 112, 108}, -20, -15, 11, 16},
        {"the screen's last rows and columns", {600, 455, 639, 479}, -9, -7, 9, 7},
        {"a box corner to corner", {100, 100, 160, 150}, 4, 4, -4, -4},
    };
    std::mt19937 random(2027);
    for (const Case& c : cases)
        for (int round = 0; round < 60; ++round) {
            screen.setGraphicsMode();
            std::uniform_int_distribution<int> colour(0, 15);
            const int border = colour(random);
            const int paint = colour(random);
            const int density = 10 + 6 * (round % 8);  // percent of border pixels
            // The pattern goes two pixels past the area so that its edges are not the pattern's
            // edges, and it is cut at the last row and column for the area in the screen's corner.
            for (int y = c.area.y1 - 2; y <= std::min(c.area.y2 + 2, screenHeight - 1); ++y)
                for (int x = c.area.x1 - 2; x <= std::min(c.area.x2 + 2, screenWidth - 1); ++x) {
                    const bool wall = std::uniform_int_distribution<int>(0, 99)(random) < density;
                    screen.point(at(x, y), wall ? border : colour(random));
                }
            const int seedX = c.area.x1 + static_cast<int>(random() % static_cast<unsigned>(c.area.x2 - c.area.x1 + 1));
            const int seedY = c.area.y1 + static_cast<int>(random() % static_cast<unsigned>(c.area.y2 - c.area.y1 + 1));
            const Rect clip = c.area;
            screen.setViewport(clip.x1, clip.y1, clip.x2, clip.y2);
            const PixelSet region =
                screen.pixel(seedX, seedY) == border ? PixelSet{} : regionOf(screen, clip, seedX, seedY, border);
            std::vector<std::uint8_t> expected = screen.pixels();
            for (const auto& [x, y] : region)
                expected[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(paint);
            // Taken after the pattern and the viewport, so the rows asked for below belong to the
            // fill alone.
            const std::uint64_t before = screen.generation();
            const int sx = seedX - clip.x1, sy = seedY - clip.y1;
            // In some rounds 16 is added to a colour. The pixels must come out the same, as only
            // the colour's low four bits reach them: paint 5 passed as 21 still paints 5, while
            // the pen's colour below stays 21.
            screen.floodFillInBox(at(sx, sy), paint + 16 * (round % 2), border + 16 * (round % 3 == 0),
                                  at(sx + c.boxX1, sy + c.boxY1), at(sx + c.boxX2, sy + c.boxY2));
            const std::string where = std::string(c.name) + ", round " + std::to_string(round);
            ASSERT_EQ(screen.pixels(), expected) << where << ", region of " << region.size();
            // Checked before the empty regions are skipped: the pen goes to the seed even when the
            // fill finds nothing to paint.
            EXPECT_EQ(screen.penX(), seedX) << where;
            EXPECT_EQ(screen.penY(), seedY) << where;
            EXPECT_EQ(screen.penColour(), paint + 16 * (round % 2)) << where;
            // An empty region has no top or bottom row, so there is no band to compare.
            if (region.empty()) continue;
            int top = screenHeight, bottom = -1;
            for (const auto& [x, y] : region) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            // The band ends one past its last row. It covers all rows of the region, including
            // those whose pixels already had the paint colour.
            EXPECT_EQ(screen.rowsChangedSince(before), (RowBand{top, bottom + 1})) << where;
        }
}

// Pixels kept and put back: the box of the two corners (either way round),
// clipped to the viewport of the moment it is kept, comes back as it was
// wherever the viewport is then; the rest of the screen keeps what was
// drawn since, and only the box's rows change.
TEST_F(ScreenTest, KeptPixelsComeBackAsTheyWereAndNothingElse) {
    struct Case {
        const char* name;
        Rect viewport;
        int x1, y1, x2, y2;  // the corners, in the viewport's coordinates
        Rect kept;           // absolute, inclusive; x1 > x2 for none
    };
    // The third box shows the clipping: its corners (-20, 30) and (150, 80) are (80, 130) and
    // (250, 180) on the screen, cut to (100, 130)-(200, 150). The fourth starts at column 220,
    // past the viewport's last one, so it keeps nothing.
    const Case cases[] = {
        {"a box inside the viewport", {0, 59, 639, 479}, 10, 20, 40, 30, {10, 79, 40, 89}},
        {"the corners the other way round", {0, 59, 639, 479}, 40, 30, 10, 20, {10, 79, 40, 89}},
        {"a box over the viewport's edges", {100, 100, 200, 150}, -20, 30, 150, 80, {100, 130, 200, 150}},
        {"a box outside the viewport", {100, 100, 200, 150}, 120, 60, 140, 70, {1, 0, 0, 0}},
        {"the screen's last pixels", {0, 0, 639, 479}, 630, 470, 639, 479, {630, 470, 639, 479}},
    };
    for (const Case& c : cases) {
        screen.setGraphicsMode();
        // The colour changes by 7 from one column to the next and by 3 from one row to the next,
        // so pixels put back one place off would not match.
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) screen.point(at(x, y), (x * 7 + y * 3) % 16);
        const std::vector<std::uint8_t> before = screen.pixels();
        screen.setViewport(c.viewport.x1, c.viewport.y1, c.viewport.x2, c.viewport.y2);
        const KeptPixels kept = screen.keepPixels(at(c.x1, c.y1), at(c.x2, c.y2));
        // Drawn over the whole screen since, then another viewport.
        screen.resetViewport();
        screen.line(at(0, 0), at(639, 479), 5, LineKind::filledBox);
        // This viewport overlaps none of the kept boxes, so putting back would change nothing if
        // it were clipped to the viewport of that moment.
        screen.setViewport(300, 300, 310, 310);
        const std::vector<std::uint8_t> drawn = screen.pixels();
        const std::uint64_t shown = screen.generation();
        screen.putBack(kept);
        std::vector<std::uint8_t> expected = drawn;
        for (int y = c.kept.y1; y <= c.kept.y2; ++y)
            for (int x = c.kept.x1; x <= c.kept.x2; ++x)
                expected[static_cast<std::size_t>(y * screenWidth + x)] =
                    before[static_cast<std::size_t>(y * screenWidth + x)];
        // Compared inside EXPECT_TRUE so that a failure gives the case's name and does not print
        // two lists of pixels.
        EXPECT_TRUE(screen.pixels() == expected) << c.name;
        const RowBand rows = c.kept.x1 > c.kept.x2 ? RowBand{} : RowBand{c.kept.y1, c.kept.y2 + 1};
        EXPECT_EQ(screen.rowsChangedSince(shown), rows) << c.name;
        screen.resetViewport();
    }
    // In text mode nothing is kept and nothing put back.
    screen.setGraphicsMode();
    const KeptPixels kept = screen.keepPixels(at(0, 0), at(20, 20));
    screen.setTextMode();
    // Keeping in text mode gives an empty result, and the pixels kept before the switch are
    // ignored when put back. Neither raises an error, unlike the drawing operations tested further
    // down.
    EXPECT_TRUE(screen.keepPixels(at(0, 0), at(20, 20)).pixels.empty());
    const std::uint64_t shown = screen.generation();
    screen.putBack(kept);
    EXPECT_EQ(screen.rowsChangedSince(shown), RowBand{});
    EXPECT_EQ(errors.lastError(), 0);
}

// --- Text on the graphics screen ---

TEST_F(ScreenTest, TextCellsAreOpaqueAndIgnoreTheViewport) {
    screen.line(at(0, 0), at(639, 479), 9, LineKind::filledBox);
    // The text lies far outside this viewport, so it would vanish if it were clipped.
    screen.setViewport(300, 300, 310, 310);
    screen.setColour(14);
    screen.locate(2, 3);
    screen.print("Ab@", false);
    EXPECT_TRUE(test::textAt(screen, 2, 3, "Ab@", 14));
    // Cells are 8 by 16 pixels, so row 2, columns 3 to 5 cover x from 16 to 39 and y from 16 to
    // 31; 15 and 40 are the first columns beyond them.
    EXPECT_EQ(screen.pixel(15, 20), 9);  // the cell left of them
    EXPECT_EQ(screen.pixel(40, 20), 9);  // the cell right of them
    // The spaces continue at column 6 and must cover the 9 underneath like any other character.
    screen.printSpaces(2);
    EXPECT_TRUE(test::textAt(screen, 2, 6, "  ", 14));
    EXPECT_EQ(screen.cursorColumn(), 8);
}

TEST_F(ScreenTest, PrintMovesTheCursor) {
    screen.locate(5, 10);
    screen.print("abc", false);
    EXPECT_EQ(std::pair(screen.cursorRow(), screen.cursorColumn()), std::pair(5, 13));
    // The second argument ends the line: the cursor goes to column 1 of the next row instead of
    // column 14.
    screen.print("d", true);
    EXPECT_EQ(std::pair(screen.cursorRow(), screen.cursorColumn()), std::pair(6, 1));
    EXPECT_TRUE(test::textAt(screen, 5, 10, "abcd", 15));

    // Up to the last column: the cursor stays there and nothing wraps yet.
    screen.locate(3, 78);
    screen.print("xyz", false);
    // "z" fills column 80, and the cursor stays on it instead of moving to 81.
    EXPECT_EQ(std::pair(screen.cursorRow(), screen.cursorColumn()), std::pair(3, 80));
    EXPECT_TRUE(test::textAt(screen, 3, 78, "xyz", 15));
}

TEST_F(ScreenTest, NumbersTakeTwoCellsRightAligned) {
    const std::pair<int, const char*> cases[] = {{1, " 1"}, {50, "50"}, {9, " 9"}, {-3, "-3"}};
    for (const auto& [value, text] : cases) {
        // Each number is written over the one before it, so " 9" also proves that the blank wipes
        // out the 5 of "50".
        screen.locate(7, 20);
        screen.printNumber2(value);
        EXPECT_TRUE(test::textAt(screen, 7, 20, text, 15)) << value;
        EXPECT_EQ(screen.cursorColumn(), 22);
    }
}

// --- Text screen ---

TEST_F(ScreenTest, TextModeIsClearedAndShownWithSteadyBlinkAndDimBackground) {
    screen.setTextMode();
    screen.setColour(20, 9);  // blinking red on light blue
    screen.locate(25, 79);
    screen.print("Q", false);
    // Entering text mode again while already in it must wipe the Q as well.
    screen.setTextMode();
    EXPECT_EQ(screen.textCells().size(), 80U * 25);
    for (const TextCell& cell : screen.textCells()) ASSERT_EQ(cell.character, ' ');

    screen.setColour(20, 9);
    screen.locate(25, 79);
    screen.print("Q", false);
    // The cell keeps both colours as given; they are reduced only when the frame is made.
    EXPECT_EQ(screen.textCell(25, 79), (TextCell{'Q', 20, 9}));

    const Frame frame = currentFrame(screen);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 400);
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool lit = glyphPixel('Q', x, y);
            ink += lit;
            // Row 25 starts at pixel row 24 x 16 = 384 and column 79 at 78 x 8 = 624. Colour 20
            // shows as 4, without the 16 that makes it blink, and background 9 shows as 1, without
            // its 8.
            ASSERT_EQ(frame.pixels[static_cast<std::size_t>((384 + y) * 640 + 624 + x)], lit ? 4 : 1) << x << "," << y;
        }
    // Guards against a blank glyph, with which the loop above would pass without having seen any
    // lit pixel.
    EXPECT_GT(ink, 10);
}

TEST_F(ScreenTest, GraphicsOperationsInTextModeAreIllegal) {
    screen.setTextMode();
    const std::function<void()> operations[] = {
        [&] { screen.point(at(1, 1), 4); },
        [&] { screen.line(at(1, 1), at(5, 5), 4); },
        [&] { screen.floodFill(at(1, 1), 4, 4); },
        [&] { screen.setViewport(0, 0, 10, 10); },
    };
    for (const auto& operation : operations) {
        // With no trap installed the error comes out as an exception, and the operation must not
        // return normally.
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const UntrappedError& error) {
            EXPECT_EQ(error.code(), errorCode::illegalFunctionCall);
        }
    }
    // From here on the same errors are recorded in the trap and the calls return.
    errors.install();
    for (const auto& operation : operations) EXPECT_NO_THROW(operation());
    EXPECT_EQ(errors.lastError(), errorCode::illegalFunctionCall);
}

// --- Resets of the drawing state ---

struct ResetCase {
    const char* name;
    std::function<void(Screen&)> reset;
};
void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.name; }

class DrawingStateReset : public ScreenTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(DrawingStateReset, DropsScaleTurnPrefixesAndFractions) {
    // Set before the state is changed, so that its own reset cannot hide a missing one in the case
    // under test, and so that clearing and resetting have a viewport to work on.
    screen.setViewport(10, 20, 30, 40);
    DrawingState& state = screen.drawingState();
    state.scale = 8;
    state.turned = true;
    state.cosine = 0.5F;
    state.sine = 0.5F;
    state.noDraw = true;
    state.noMove = true;
    // The last two arguments are the pen's fractions, set away from 128, the value that each reset
    // must bring back.
    screen.movePen(3, 4, 7, 250);
    GetParam().reset(screen);
    // Asked for again instead of read through the earlier reference, so the checks see the state
    // the screen holds now.
    const DrawingState& after = screen.drawingState();
    EXPECT_EQ(after.scale, 0);
    EXPECT_FALSE(after.turned);
    EXPECT_FALSE(after.noDraw);
    EXPECT_FALSE(after.noMove);
    EXPECT_EQ(screen.penFractionX(), 128);
    EXPECT_EQ(screen.penFractionY(), 128);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingStateReset,
                         ::testing::Values(ResetCase{"setViewport", [](Screen& s) { s.setViewport(0, 0, 9, 9); }},
                                           ResetCase{"clearViewport", [](Screen& s) { s.clearViewport(); }},
                                           ResetCase{"resetViewport", [](Screen& s) { s.resetViewport(); }},
                                           ResetCase{"clearScreen", [](Screen& s) { s.clearScreen(); }},
                                           ResetCase{"graphicsMode", [](Screen& s) { s.setGraphicsMode(); }},
                                           ResetCase{"textMode", [](Screen& s) { s.setTextMode(); }}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ScreenTest, ClearingAViewportPutsThePenAtItsCentre) {
    screen.setViewport(100, 200, 300, 260, 6);
    // Moves the pen to (101, 201), away from the centre where setting the viewport had put it, so
    // the clearing has to bring it back to ((100 + 300) / 2, (200 + 260) / 2).
    screen.point(at(1, 1), 3);
    screen.clearViewport();
    EXPECT_EQ(std::pair(screen.penX(), screen.penY()), std::pair(200, 230));
    EXPECT_EQ(countOf(screen, 0), 640U * 480);
}

}  // namespace
}  // namespace kwirl

namespace kwirl {
namespace {

// The rows each drawing touched, as the frontends take them to show only
// those: a table of drawings from a screen already drawn, and the band of
// pixel rows the screen then names (in text mode those of the 640x400 picture).
TEST(ScreenRows, EachDrawingNamesTheRowsItDrewAndNoMore) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> draw;
        // The first row and one past the last, so {200, 201} is the single row 200 and {0, 0} is
        // no row.
        RowBand expected;
    };
    const std::vector<Case> cases = {
        {"a point", [](Screen& s) { s.point(at(10, 200), 4); }, {200, 201}},
        {"a slanted line", [](Screen& s) { s.line(at(5, 300), at(90, 250), 2); }, {250, 301}},
        {"a box", [](Screen& s) { s.line(at(5, 40), at(60, 47), 3, LineKind::box); }, {40, 48}},
        {"a filled box", [](Screen& s) { s.line(at(5, 40), at(60, 47), 3, LineKind::filledBox); }, {40, 48}},
        {"a line off the screen", [](Screen& s) { s.line(at(5, 700), at(90, 900), 2); }, {0, 0}},
        {"text on row 3",
         [](Screen& s) {
             // Text row 3 covers pixel rows (3 - 1) x 16 = 32 to 47.
             s.locate(3, 5);
             s.print("AB", false);
         },
         {32, 48}},
        {"a viewport filled", [](Screen& s) { s.setViewport(100, 120, 200, 130, 5); }, {120, 131}},
        {"a viewport with a border", [](Screen& s) { s.setViewport(100, 120, 200, 130, std::nullopt, 6); }, {119, 132}},
        {"a viewport cleared",
         [](Screen& s) {
             s.setViewport(100, 120, 200, 130);
             s.clearViewport();
         },
         {120, 131}},
        {"a flood fill inside a box",
         [](Screen& s) {
             // Two drawings after the same mark give one band: the outline covers rows 400 to 420,
             // and the fill lies within them.
             s.line(at(300, 400), at(340, 420), 1, LineKind::box);
             s.floodFill(at(310, 410), 7, 1);
         },
         {400, 421}},
        {"the screen cleared", [](Screen& s) { s.clearScreen(); }, {0, screenHeight}},
        {"text mode, then row 25",
         [](Screen& s) {
             // The change of mode names the whole height by itself, so the character written
             // afterwards adds no rows.
             s.setTextMode();
             s.locate(25, 1);
             s.print("x", false);
         },
         {0, screenHeight}},
        {"a colour chosen, the text cursor moved",
         [](Screen& s) {
             // Neither call draws, so the band stays empty although the screen's state has
             // changed.
             s.setColour(3);
             s.locate(9, 9);
         },
         {0, 0}},
    };
    for (const Case& c : cases) {
        ErrorTrap errors;
        Screen screen(errors);
        screen.point(at(0, 0), 1);  // drawn before, never seen again
        // The generation marks a moment: the point on row 0 was drawn before it, so that row must
        // not turn up in the bands of the drawings that follow.
        const std::uint64_t shown = screen.generation();
        c.draw(screen);
        EXPECT_EQ(screen.rowsChangedSince(shown), c.expected) << c.name;
    }
    // In text mode, a cell names its 16 rows of the 640x400 picture.
    ErrorTrap errors;
    Screen screen(errors);
    screen.setTextMode();
    // Taken after the switch to text mode, which would otherwise name the whole picture.
    const std::uint64_t shown = screen.generation();
    screen.locate(25, 80);
    screen.print("z", false);
    EXPECT_EQ(screen.rowsChangedSince(shown), (RowBand{384, 400}));
    // This frame already shows the z but not the Q written next, so it is out of date in row 2
    // only.
    Frame frame = currentFrame(screen);
    screen.locate(2, 1);
    screen.print("Q", false);
    const std::uint64_t before = screen.generation();
    // The band since the mark runs from the Q's first row, 16, to the end of the z's, 400, with
    // the untouched rows between them included. After the update the frame must equal one built
    // from scratch.
    EXPECT_EQ(updateFrame(frame, screen, screen.rowsChangedSince(shown)), (RowBand{16, 400}));
    EXPECT_EQ(frame.pixels, currentFrame(screen).pixels);
    // Bringing the frame up to date is not a drawing, so nothing has changed since the mark taken
    // after the Q.
    EXPECT_EQ(screen.rowsChangedSince(before), (RowBand{0, 0}));
}

}  // namespace
}  // namespace kwirl
