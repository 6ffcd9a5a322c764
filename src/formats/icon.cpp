#include "formats/icon.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "flow/game.hpp"
#include "platform/frame.hpp"
#include "platform/platform.hpp"
#include "render/logo.hpp"

namespace kwirl {

namespace {

// The square of the title screen that holds the large "K" (drawn at scale
// 20 from its bottom-left corner, 24 units of 5 pixels each way), with a
// margin of black around it.
struct Square {
    int x = 0, y = 0, side = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // the letter's own pixels
};

Square logoSquare(const Screen& screen) {
    // The title's viewport starts at (30, 40); the letter at its start point in it.
    const int left = 30 + titleLogo[0].x;
    const int bottom = 40 + titleLogo[0].y;
    int minX = left, maxX = left, minY = bottom, maxY = bottom;
    // The red pixels between the start point and the next letter's are the letter's.
    const int next = 30 + titleLogo[1].x;
    for (int y = std::max(0, bottom - 140); y <= std::min(screenHeight - 1, bottom + 10); ++y)
        for (int x = std::max(0, left - 10); x < next; ++x)
            if (screen.pixel(x, y) == 4) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    const int side = std::max(maxX - minX, maxY - minY) + 1;
    const int margin = side / 10;
    Square square;
    square.side = side + 2 * margin;
    square.x = minX - margin - (side - (maxX - minX + 1)) / 2;
    square.y = minY - margin - (side - (maxY - minY + 1)) / 2;
    square.minX = minX;
    square.maxX = maxX;
    square.minY = minY;
    square.maxY = maxY;
    return square;
}

// The letter's square as the title screen draws it, one flag for each
// screen pixel: true where the letter is.
struct LetterSquare {
    int side = 0;
    std::vector<bool> red;  // side * side, row by row
    // x and y within the square (0 to side - 1).
    bool at(int x, int y) const {
        return red[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)];
    }
};

LetterSquare letterSquare() {
    // The title screen as the game draws it; nothing of the game's files is touched.
    Platform platform;
    Game game(platform);
    platform.screen.setGraphicsMode();
    game.drawTitleScreen();
    const Square square = logoSquare(platform.screen);
    LetterSquare letter;
    letter.side = square.side;
    letter.red.resize(static_cast<std::size_t>(square.side) * static_cast<std::size_t>(square.side));
    for (int y = 0; y < square.side; ++y)
        for (int x = 0; x < square.side; ++x) {
            const int sx = square.x + x, sy = square.y + y;
            const bool inside = sx >= square.minX && sy >= square.minY && sx <= square.maxX && sy <= square.maxY;
            // Only the letter and the black around it: other pictures of the title stay out.
            letter.red[static_cast<std::size_t>(y) * static_cast<std::size_t>(square.side) +
                       static_cast<std::size_t>(x)] = inside && platform.screen.pixel(sx, sy) == 4;
        }
    return letter;
}

std::string hexColour(const Rgb& colour) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (const int part : {colour.r, colour.g, colour.b}) {
        text += digits[(part >> 4) & 15];
        text += digits[part & 15];
    }
    return text;
}

}  // namespace

IconImage gameIcon(int size) {
    size = std::clamp(size, 1, 1024);
    const LetterSquare letter = letterSquare();
    const auto colourAt = [&](int x, int y) -> const Rgb& { return palette[letter.at(x, y) ? 4U : 0U]; };

    // Each icon pixel is the mean of the screen pixels it covers (a screen
    // pixel cut by its edge counts by the part inside), so that the small
    // sizes keep the letter's shape and the large ones its hard edges.
    IconImage icon;
    icon.size = size;
    icon.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const double step = static_cast<double>(letter.side) / size;
    for (int iy = 0; iy < size; ++iy)
        for (int ix = 0; ix < size; ++ix) {
            const double x0 = ix * step, x1 = x0 + step, y0 = iy * step, y1 = y0 + step;
            double r = 0, g = 0, b = 0, area = 0;
            // The last step can end a rounding error past the square's side
            // (at 48 pixels, for one): no pixel is there to read.
            for (int sy = static_cast<int>(y0); sy < y1 && sy < letter.side; ++sy)
                for (int sx = static_cast<int>(x0); sx < x1 && sx < letter.side; ++sx) {
                    const double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                                     (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
                    if (w <= 0) continue;
                    const Rgb& c = colourAt(sx, sy);
                    r += w * c.r;
                    g += w * c.g;
                    b += w * c.b;
                    area += w;
                }
            const std::size_t at =
                (static_cast<std::size_t>(iy) * static_cast<std::size_t>(size) + static_cast<std::size_t>(ix)) * 4;
            icon.rgba[at] = static_cast<std::uint8_t>(r / area + 0.5);
            icon.rgba[at + 1] = static_cast<std::uint8_t>(g / area + 0.5);
            icon.rgba[at + 2] = static_cast<std::uint8_t>(b / area + 0.5);
            icon.rgba[at + 3] = 255;
        }
    return icon;
}

std::string gameIconSvg() {
    const LetterSquare letter = letterSquare();
    const std::string side = std::to_string(letter.side);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side +
        "\" shape-rendering=\"crispEdges\">\n"
        "<rect width=\"" +
        side + "\" height=\"" + side + "\" fill=\"" + hexColour(palette[0]) + "\"/>\n<path fill=\"" +
        hexColour(palette[4]) + "\" d=\"";
    // Each row's runs of the letter's pixels, one rectangle each.
    for (int y = 0; y < letter.side; ++y)
        for (int x = 0; x < letter.side;) {
            if (!letter.at(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < letter.side && letter.at(end, y)) ++end;
            svg += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(end - x) + "v1h-" +
                   std::to_string(end - x) + "z";
            x = end;
        }
    svg += "\"/>\n</svg>\n";
    return svg;
}

}  // namespace kwirl
