/*
 * Reads a string of one-letter strokes, each with an optional count, and returns the set of pixels
 * they cover, while the caller's x and y move along so that a next walk starts where this one
 * stopped.
 */
#include "support/glyph_walk.hpp"

#include <cctype>

namespace kwirl::test {

Pixels walk(std::string_view commands, int& x, int& y) {
    Pixels drawn;
    bool blank = false;
    bool stay = false;
    for (std::size_t i = 0; i < commands.size();) {
        const char c = commands[i++];
        // These two letters set a flag that lasts for one stroke.
        if (c == 'b' || c == 'n') {
            (c == 'b' ? blank : stay) = true;
            continue;
        }
        int count = 0;
        bool digits = false;
        while (i < commands.size() && std::isdigit(static_cast<unsigned char>(commands[i]))) {
            count = count * 10 + (commands[i++] - '0');
            digits = true;
        }
        if (!digits) count = 1;
        const int dx = (c == 'r' || c == 'e' || c == 'f') ? 1 : (c == 'l' || c == 'g' || c == 'h') ? -1 : 0;
        const int dy = (c == 'd' || c == 'f' || c == 'g') ? 1 : (c == 'u' || c == 'e' || c == 'h') ? -1 : 0;
        // Both ends are drawn: "r3" from x 0 covers x 0 to 3.
        if (!blank)
            for (int t = 0; t <= count; ++t) drawn.insert({x + dx * t, y + dy * t});
        if (!stay) {
            x += dx * count;
            y += dy * count;
        }
        blank = stay = false;
    }
    return drawn;
}

}  // namespace kwirl::test
