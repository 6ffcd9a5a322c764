// Prepared glyphs: a glyph's string kept as the pixels it draws, drawn again
// as those pixels, with the pen, its colour and the rows drawn as the string
// leaves them; the strings and the states that must be drawn as strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/draw_string.hpp"
#include "render/glyphs.hpp"
#include "render/prepared_glyph.hpp"
#include "render/small_glyphs.hpp"

namespace kwirl {
namespace {

PreparedGlyph prepared(const std::string& commands, int scale = 4) {
    return prepareGlyphs(std::vector<std::string>{commands}, scale).front();
}

TEST(PreparedGlyph, KeepsThePixelsFromThePenAndWhereThePenEnds) {
    struct Case {
        const char* commands;
        int left, top, endX, endY;
        std::vector<std::uint32_t> rows;
    };
    const Case cases[] = {
        {"r2bd1l2", 0, 0, 0, 1, {0b111, 0b111}},
        {"nu3r1", 0, -3, 1, 0, {0b1, 0b1, 0b1, 0b11}},
        {"bl2f1", -2, 0, -1, 1, {0b1, 0b10}},
        {"br3", 0, 0, 3, 0, {}},
    };
    for (const Case& c : cases) {
        const PreparedGlyph glyph = prepared(c.commands);
        ASSERT_TRUE(glyph.ready) << c.commands;
        EXPECT_EQ(glyph.rows, c.rows) << c.commands;
        if (!c.rows.empty()) {
            EXPECT_EQ(glyph.left, c.left) << c.commands;
            EXPECT_EQ(glyph.top, c.top) << c.commands;
        }
        EXPECT_EQ(glyph.endX, c.endX) << c.commands;
        EXPECT_EQ(glyph.endY, c.endY) << c.commands;
    }
    // At scale 8 each move goes twice as far.
    const PreparedGlyph doubled = prepared("r1d1", 8);
    ASSERT_TRUE(doubled.ready);
    EXPECT_EQ(doubled.rows, (std::vector<std::uint32_t>{0b111, 0b100, 0b100}));
    EXPECT_EQ(doubled.endX, 2);
    EXPECT_EQ(doubled.endY, 2);
}

TEST(PreparedGlyph, StringsThatDoMoreThanMoveAreNotPrepared) {
    const std::string reference = std::string("r1c=") + '\x02' + '\x01' + '\x00';
    for (const std::string& commands : std::vector<std::string>{"c4r3", "r1s8r2", "ta90r2", "r3p1,2", reference, "r2x",
                                                                "r2d+", "br250r1", "r32", "l16r32", "b", "n"}) {
        EXPECT_FALSE(prepared(commands).ready) << commands;
    }
    EXPECT_TRUE(prepared("r31").ready);
    EXPECT_TRUE(prepared("l16r31").ready);
    EXPECT_TRUE(prepared("br99r1").ready);
}

// Every letter of both sizes, from pens inside the screen and at each edge of
// the viewport, in force a turn by no angle or none: the screen as the string
// at scale 4 after a colour leaves it.
TEST(PreparedGlyph, DrawsWhatTheStringDrawsWhereverThePenIs) {
    std::vector<std::string> strings;
    for (std::string_view s : letterGlyphStrings) strings.emplace_back(s);
    strings[17] = strings[15] + std::string(rLeg);
    for (std::string_view picture : smallLetterPictures) strings.push_back(pictureGlyph(picture, false));
    strings.push_back(pictureGlyph(tinyDigitPictures[8], true));
    const std::vector<PreparedGlyph> glyphs = prepareGlyphs(strings, 4);
    struct Pen {
        int x, y;
    };
    const Pen pens[] = {{300, 200}, {101, 150}, {198, 150}, {150, 53}, {150, 109}, {95, 150}, {150, 120}, {0, 479}};
    ErrorTrap errors;
    VariableRegistry variables;
    Screen byString(errors);
    Screen byGlyph(errors);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        ASSERT_TRUE(glyphs[i].ready) << strings[i];
        for (const Pen& pen : pens)
            for (const bool turned : {false, true}) {
                const std::string where = strings[i] + " from " + std::to_string(pen.x) + "," + std::to_string(pen.y);
                for (Screen* s : {&byString, &byGlyph}) {
                    s->setGraphicsMode();
                    for (int y = 40; y < 170; y += 3) s->line(at(90, y), at(210, y + 7), y % 16);
                    if (pen.y < 400) s->setViewport(100, 50, 200, 110);
                    if (turned) drawString(*s, errors, variables, "ta0");
                    s->drawingState().scale = 8;
                    s->movePen(pen.x, pen.y, 40, 200);
                }
                const std::uint64_t before = byGlyph.generation();
                const std::uint64_t stringBefore = byString.generation();
                const int kept = byString.drawingState().scale;
                byString.drawingState().scale = 4;
                drawString(byString, errors, variables, "c" + std::to_string(3 + i % 12) + strings[i]);
                byString.drawingState().scale = kept;
                ASSERT_TRUE(drawPreparedGlyph(byGlyph, glyphs[i], static_cast<int>(3 + i % 12))) << where;
                ASSERT_EQ(byGlyph.pixels(), byString.pixels()) << where;
                EXPECT_EQ(byGlyph.penX(), byString.penX()) << where;
                EXPECT_EQ(byGlyph.penY(), byString.penY()) << where;
                EXPECT_EQ(byGlyph.penFractionX(), byString.penFractionX()) << where;
                EXPECT_EQ(byGlyph.penFractionY(), byString.penFractionY()) << where;
                EXPECT_EQ(byGlyph.penColour(), byString.penColour()) << where;
                EXPECT_EQ(byGlyph.drawingState().scale, 8) << where;
                const RowBand drawn = byString.rowsChangedSince(stringBefore);
                EXPECT_EQ(byGlyph.rowsChangedSince(before), drawn) << where;
            }
    }
    EXPECT_EQ(errors.lastError(), 0);
}

// A picture's glyph, made without drawing, is the glyph of its string drawn:
// every small letter and digit, and pictures of shapes none of them has (a
// lone point, blank rows above, between and below, rows of other widths, a
// trailing or doubled space, none at all, one too wide to keep).
TEST(PreparedGlyph, APictureGivesTheGlyphItsStringDraws) {
    std::vector<std::string> pictures(smallLetterPictures.begin(), smallLetterPictures.end());
    pictures.insert(pictures.end(), tinyDigitPictures.begin(), tinyDigitPictures.end());
    for (const char* odd : {"#", "... ..# ...", "#.# ... #.#", "##### # ..#", "#. .#.. ", "#  #", "  #", "", "...",
                            "#....#....#....#....#....#....#..", "#....#....#....#....#....#....#...#"})
        pictures.emplace_back(odd);
    for (const std::string& picture : pictures)
        for (const bool advance : {false, true}) {
            const std::string where = "\"" + picture + "\"" + (advance ? " advancing" : "");
            const PreparedGlyph drawn = prepared(pictureGlyph(picture, advance));
            const PreparedGlyph made = preparedPicture(picture, advance);
            ASSERT_EQ(made.ready, drawn.ready) << where;
            if (!drawn.ready) continue;
            EXPECT_EQ(made.rows, drawn.rows) << where;
            if (!drawn.rows.empty()) {
                EXPECT_EQ(made.left, drawn.left) << where;
                EXPECT_EQ(made.top, drawn.top) << where;
            }
            EXPECT_EQ(made.endX, drawn.endX) << where;
            EXPECT_EQ(made.endY, drawn.endY) << where;
            EXPECT_EQ(made.reach, drawn.reach) << where;
        }
    EXPECT_FALSE(preparedPicture("#....#....#....#....#....#....#...#", false).ready);
    // The digit 1, written out: two columns, five rows up from the pen, the pen three right after it.
    const PreparedGlyph one = preparedPicture(tinyDigitPictures[1], true);
    ASSERT_TRUE(one.ready);
    EXPECT_EQ(one.rows, (std::vector<std::uint32_t>{0b10, 0b11, 0b10, 0b10, 0b10}));
    EXPECT_EQ(one.left, 0);
    EXPECT_EQ(one.top, -4);
    EXPECT_EQ(one.endX, 3);
    EXPECT_EQ(one.endY, 0);
}

// Where the string would read a pending prefix, turn its moves, fail on the
// colour or the text screen, or carry the pen beyond 16 bits, the glyph draws
// nothing and says so.
TEST(PreparedGlyph, LeavesToTheStringWhatOnlyTheStringDoesAlike) {
    const PreparedGlyph glyph = prepared("r2u2");
    ASSERT_TRUE(glyph.ready);
    struct Case {
        const char* name;
        const char* before;  // a drawing string run first
        int colour;
        int penX;
    };
    const Case cases[] = {
        {"a pending B", "b", 4, 100}, {"a pending N", "n", 4, 100}, {"a turn", "ta90", 4, 100},
        {"colour 16", "", 16, 100},   {"colour -1", "", -1, 100},   {"a pen near 16 bits", "", 4, 32765},
        {"not prepared", "", 4, 100},
    };
    ErrorTrap errors;
    VariableRegistry variables;
    for (const Case& c : cases) {
        Screen screen(errors);
        drawString(screen, errors, variables, c.before);
        screen.movePen(c.penX, 100, 128, 128);
        const std::vector<std::uint8_t> pixels = screen.pixels();
        const std::uint64_t generation = screen.generation();
        const PreparedGlyph& drawn = std::string(c.name) == "not prepared" ? PreparedGlyph{} : glyph;
        EXPECT_FALSE(drawPreparedGlyph(screen, drawn, c.colour)) << c.name;
        EXPECT_EQ(screen.pixels(), pixels) << c.name;
        EXPECT_EQ(screen.generation(), generation) << c.name;
        EXPECT_EQ(screen.penX(), c.penX) << c.name;
    }
    Screen text(errors);
    text.setTextMode();
    EXPECT_FALSE(drawPreparedGlyph(text, glyph, 4));
    // Just inside 16 bits it is drawn.
    Screen far(errors);
    far.movePen(32767 - glyph.reach, 100, 128, 128);
    EXPECT_TRUE(drawPreparedGlyph(far, glyph, 4));
    EXPECT_EQ(far.penX(), 32767 - glyph.reach + 2);
    EXPECT_EQ(errors.lastError(), 0);
}

}  // namespace
}  // namespace kwirl
