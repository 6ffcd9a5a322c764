/*
 * Flattens either screen mode into one buffer of colour indexes: graphics pixels are copied as
 * they stand, while text cells are drawn glyph by glyph from the font.
 */
#include "platform/frame.hpp"

#include "platform/font.hpp"

namespace kwirl {

Frame currentFrame(const Screen& screen) {
    Frame frame;
    frame.width = screenWidth;
    if (screen.mode() == ScreenMode::graphics) {
        frame.height = screenHeight;
        frame.pixels = screen.pixels();
        return frame;
    }
    frame.height = textModeRows * glyphHeight;
    frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), 0);
    for (int row = 1; row <= textModeRows; ++row)
        for (int column = 1; column <= textColumns; ++column) {
            const TextCell& cell = screen.textCell(row, column);
            // Dropping bit 4 removes the blink: foreground 20 draws as colour 4.
            const auto ink = static_cast<std::uint8_t>(cell.foreground & 15);
            const auto paper = static_cast<std::uint8_t>(cell.background & 7);
            for (int y = 0; y < glyphHeight; ++y)
                for (int x = 0; x < glyphWidth; ++x) {
                    // Cells count from 1 and pixels from 0: row 2, column 3 starts at 16 * 640 +
                    // 16 = 10256.
                    const std::size_t i = static_cast<std::size_t>(((row - 1) * glyphHeight + y) * frame.width +
                                                                   (column - 1) * glyphWidth + x);
                    frame.pixels[i] = glyphPixel(cell.character, x, y) ? ink : paper;
                }
        }
    return frame;
}

}  // namespace kwirl
