#include "render/small_glyphs.hpp"

#include <vector>

namespace kwirl {

namespace {

// A relative blank move by (dx, dy), one command per direction.
std::string blankMove(int dx, int dy) {
    std::string out;
    if (dx > 0) out += "br" + std::to_string(dx);
    if (dx < 0) out += "bl" + std::to_string(-dx);
    if (dy > 0) out += "bd" + std::to_string(dy);
    if (dy < 0) out += "bu" + std::to_string(-dy);
    return out;
}

}  // namespace

std::vector<std::string_view> pictureRows(std::string_view picture) {
    std::vector<std::string_view> rows;
    while (!picture.empty()) {
        const auto space = picture.find(' ');
        rows.push_back(picture.substr(0, space));
        picture = space == std::string_view::npos ? std::string_view{} : picture.substr(space + 1);
    }
    return rows;
}

std::string pictureGlyph(std::string_view picture, bool advance) {
    const std::vector<std::string_view> rows = pictureRows(picture);
    std::string out;
    int x = 0;  // the pen, relative to the reference point; the bottom row is y 0
    int y = 0;
    int width = 0;
    for (std::size_t i = rows.size(); i-- > 0;) {
        const std::string_view row = rows[i];
        const int rowY = -static_cast<int>(rows.size() - 1 - i);
        width = std::max(width, static_cast<int>(row.size()));
        for (std::size_t c = 0; c < row.size();) {
            if (row[c] != '#') {
                ++c;
                continue;
            }
            std::size_t end = c;
            while (end + 1 < row.size() && row[end + 1] == '#') ++end;
            out += blankMove(static_cast<int>(c) - x, rowY - y);
            out += "r" + std::to_string(end - c);
            x = static_cast<int>(end);
            y = rowY;
            c = end + 1;
        }
    }
    if (advance) out += blankMove(width + 1 - x, -y);
    return out;
}

}  // namespace kwirl
