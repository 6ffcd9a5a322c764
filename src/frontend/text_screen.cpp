/*
 * Turns the screen's text cells into UTF-8 text, either as plain rows or as one string with ANSI
 * colour codes. Both routes walk rows and columns counted from 1 and pass each cell's character
 * through the same font table lookup and encoder. Nothing is kept between calls.
 */
#include "frontend/text_screen.hpp"

#include "platform/font.hpp"

namespace kwirl {

std::string codePageToUtf8(unsigned char character) {
    const char32_t cp = fontUnicode[character];
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes hold 11 bits, the high ones first: 0xE9 becomes 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::vector<std::string> textScreenRows(const Screen& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= textModeRows; ++row) {
        std::string line;
        for (int column = 1; column <= textColumns; ++column)
            line += codePageToUtf8(screen.textCell(row, column).character);
        rows.push_back(line);
    }
    return rows;
}

namespace {

// Palette index to the ANSI colour number (the PC's order swaps red and blue).
int ansiColour(int index) {
    static constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[index & 7];
}

}  // namespace

std::string textScreenAnsi(const Screen& screen, int rows) {
    std::string out;
    for (int row = 1; row <= rows && row <= textModeRows; ++row) {
        // No masked colour equals -1, so each row's first cell writes its colours again, as the
        // reset ending the row before requires.
        int lastForeground = -1;
        int lastBackground = -1;
        for (int column = 1; column <= textColumns; ++column) {
            const TextCell& cell = screen.textCell(row, column);
            const int fg = cell.foreground & 15;
            const int bg = cell.background & 7;
            if (fg != lastForeground || bg != lastBackground) {
                // Bright foregrounds use the 90s, since ansiColour drops bit 3: foreground 12 on
                // background 1 gives 91;44.
                out += "\x1b[" + std::to_string((fg >= 8 ? 90 : 30) + ansiColour(fg)) + ";" +
                       std::to_string(40 + ansiColour(bg)) + "m";
                lastForeground = fg;
                lastBackground = bg;
            }
            out += codePageToUtf8(cell.character);
        }
        out += "\x1b[0m\n";
    }
    return out;
}

}  // namespace kwirl
