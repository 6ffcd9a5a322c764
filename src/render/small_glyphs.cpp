/*
 * Builds a drawing string from a picture by tracking the pen, so that each blank move is relative
 * to where the last stroke ended.
 */
#include "render/small_glyphs.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace kwirl {

namespace {

void appendNumber(std::string& out, int n) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// A relative blank move by (dx, dy), one command per direction.
void appendBlankMove(std::string& out, int dx, int dy) {
    if (dx != 0) {
        out += dx > 0 ? "br" : "bl";
        appendNumber(out, dx > 0 ? dx : -dx);
    }
    if (dy != 0) {
        out += dy > 0 ? "bd" : "bu";
        appendNumber(out, dy > 0 ? dy : -dy);
    }
}

}  // namespace

// The rows are views into the picture's text, which must outlive them; two spaces together give an
// empty row that still counts in the height.
std::vector<std::string_view> pictureRows(std::string_view picture) {
    std::vector<std::string_view> rows;
    while (!picture.empty()) {
        const auto space = picture.find(' ');
        rows.push_back(picture.substr(0, space));
        // Without the npos case, npos + 1 would wrap to 0 and the last row would repeat forever.
        picture = space == std::string_view::npos ? std::string_view{} : picture.substr(space + 1);
    }
    return rows;
}

std::string pictureGlyph(std::string_view picture, bool advance) {
    const std::vector<std::string_view> rows = pictureRows(picture);
    std::string out;
    out.reserve(96);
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
            // For the "I", the bottom row gives "br1r2" and leaves x at 3; the row above then
            // gives "bl1bu1r0".
            appendBlankMove(out, static_cast<int>(c) - x, rowY - y);
            out += 'r';
            // The steps between points, one less than the points: a lone point is "r0".
            appendNumber(out, static_cast<int>(end - c));
            x = static_cast<int>(end);
            y = rowY;
            c = end + 1;
        }
    }
    // The "1" ends at x 1, y -4 with width 2, so this adds "br2bd4".
    if (advance) appendBlankMove(out, width + 1 - x, -y);
    return out;
}

}  // namespace kwirl
