#pragma once
// The KWIRL logo: five letters, each an outline drawn in red from its
// bottom-left corner and filled red. The title screen shows them large
// (scales 20 and 12), the top band of the play screen small (8 and 6).
//
// Every letter is designed on a grid 24 units high. "K" is drawn at scales
// 8 and 20, which are exact (2 and 5 pixels a unit). The others are drawn at
// 12 (3 pixels a unit) and at 6, which gives 1.5 pixels a unit truncated
// move by move: an even count is exact there, an odd count loses half a
// pixel. "W", "I" and "L" use even counts only, so their outlines close at
// both sizes.
#include <array>
#include <string_view>

namespace kwirl {

struct LogoLetter {
    int x, y;  // start point, in the coordinates in force when it is drawn
    std::string_view commands;
};

// A stem, an upper arm rising from its middle and a lower arm meeting the
// upper one in a notch; 24 units wide.
inline constexpr std::string_view logoK = "c4 u24 r6 d9 e9 r9 g12 f12 l9 h9 d9 l6 be2 p4,4";

// Two outer stems and a shorter pointed middle stem over a zigzag foot with
// two points; 24 units wide. The outline starts on the left stem above the
// foot's chamfer.
inline constexpr std::string_view logoW = "c4 bu6 u18 r6 d10 f2 e2 u6 e2 f2 d6 f2 e2 u10 r6 d18 g6 h6 g6 h6 be2 p4,4";

// A stem between two full-width bars; 24 units wide.
inline constexpr std::string_view logoI = "c4 u6 r8 u12 l8 u6 r24 d6 l8 d12 r8 d6 l24 be2 p4,4";

// A stem, a bevelled bowl and a leg, 18 units wide, then the inner outline
// of the bowl's hole; the fill goes between the two from inside the stem.
// The outer outline runs right along the foot first and splits some moves
// into odd counts. At scale 12 that changes nothing; at scale 6 the truncated
// halves lift the leg's foot one pixel (so the bowl's top comes 37 pixels
// above the start), stop the right side at 25 pixels, and bring the stem
// down one pixel left of the start: the small "R" spans x -1 to 25. Its
// outline ends diagonally next to its first pixel, which still closes it.
inline constexpr std::string_view logoR =
    "c4 r6 u8 f3 f5 r1 r3 u6 h4 e4 u6 h4 l7 l7 d24"
    " bu14 br6 u6 r4 f2 d2 g2 l4 bl3 p4,4";

// A stem and a foot; 24 units wide.
inline constexpr std::string_view logoL = "c4 u24 r6 d18 r18 d6 l24 be2 p4,4";

// In the top band, start points in the band window.
inline constexpr std::array<LogoLetter, 5> smallLogo = {{
    {20, 460, logoK},
    {80, 360, logoW},
    {128, 360, logoI},
    {176, 360, logoR},
    {212, 360, logoL},
}};

// On the title screen, start points in the title's viewport.
inline constexpr std::array<LogoLetter, 5> titleLogo = {{
    {40, 200, logoK},
    {170, 152, logoW},
    {254, 152, logoI},
    {338, 152, logoR},
    {404, 152, logoL},
}};

}  // namespace kwirl
