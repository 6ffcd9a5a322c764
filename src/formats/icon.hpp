#pragma once
// The game's icon: the large red "K" of the title screen's logo, drawn by
// the game's own drawing code, on a black square. The build writes it as
// the desktop icons; the window shows it as its window icon.
#include <cstdint>
#include <string>
#include <vector>

namespace kwirl {

struct IconImage {
    int size = 0;                    // width and height in pixels
    std::vector<std::uint8_t> rgba;  // size * size pixels, row by row: red, green, blue, alpha
};

// The icon at `size` x `size` pixels (1 to 1024; other sizes are brought into that range).
IconImage gameIcon(int size);

// The icon as a scalable SVG picture: the letter's own screen pixels, one
// unit each, on the black square (the desktop's scalable icon).
std::string gameIconSvg();

}  // namespace kwirl
