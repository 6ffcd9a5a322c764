// The drawing-string language: moves, prefixes, scale, turn, colour and
// paint commands, the state kept between strings, and malformed strings.
#include <gtest/gtest.h>

#include <ostream>

#include "support/test_support.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen.hpp"
#include "render/draw_string.hpp"

namespace kwirl {
namespace {

using Point = std::pair<int, int>;
using test::PixelSet;
using test::pixelsOf;

// Colour 0 counts as unlit, so anything drawn in colour 0 does not show up here.
PixelSet litPixels(const Screen& screen) {
    PixelSet out;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (screen.pixel(x, y) != 0) out.insert({x, y});
    return out;
}

// Builds strings with zero bytes in them: a plain literal turned into a std::string would end at
// the first zero.
std::string bytes(std::initializer_list<int> codes) {
    std::string out;
    for (const int c : codes) out.push_back(static_cast<char>(c));
    return out;
}

// The pixels of a straight or 45-degree line, both ends included.
PixelSet segment(Point from, Point to) {
    const int dx = to.first - from.first;
    const int dy = to.second - from.second;
    // ASSERT needs a function returning void, so a bad slope is only reported and the pixels
    // returned for it are meaningless.
    EXPECT_TRUE(dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) << "not a plain line";
    // The longer side gives the step count: (52, 48) to (55, 51) is 3 steps and 4 pixels. Equal
    // ends give 0 steps and one pixel, as for a move that scales down to nothing.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    PixelSet out;
    for (int i = 0; i <= steps; ++i) out.insert({from.first + i * sx, from.second + i * sy});
    return out;
}

// The lines through a path of points.
PixelSet path(const std::vector<Point>& points) {
    PixelSet out;
    // merge leaves a shared corner behind in the temporary set, so each corner is held once.
    for (std::size_t i = 1; i < points.size(); ++i) out.merge(segment(points[i - 1], points[i]));
    return out;
}

class DrawStringTest : public ::testing::Test {
protected:
    // With the trap installed, a fault is recorded for lastError instead of being thrown. The
    // registry is given the variables' addresses, so a test may change a value later and the next
    // string sees it.
    DrawStringTest() {
        errors.install();
        variables.addInteger(1, &colourVariable);
        variables.addString(2, &textVariable);
        screen.setPenColour(15);
    }
    void draw(std::string_view commands) { drawString(screen, errors, variables, commands); }
    Point pen() const { return {screen.penX(), screen.penY()}; }
    // The fractions count in 1/256 pixel, so 128 puts the pen in the middle of its pixel, which is
    // the starting point the turned moves are reckoned from.
    void penAt(int x, int y) { screen.movePen(x, y, 128, 128); }

    // Must stay above screen, which takes a reference to it: members are built in the order they
    // are declared.
    ErrorTrap errors;
    Screen screen{errors};
    VariableRegistry variables;
    std::int16_t colourVariable = 1;
    std::string textVariable = "x";
};

// Copies with insert, since the elements of an initializer list are const and cannot be merged
// from.
PixelSet unite(std::initializer_list<PixelSet> sets) {
    PixelSet out;
    for (const PixelSet& s : sets) out.insert(s.begin(), s.end());
    return out;
}

// --- Moves ---

TEST_F(DrawStringTest, BlankAndNoMovePrefixes) {
    penAt(100, 100);
    draw("bu5e1d6nl1r1br2");
    // Blank up to (100, 95), then to (101, 94), down to (101, 100), left to (100, 100) and back
    // because of the n prefix, then right to (102, 100). The blank br2 lights nothing but takes
    // the pen on to 104.
    EXPECT_EQ(litPixels(screen), unite({segment({100, 95}, {101, 94}), segment({101, 94}, {101, 100}),
                                        segment({101, 100}, {100, 100}), segment({101, 100}, {102, 100})}));
    EXPECT_EQ(pen(), Point(104, 100));

    // The same string with each line in its own colour: each later line
    // overdraws the shared end of the one before, in the order drawn.
    screen.clearScreen();
    penAt(100, 100);
    draw("bu5 c1e1 c2d6 c3nl1 c4r1 br2");
    // The corner (101, 94) went to the second line, leaving the first only its start. Likewise
    // (101, 100) is drawn in 2, then 3, and ends in 4.
    EXPECT_EQ(pixelsOf(screen, 1), (PixelSet{{100, 95}}));
    EXPECT_EQ(pixelsOf(screen, 2), segment({101, 94}, {101, 99}));
    EXPECT_EQ(pixelsOf(screen, 3), (PixelSet{{100, 100}}));
    EXPECT_EQ(pixelsOf(screen, 4), (PixelSet{{101, 100}, {102, 100}}));
    EXPECT_EQ(errors.lastError(), 0);
}

struct MoveCase {
    std::string commands;
    std::vector<Point> path;  // from the pen at (50, 50); every move draws
};
// GoogleTest finds this by the argument's type and shows the commands when a case fails.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.commands; }

class Moves : public DrawStringTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moves, DrawFromThePenAndEndWhereTheLastMoveEnds) {
    penAt(50, 50);
    draw(GetParam().commands);
    EXPECT_EQ(errors.lastError(), 0);
    EXPECT_EQ(litPixels(screen), path(GetParam().path));
    // The last point doubles as the expected pen position, so a path must not be empty.
    EXPECT_EQ(pen(), GetParam().path.back());
}

// A missing count means 1, a negative one reverses the direction, and leading zeros change
// nothing: d0010 goes down 10. In the last case the bytes after the equals sign reach the integer
// registered under 1, whose value 1 moves the pen one pixel up.
INSTANTIATE_TEST_SUITE_P(Counts, Moves,
                         ::testing::Values(MoveCase{"r", {{50, 50}, {51, 50}}},
                                           MoveCase{"rd", {{50, 50}, {51, 50}, {51, 51}}},
                                           MoveCase{"r u", {{50, 50}, {51, 50}, {51, 49}}},
                                           MoveCase{"R 3", {{50, 50}, {53, 50}}}, MoveCase{"r+3", {{50, 50}, {53, 50}}},
                                           MoveCase{"r-3", {{50, 50}, {47, 50}}},
                                           MoveCase{"l\t2", {{50, 50}, {48, 50}}},
                                           MoveCase{"e2f3g4h5", {{50, 50}, {52, 48}, {55, 51}, {51, 55}, {46, 50}}},
                                           MoveCase{"d0010", {{50, 50}, {50, 60}}},
                                           MoveCase{"u=" + bytes({2, 1, 0}), {{50, 50}, {50, 49}}}));

// A move is multiplied by the scale and divided by 4, dropping the rest towards zero: s6r3 is 18 /
// 4, so 4 pixels, and s6r-3 goes 4 to the left, not 5. s1r3 comes to 0 and lights just the pen's
// pixel. A later s replaces the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Scales, Moves,
    ::testing::Values(MoveCase{"s6r3", {{50, 50}, {54, 50}}}, MoveCase{"s6u3", {{50, 50}, {50, 46}}},
                      MoveCase{"s6r4", {{50, 50}, {56, 50}}}, MoveCase{"s6r1", {{50, 50}, {51, 50}}},
                      MoveCase{"s6r-3", {{50, 50}, {46, 50}}}, MoveCase{"s8e9", {{50, 50}, {68, 32}}},
                      MoveCase{"s20r3", {{50, 50}, {65, 50}}}, MoveCase{"s4r3", {{50, 50}, {53, 50}}},
                      MoveCase{"s1r3", {{50, 50}, {50, 50}}}, MoveCase{"s6r3 s8d2", {{50, 50}, {54, 50}, {54, 54}}}));

TEST_F(DrawStringTest, QuarterTurnClockwiseIsExact) {
    penAt(326, 119);
    draw("ta-90r12");
    EXPECT_EQ(litPixels(screen), segment({326, 119}, {326, 131}));
    draw("u8");  // the turn stays in force for later strings
    EXPECT_EQ(litPixels(screen), unite({segment({326, 119}, {326, 131}), segment({326, 131}, {334, 131})}));
    // Under this turn down becomes left and left becomes up: from (334, 131) 3 pixels left and 2
    // up.
    draw("d3l2");
    EXPECT_EQ(pen(), Point(331, 129));
    // Untouched fractions show that the quarter turn leaves no rounding rest that could build up
    // over a long string.
    EXPECT_EQ(screen.penFractionX(), 128);
    EXPECT_EQ(screen.penFractionY(), 128);
}

// One axis of a turned move, by the rule: the offset in 1/256 pixel rounded
// halves to even, whole pixels rounded down, the rest added to the fraction.
void turnedStep(float offset, int& position, int& fraction) {
    // The product is taken in single precision before it is widened, so the rounding sees the same
    // value as a single-precision calculation would.
    const double v = std::nearbyint(static_cast<double>(offset * 256.0F));
    // Rounding down keeps the rest between 0 and 255 for negative offsets too. Half a pixel up is
    // -128, which splits into -1 whole and a rest of 128.
    const double whole = std::floor(v / 256.0);
    int pixels = static_cast<int>(whole);
    int sum = fraction + static_cast<int>(v - whole * 256.0);
    // Two values of at most 255 add up to less than 512, so one carry is enough. With a fraction
    // of 128, the half pixel up reaches 256: the carry cancels the -1, the position stays and the
    // fraction becomes 0.
    if (sum >= 256) {
        ++pixels;
        sum -= 256;
    }
    position += pixels;
    fraction = sum;
}

struct TurnCase {
    const char* setup;
    int degrees;  // as stored: negative angles plus 360
    int scale;    // 0: none
};
void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.setup; }

class GeneralTurns : public DrawStringTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(GeneralTurns, CarryTheSubPixelRestInThePenFractions) {
    const TurnCase& c = GetParam();
    // Single precision throughout, as the last digits decide some of the cases below.
    const float angle = static_cast<float>(c.degrees) * static_cast<float>(std::numbers::pi / 180.0);
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    struct Move {
        const char* commands;
        int dx, dy;
    };
    const Move moves[] = {{"u1", 0, -1},  {"r10", 10, 0}, {"u7", 0, -7}, {"l3", -3, 0},   {"d12", 0, 12}, {"e5", 5, -5},
                          {"h4", -4, -4}, {"f3", 3, 3},   {"g9", -9, 9}, {"f36", 36, 36}, {"r60", 60, 0}};
    penAt(300, 240);
    draw(c.setup);
    int x = 300, y = 240, fx = 128, fy = 128;
    // Keeps the test from passing emptily: if no move changed a fraction, the carrying would not
    // have been tried at all.
    bool fractionMoved = false;
    for (const Move& m : moves) {
        int dx = m.dx;
        int dy = m.dy;
        if (c.scale != 0) {
            // Scaling comes before the turn and in whole numbers, multiplying first: at scale 6,
            // u7 becomes -42 / 4, so 10 pixels up.
            dx = dx * c.scale / 4;
            dy = dy * c.scale / 4;
        }
        // Screen y grows downwards, so a positive angle turns counterclockwise: at 90 degrees a
        // move to the right gives a negative y and goes up.
        const float turnedX = static_cast<float>(dx) * cosine + static_cast<float>(dy) * sine;
        const float turnedY = static_cast<float>(dy) * cosine - static_cast<float>(dx) * sine;
        turnedStep(turnedX, x, fx);
        turnedStep(turnedY, y, fy);
        fractionMoved = fractionMoved || fx != 128 || fy != 128;
        draw(m.commands);
        // Stops at the first difference, since each later position builds on this one and would
        // fail too.
        ASSERT_EQ(pen(), Point(x, y)) << m.commands;
        ASSERT_EQ(screen.penFractionX(), fx) << m.commands;
        ASSERT_EQ(screen.penFractionY(), fy) << m.commands;
        EXPECT_EQ(screen.pixel(x, y), 15) << "line ends at the target";
    }
    EXPECT_TRUE(fractionMoved) << "these moves should leave half pixels behind";
    EXPECT_EQ(errors.lastError(), 0);
}

// Only the s6 case scales before it turns. The stored angle follows from the setup by adding 360
// to a negative one: -135 gives 225, and -331 gives 29.
INSTANTIATE_TEST_SUITE_P(Cases, GeneralTurns,
                         ::testing::Values(TurnCase{"ta30", 30, 0}, TurnCase{"ta45", 45, 0}, TurnCase{"ta-135", 225, 0},
                                           TurnCase{"s6 TA 200", 200, 6},
                                           // The first u1 moves half a pixel up: the y fraction reaches 256.
                                           TurnCase{"ta60", 60, 0},
                                           // f36 turns to exactly 12528.5/256 pixel: to even, 12528.
                                           TurnCase{"ta-331", 29, 0},
                                           // r60 turned by -342 and by 18 degrees differ in single precision.
                                           TurnCase{"ta-342", 18, 0}));

// --- State kept between strings ---

struct KeptCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* setup;
    // What happens to the screen between the setup string and the measuring "r5".
    std::function<void(Screen&)> between;
    Point offset;  // of a following "r5"
};
void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

class KeptState : public DrawStringTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptState, ScaleAndTurnLastUntilAViewportIsSetOrTheScreenCleared) {
    draw(GetParam().setup);
    GetParam().between(screen);
    // Placed after the change, so the result does not depend on where that change leaves the pen.
    penAt(200, 200);
    draw("r5");
    EXPECT_EQ(pen(), Point(200 + GetParam().offset.first, 200 + GetParam().offset.second));
}

void noChange(Screen&) {}
// Covers the whole 640 x 480 screen, so it is the setting itself that drops scale and turn, not a
// smaller area.
void setViewport(Screen& s) { s.setViewport(0, 0, 639, 479); }
void clearViewport(Screen& s) { s.clearViewport(); }
// Uses a trap and a registry of its own; only the screen is shared with the strings before and
// after. The registry can be empty because "ta0" names no variable.
void drawTurnOff(Screen& s) {
    ErrorTrap errors;
    drawString(s, errors, VariableRegistry{}, "ta0");
}

// At scale 8 the "r5" goes 5 x 8 / 4 = 10 pixels, and turned by -90 it goes 5 down. An offset of
// {5, 0} means neither is in force.
INSTANTIATE_TEST_SUITE_P(Cases, KeptState,
                         ::testing::Values(KeptCase{"scaleKept", "s8", noChange, {10, 0}},
                                           KeptCase{"scaleDroppedByViewport", "s8", setViewport, {5, 0}},
                                           KeptCase{"turnKept", "ta-90", noChange, {0, 5}},
                                           KeptCase{"turnDroppedByViewport", "ta-90", setViewport, {5, 0}},
                                           KeptCase{"turnDroppedByClearing", "ta-90", clearViewport, {5, 0}},
                                           KeptCase{"turnEndedByTa0", "ta-90", drawTurnOff, {5, 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Colour and paint ---

TEST_F(DrawStringTest, PenColourComesFromCOrTheLastOperation) {
    // Sets the pen's place as well as its colour: the line that follows starts at (10, 10) in 6,
    // although its string names no colour.
    screen.point(at(10, 10), 6);
    draw("r3");
    EXPECT_EQ(pixelsOf(screen, 6), segment({10, 10}, {13, 10}));

    penAt(10, 20);
    draw("c15r3");
    EXPECT_EQ(pixelsOf(screen, 15), segment({10, 20}, {13, 20}));

    penAt(10, 30);
    // reference gives the text that stands for the variable in a drawing string, so the colour is
    // looked up and not written out as digits.
    draw("c=" + variables.reference(&colourVariable) + "r3");
    EXPECT_EQ(pixelsOf(screen, 1), segment({10, 30}, {13, 30}));

    colourVariable = 9;  // read when the command runs
    penAt(10, 40);
    draw("c=" + variables.reference(&colourVariable) + "r3");
    EXPECT_EQ(pixelsOf(screen, 9), segment({10, 40}, {13, 40}));
    EXPECT_EQ(errors.lastError(), 0);
}

TEST_F(DrawStringTest, PaintFillsTheRegionAtThePenAndTakesItsColour) {
    screen.line(at(40, 40), at(60, 60), 4, LineKind::box);
    penAt(50, 50);
    // Fills with 2 as far as the border colour 4. The pen stays at (50, 50), so br20 takes it
    // across the border to (70, 50), where r3 draws in the paint's colour without a c command.
    draw("p2,4 br20 r3");
    PixelSet expected;
    for (int y = 41; y <= 59; ++y)
        for (int x = 41; x <= 59; ++x) expected.insert({x, y});
    expected.merge(segment({70, 50}, {73, 50}));
    EXPECT_EQ(pixelsOf(screen, 2), expected);
    // The box is 21 pixels wide and high, so its outline has 4 x 20 = 80 pixels; fewer would mean
    // the paint ran over it.
    EXPECT_EQ(pixelsOf(screen, 4).size(), 80U);
}

TEST_F(DrawStringTest, PaintFillsNothingOnTheBorderColourOrOutsideTheViewport) {
    screen.line(at(40, 40), at(60, 60), 4, LineKind::box);
    // On the box's left side, so the pen stands on the border colour itself.
    penAt(40, 50);
    // A copy, as the screen's own pixels may change with the next string.
    std::vector<std::uint8_t> before = screen.pixels();
    draw("p4,4");
    EXPECT_EQ(screen.pixels(), before);

    screen.setViewport(100, 100, 199, 149);
    // Outside the viewport just set. The paint is then skipped without an error, as the check at
    // the end shows.
    penAt(50, 50);
    before = screen.pixels();
    draw("p4,2");
    EXPECT_EQ(screen.pixels(), before);
    EXPECT_EQ(errors.lastError(), 0);
}

TEST_F(DrawStringTest, BlanksAndCaseDoNotMatter) {
    const char* spellings[] = {"c7 l31 d15 r16 d15 r15 u30 bg4 p7,7", "c7l31d15r16d15r15u30bg4p7,7",
                               "C7 L31 D15 R16 D15 R15 U30 BG4 P7,7"};
    std::vector<std::vector<std::uint8_t>> screens;
    for (const char* commands : spellings) {
        // Clears the last spelling's picture, so each one is compared on its own.
        screen.clearScreen();
        penAt(619, 24);
        draw(commands);
        screens.push_back(screen.pixels());
    }
    // The outline and inside of an L: 32 x 16 pixels over 16 x 15.
    EXPECT_EQ(pixelsOf(screen, 7).size(), 32U * 16 + 16U * 15);
    EXPECT_EQ(screens[1], screens[0]);
    EXPECT_EQ(screens[2], screens[0]);
}

// --- Malformed strings ---

struct MalformedCase {
    std::string commands;  // after a good "r3" from (50, 50)
    int code;
};
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.commands; }

class Malformed : public DrawStringTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(Malformed, StopsAtTheFaultLeavingWhatWasDrawn) {
    penAt(50, 50);
    // The good "r3" must stay drawn. Many cases end in a valid "d2", which would take the pen to
    // (53, 52) if reading went on past the fault.
    draw("r3 " + GetParam().commands);
    EXPECT_EQ(errors.lastError(), GetParam().code);
    EXPECT_EQ(litPixels(screen), segment({50, 50}, {53, 50}));
    EXPECT_EQ(pen(), Point(53, 50));
}

// Code 13 belongs to references that reach the string variable where a number is wanted; a number
// not registered, such as 7, gives 5, and so does a reference cut short. In the last case 9999 x
// 255 / 4 is 637436 pixels, far past 32767.
INSTANTIATE_TEST_SUITE_P(Cases, Malformed,
                         ::testing::Values(MalformedCase{"x d2", 5}, MalformedCase{"= d2", 5}, MalformedCase{"c", 5},
                                           MalformedCase{"cr2", 5}, MalformedCase{"c d2", 5}, MalformedCase{"s", 5},
                                           MalformedCase{"sr2", 5}, MalformedCase{"ta", 5}, MalformedCase{"p", 5},
                                           MalformedCase{"s0d2", 5}, MalformedCase{"s256d2", 5},
                                           MalformedCase{"s-1d2", 5}, MalformedCase{"ta361d2", 5},
                                           MalformedCase{"ta-361d2", 5}, MalformedCase{"tb5d2", 5},
                                           MalformedCase{"t", 5}, MalformedCase{"p4 4d2", 5}, MalformedCase{"p4d2", 5},
                                           MalformedCase{"c=", 5}, MalformedCase{"c=" + bytes({2, 1}), 5},
                                           MalformedCase{"c=" + bytes({9, 1, 0}) + "d2", 5},
                                           MalformedCase{"c=" + bytes({255, 1, 0}) + "d2", 5},
                                           MalformedCase{"c=" + bytes({3, 2, 0}) + "d2", 13},
                                           MalformedCase{"c=" + bytes({3, 7, 0}) + "d2", 5},
                                           MalformedCase{"r=" + bytes({3, 2, 0}) + "d2", 13},
                                           // A pen past the 16-bit coordinates: 9999 x 255 / 4 pixels.
                                           MalformedCase{"s255 r9999", 5}));

TEST_F(DrawStringTest, ArgumentsAtTheirLimitsAreAccepted) {
    // The accepted side of the limits refused above: s0 and s256 fail where s1 and s255 pass, and
    // an angle may reach 360 either way but not 361.
    for (const char* commands : {"s1", "s255", "ta360", "ta-360", "ta0", "c0", "c15", "p15,0"}) {
        draw(commands);
        EXPECT_EQ(errors.lastError(), 0) << commands;
    }
}

TEST_F(DrawStringTest, UntrappedFaultEndsTheRunAfterTheEarlierLines) {
    // Never installed, unlike the fixture's trap, so a fault is thrown as UntrappedError. It needs
    // a screen of its own, because the fixture's is tied to the installed trap.
    ErrorTrap fatal;
    Screen own{fatal};
    own.movePen(50, 50, 128, 128);
    own.setPenColour(15);
    try {
        drawString(own, fatal, variables, "r3 q");
        // Reached only if the unknown command q did not throw.
        ADD_FAILURE() << "no error";
    } catch (const UntrappedError& error) {
        EXPECT_EQ(error.code(), errorCode::illegalFunctionCall);
    }
    // The end of the "r3" line, drawn before the fault and still there after the throw.
    EXPECT_EQ(own.pixel(53, 50), 15);
}

TEST_F(DrawStringTest, TextModeIsIllegal) {
    screen.setTextMode();
    // A well-formed string, so the error can come only from the text mode.
    draw("r3");
    EXPECT_EQ(errors.lastError(), errorCode::illegalFunctionCall);
}

}  // namespace
}  // namespace kwirl
