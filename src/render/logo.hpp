#pragma once
// The KWIRL logo: five letters, each an outline drawn in red from its
// bottom-left corner and filled red. The title screen shows them large
// (scales 20 and 12), the top band of the play screen small (8 and 6).
#include <array>
#include <string_view>

namespace kwirl {

struct LogoLetter {
    int x, y;  // start point, in the coordinates in force when it is drawn
    std::string_view commands;
};

// TODO(logo): letter designs.
inline constexpr std::array<LogoLetter, 5> smallLogo = {{
    {20, 460, "c4 u24 r24 d24 l24 be2 p4,4"},
    {80, 360, "c4 u24 r24 d24 l24 be2 p4,4"},
    {128, 360, "c4 u24 r24 d24 l24 be2 p4,4"},
    {176, 360, "c4 u24 r16 d24 l16 be2 p4,4"},
    {212, 360, "c4 u24 r24 d24 l24 be2 p4,4"},
}};

inline constexpr std::array<LogoLetter, 5> titleLogo = {{
    {40, 200, "c4 u24 r24 d24 l24 be2 p4,4"},
    {170, 152, "c4 u24 r24 d24 l24 be2 p4,4"},
    {254, 152, "c4 u24 r24 d24 l24 be2 p4,4"},
    {338, 152, "c4 u24 r18 d24 l18 be2 p4,4"},
    {404, 152, "c4 u24 r24 d24 l24 be2 p4,4"},
}};

}  // namespace kwirl
