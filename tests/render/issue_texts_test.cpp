// The issue's texts as the title screen and the header cut them to fit.
#include "render/issue_texts.hpp"

#include <gtest/gtest.h>

namespace kwirl {
namespace {

TEST(IssueTexts, ATextTooLongIsCutAtAWordsEnd) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* shown;
    };
    const Case cases[] = {
        {"Sunday Crossword", 40, "Sunday Crossword"},        // fits
        {"  Sunday Crossword  ", 16, "Sunday Crossword"},    // its spaces taken off first
        {"The New Sunday Crossword", 13, "The New"},         // cut before "Sunday"
        {"The New Sunday Crossword", 14, "The New Sunday"},  // the word ends at the width
        {"The New Sunday Crossword", 15, "The New Sunday"},  // the space after it
        {"Supercalifragilistic Puzzle", 10, "Supercalif"},   // one word longer than the width
        {"A  B", 2, "A"},                                    // no spaces left at the end
    };
    for (const Case& c : cases) EXPECT_EQ(fitted(c.text, c.width), c.shown) << c.text << " in " << c.width;
}

TEST(IssueTexts, TheHeaderCutsTheLabelAtAWordsEnd) {
    // 27 characters inside: the date (14 at most), a space and the label.
    EXPECT_EQ(headerIssueLine("Grand Weekend Prize Crossword", "Jan 2, 2027"), " Grand Weekend   Jan 2, 2027 ");
    EXPECT_EQ(headerIssueLine("VOL I - 6", "March 20, 1995"), " VOL I - 6    March 20, 1995 ");
}

}  // namespace
}  // namespace kwirl
