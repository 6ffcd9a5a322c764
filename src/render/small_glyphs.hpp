#pragma once
// The board's characters for the smaller squares of a large grid: letters
// five units wide and seven high, digits three (the "1" two) wide and five
// high. Each is kept as its picture, row by row from the top ('#' a point),
// and drawn as a drawing string made from it: the rows from the bottom up,
// each run of points one stroke to the right, blank moves between, from the
// bottom-left reference point as the large glyphs are. A digit's string ends
// where the next digit begins, one unit right of it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kwirl {

inline constexpr std::array<std::string_view, 26> smallLetterPictures = {
    ".###. #...# #...# ##### #...# #...# #...#",  // A
    "####. #...# #...# ####. #...# #...# ####.",  // B
    ".###. #...# #.... #.... #.... #...# .###.",  // C
    "####. #...# #...# #...# #...# #...# ####.",  // D
    "##### #.... #.... ####. #.... #.... #####",  // E
    "##### #.... #.... ####. #.... #.... #....",  // F
    ".###. #...# #.... #.### #...# #...# .####",  // G
    "#...# #...# #...# ##### #...# #...# #...#",  // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",  // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",  // K
    "#.... #.... #.... #.... #.... #.... #####",  // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",  // M
    "#...# #...# ##..# #.#.# #..## #...# #...#",  // N
    ".###. #...# #...# #...# #...# #...# .###.",  // O
    "####. #...# #...# ####. #.... #.... #....",  // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",  // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",  // R
    ".#### #.... #.... .###. ....# ....# ####.",  // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // T
    "#...# #...# #...# #...# #...# #...# .###.",  // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",  // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",  // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",  // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",  // Y
    "##### ....# ...#. ..#.. .#... #.... #####",  // Z
};

// "0" first.
inline constexpr std::array<std::string_view, 10> tinyDigitPictures = {
    "### #.# #.# #.# ###",  // 0
    ".# ## .# .# .#",       // 1
    "### ..# ### #.. ###",  // 2
    "### ..# .## ..# ###",  // 3
    "#.# #.# ### ..# ..#",  // 4
    "### #.. ##. ..# ##.",  // 5
    "#.. #.. ### #.# ###",  // 6
    "### ..# ..# .#. .#.",  // 7
    "### #.# ### #.# ###",  // 8
    "### #.# ### ..# ..#",  // 9
};

// The drawing string of a picture; with `advance`, it ends one unit right
// of the picture's widest row, on the reference row.
std::string pictureGlyph(std::string_view picture, bool advance);
// A picture's rows from the top, as pictureGlyph reads them (the text between spaces).
std::vector<std::string_view> pictureRows(std::string_view picture);

}  // namespace kwirl
