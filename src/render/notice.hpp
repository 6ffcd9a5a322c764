#pragma once
// The notice: its author, the terms printed on the title screen, and
// the glyph pieces of the vertical banner beside the board.
#include <array>
#include <string_view>

namespace kwirl {

inline constexpr std::string_view authorName = "J. Quibbleworth";

// Title screen, row 15 column 29: inside the title box under the title line.
inline constexpr std::string_view noticeLine = "Copyright 1995 by J. Quibbleworth";
// Rows 18 (column 37) and 19 (column 29): the distribution terms.
inline constexpr std::string_view termsFirstLine = "You may copy and";
inline constexpr std::string_view termsSecondLine = "share this issue free of charge.";
// Row 21, column 7: the reproduction notice.
inline constexpr std::string_view reproductionNotice =
    "No part may be sold or reprinted without the author's written consent.";

static_assert(noticeLine.size() == 33 && noticeLine.ends_with(authorName));
static_assert(termsFirstLine.size() == 16 && termsSecondLine.size() == 32);
static_assert(reproductionNotice.size() == 70);

// The banner's glyphs. Written unturned, they stand on a baseline and run to
// the right, each drawn from the pen upward: the letters and digits 9 pixels
// high with strokes one pixel wide, the circled C 15 by 19. Each ends with
// blank moves to the next glyph's pen on the baseline: 4 pixels between
// letters, 3 between digits, 6 after the initial's dot and 7 after the name.
// Only the sign sets a colour; the banner is drawn unscaled.
namespace bannerGlyph {

// A C inside an outer and an inner bevelled outline, then 4 pixels to the name.
inline constexpr std::string_view circledC =
    "c4 br3 r12 e3 u8 h3 l12 g3 d8 f3"    // outer outline, 19 by 15
    " bu2 br1 r10 e2 u6 h2 l10 g2 d6 f2"  // inner outline, 15 by 11
    " br8 bu7 h1 l3 g2 d2 f2 r3 e1"       // the C, 7 by 7, from its upper tip
    " br11 bd5";
inline constexpr std::string_view letterJ = "bu8 br2 r2 d7 g1 l2 h1 u1 bd2 br7";  // 2 pixels to the dot
inline constexpr std::string_view dot = "r1 u1 l1 bd1 br8";                       // 2 by 2, then the wider step
inline constexpr std::string_view letterQ = "br1 r2 e1 u6 h1 l2 g1 d6 f1 bu2 br1 f2 br5";
inline constexpr std::string_view letterU = "bu8 d7 f1 r2 e1 u7 bd8 br5";
inline constexpr std::string_view letterI = "r2 bl1 u8 nl1 r1 bd8 br5";
inline constexpr std::string_view letterB = "u8 r3 f1 d2 g1 nl3 f1 d2 g1 l3 br9";
inline constexpr std::string_view letterL = "nu8 r4 br5";
inline constexpr std::string_view letterE = "u8 nr4 d4 nr3 d4 r4 br5";
inline constexpr std::string_view letterW = "bu8 d8 e3 f3 u8 bd8 br5";  // 7 wide
inline constexpr std::string_view letterO = "br1 r2 e1 u6 h1 l2 g1 d6 f1 br8";
inline constexpr std::string_view letterR = "u8 r3 f1 d2 g1 l3 br1 f3 d1 br5";
inline constexpr std::string_view letterT = "bu8 r4 bl2 d8 br7";
inline constexpr std::string_view letterH = "u8 bd4 r4 bu4 d8 br8";  // ends the name: the wider step to the year
inline constexpr std::string_view digit1 = "bu7 e1 d8 nl1 r1 br4";
inline constexpr std::string_view digit9 = "bu1 f1 r2 e1 u6 h1 l2 g1 d2 f1 r3 bd4 br4";
inline constexpr std::string_view digit5 = "bu8 nr4 d4 r3 f1 d2 g1 l2 h1 bd1 br8";

}  // namespace bannerGlyph

// The sign, "J. QUIBBLEWORTH" and "1995", one piece per glyph in the order
// they are joined.
inline constexpr std::array<std::string_view, 19> bannerPieces = {
    bannerGlyph::circledC,                    // the sign
    bannerGlyph::letterJ,  bannerGlyph::dot,  // the initial
    bannerGlyph::letterQ,  bannerGlyph::letterU, bannerGlyph::letterI, bannerGlyph::letterB,
    bannerGlyph::letterB,  bannerGlyph::letterL, bannerGlyph::letterE, bannerGlyph::letterW,
    bannerGlyph::letterO,  bannerGlyph::letterR, bannerGlyph::letterT, bannerGlyph::letterH,  // the surname
    bannerGlyph::digit1,   bannerGlyph::digit9,  bannerGlyph::digit9,  bannerGlyph::digit5,   // the year
};

}  // namespace kwirl
