/*
 * Turns the screen's contents into rows of colour indexes. Graphics rows come straight from the
 * screen's pixels, while text rows are drawn from cells and font glyphs. updateFrame serves both a
 * fresh frame and one kept between calls, and uses pictureHeight to notice a change of mode.
 */
#include "platform/frame.hpp"

#include <algorithm>

#include "platform/font.hpp"

namespace kwirl {

Frame currentFrame(const Screen& screen) {
    // A new Frame is 0 by 0, so updateFrame sizes it and draws every row.
    Frame frame;
    updateFrame(frame, screen, RowBand{0, screenHeight});
    return frame;
}

int pictureHeight(const Screen& screen) {
    return screen.mode() == ScreenMode::graphics ? screenHeight : textModeRows * glyphHeight;
}

const std::uint8_t* pictureRow(const Screen& screen, int y, std::uint8_t* buffer) {
    if (screen.mode() == ScreenMode::graphics)
        return screen.pixels().data() + static_cast<std::size_t>(y) * screenWidth;
    // Text rows count from 1: y = 35 gives row 3, glyph row 3.
    const int row = y / glyphHeight + 1;
    const int glyphRow = y % glyphHeight;
    std::uint8_t* out = buffer;
    for (int column = 1; column <= textColumns; ++column) {
        const TextCell& cell = screen.textCell(row, column);
        const auto ink = static_cast<std::uint8_t>(cell.foreground & 15);
        const auto paper = static_cast<std::uint8_t>(cell.background & 7);
        for (int x = 0; x < glyphWidth; ++x) *out++ = glyphPixel(cell.character, x, glyphRow) ? ink : paper;
    }
    return buffer;
}

RowBand updateFrame(Frame& frame, const Screen& screen, RowBand changed) {
    const int height = pictureHeight(screen);
    // A mode change marks all 480 screen rows, even for text: 0 to 480 becomes 0 to 400 there.
    RowBand band{std::clamp(changed.top, 0, height), std::clamp(changed.bottom, 0, height)};
    if (frame.width != screenWidth || frame.height != height) {
        frame.width = screenWidth;
        frame.height = height;
        frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), 0);
        band = RowBand{0, height};
    }
    if (band.empty()) return band;
    const auto rowStart = static_cast<std::size_t>(band.top) * screenWidth;
    if (screen.mode() == ScreenMode::graphics) {
        const auto count = static_cast<std::size_t>(band.bottom - band.top) * screenWidth;
        std::copy_n(screen.pixels().begin() + static_cast<std::ptrdiff_t>(rowStart), count,
                    frame.pixels.begin() + static_cast<std::ptrdiff_t>(rowStart));
        return band;
    }
    std::uint8_t* out = frame.pixels.data() + rowStart;
    // Text rows are drawn straight into the frame, so the returned pointer isn't needed.
    for (int y = band.top; y < band.bottom; ++y, out += screenWidth) pictureRow(screen, y, out);
    return band;
}

}  // namespace kwirl
