// The banner of an opened crossword: its notice in banner glyphs, each 9
// pixels high on the baseline, stepping on to the next without overlap, cut
// to the banner's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "render/banner_text.hpp"
#include "support/glyph_walk.hpp"

namespace kwirl {
namespace {

// The moves of a banner string: without the colour put in front, and
// without the spaces between the commands, which walk does not take.
std::string moves(std::string commands) {
    if (commands.rfind("c4 ", 0) == 0) commands.erase(0, 3);
    std::erase(commands, ' ');
    return commands;
}

TEST(BannerText, EveryGlyphStandsNineHighOnTheBaselineAndStepsPastItself) {
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-'";
    std::map<test::Pixels, char> seen;
    for (char c : characters) {
        int x = 0;
        int y = 0;
        const test::Pixels pixels = test::walk(moves(bannerString(std::string(1, c), 1000)), x, y);
        ASSERT_FALSE(pixels.empty()) << c;
        int right = 0;
        for (const auto& [px, py] : pixels) {
            EXPECT_GE(px, 0) << c;
            EXPECT_GE(py, -8) << c;
            EXPECT_LE(py, 0) << c;
            right = std::max(right, px);
        }
        EXPECT_EQ(y, 0) << c << ": the pen ends off the baseline";
        EXPECT_GE(x - right, 3) << c << ": too close to the next glyph";
        EXPECT_LE(x - right, 6) << c;
        // No two characters share a glyph.
        const auto [at, fresh] = seen.emplace(pixels, c);
        EXPECT_TRUE(fresh) << c << " looks like " << at->second;
    }
    // Lower case and accented letters are drawn as the capitals.
    for (const auto& [shown, capital] : {std::pair{"a", "A"}, std::pair{"\x82", "E"}, std::pair{"\xA4", "N"},
                                         std::pair{"\x81", "U"}, std::pair{"\xE1", "S"}})
        EXPECT_EQ(bannerString(shown, 1000), bannerString(capital, 1000)) << capital;
}

TEST(BannerText, CopyrightBecomesTheSignAndTheNoticeIsCutToTheLength) {
    const std::string sign = bannerString("Copyright", 1000);
    EXPECT_EQ(bannerString("(C)", 1000), sign);
    EXPECT_EQ(sign.rfind("c4 br3 r12", 0), 0U) << "the circled C opens the banner";
    EXPECT_EQ(bannerString("copyright 2026 A. Setter", 1000), bannerString("(C) 2026 A. Setter", 1000));
    // A character without a glyph is a space.
    EXPECT_EQ(bannerString("A&B", 1000), bannerString("A B", 1000));
    for (int length : {0, 9, 40, 100, 228}) {
        int x = 0;
        int y = 0;
        test::walk(moves(bannerString("BY A SETTER WHOSE NAME GOES ON AND ON AND ON AND ON", length)), x, y);
        EXPECT_LE(x, length);
        EXPECT_GT(x, length - 12) << "the cut leaves no more than a glyph's room";
    }
}

}  // namespace
}  // namespace kwirl
