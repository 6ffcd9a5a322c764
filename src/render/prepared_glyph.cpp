#include "render/prepared_glyph.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "render/draw_string.hpp"

namespace kwirl {

namespace {

// Where each glyph starts on the scratch screen, far from its edges.
constexpr int startX = screenWidth / 2;
constexpr int startY = screenHeight / 2;
constexpr int inkColour = 15;

bool preparable(std::string_view commands) {
    // Colour, scale, turn and paint change what a glyph draws or leaves
    // beyond its pixels; a variable's reference is three bytes of any value.
    return commands.find_first_of("CcSsTtPp=") == std::string_view::npos;
}

// How far the pen can get from where the string starts, at most: every
// number in it and one for each command, at the scale.
int reachOf(std::string_view commands, int scale) {
    long units = 0;
    long number = 0;
    for (char c : commands) {
        if (c >= '0' && c <= '9') {
            number = std::min(number * 10 + (c - '0'), 100000L);
            continue;
        }
        units += number + 1;
        number = 0;
    }
    units += number;
    return static_cast<int>(std::min(units * std::max(scale, 4) / 4 + 1, 100000L));
}

PreparedGlyph prepareOne(Screen& scratch, const ErrorTrap& errors, std::string_view commands, int scale) {
    PreparedGlyph glyph;
    glyph.reach = reachOf(commands, scale);
    // The reach keeps every pixel on the scratch screen: none is clipped there.
    if (!preparable(commands) || glyph.reach >= std::min(startX, startY)) return glyph;
    scratch.drawingState() = DrawingState{};
    scratch.drawingState().scale = scale;
    scratch.movePen(startX, startY, 128, 128);
    scratch.setPenColour(inkColour);
    const std::uint64_t before = scratch.generation();
    ErrorTrap drawErrors;
    drawErrors.install();  // an error is noted, not thrown: the string is then not prepared
    drawString(scratch, drawErrors, VariableRegistry{}, commands);
    const RowBand band = scratch.rowsChangedSince(before);
    const DrawingState& state = scratch.drawingState();
    bool ok = drawErrors.lastError() == 0 && errors.lastError() == 0 && !state.turned && !state.noDraw &&
              !state.noMove && scratch.penFractionX() == 128 && scratch.penFractionY() == 128;
    // The pixels drawn, then the scratch screen blank again.
    int left = screenWidth, right = -1;
    const int scanLeft = startX - glyph.reach, scanRight = startX + glyph.reach;
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = scanLeft; x <= scanRight; ++x) {
            const std::uint8_t p = scratch.pixel(x, y);
            if (p == 0) continue;
            ok = ok && p == inkColour;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ok = ok && right - left < 32;
    if (ok) {
        glyph.left = band.empty() ? 0 : left - startX;
        glyph.top = band.top - startY;
        for (int y = band.top; y < band.bottom; ++y) {
            std::uint32_t bits = 0;
            for (int x = left; x <= right; ++x)
                if (scratch.pixel(x, y) != 0) bits |= std::uint32_t{1} << (x - left);
            glyph.rows.push_back(bits);
        }
        glyph.endX = scratch.penX() - startX;
        glyph.endY = scratch.penY() - startY;
        glyph.ready = true;
    }
    if (!band.empty()) {
        scratch.setViewport(0, band.top, screenWidth - 1, band.bottom - 1, 0);
        scratch.resetViewport();
    }
    return glyph;
}

}  // namespace

std::vector<PreparedGlyph> prepareGlyphs(std::span<const std::string> strings, int scale) {
    ErrorTrap errors;
    errors.install();
    Screen scratch(errors);
    std::vector<PreparedGlyph> glyphs;
    glyphs.reserve(strings.size());
    for (const std::string& commands : strings) glyphs.push_back(prepareOne(scratch, errors, commands, scale));
    return glyphs;
}

bool drawPreparedGlyph(Screen& screen, const PreparedGlyph& glyph, int colour) {
    const DrawingState& state = screen.drawingState();
    // A turn by no angle moves the pen by whole pixels as no turn does (the
    // banner leaves "TA0" in force on the play screen).
    const bool straight = !state.turned || (state.cosine == 1.0F && state.sine == 0.0F);
    if (!glyph.ready || screen.mode() != ScreenMode::graphics || state.noDraw || state.noMove || !straight ||
        colour < 0 || colour > 15)
        return false;
    // The string's moves refuse to carry the pen beyond 16-bit coordinates: near them it is drawn as a string.
    constexpr int limit = std::numeric_limits<std::int16_t>::max();
    if (std::abs(screen.penX()) + glyph.reach > limit || std::abs(screen.penY()) + glyph.reach > limit) return false;
    const int endX = screen.penX() + glyph.endX;
    const int endY = screen.penY() + glyph.endY;
    screen.setPenColour(colour);
    screen.drawMask(screen.penX() + glyph.left, screen.penY() + glyph.top, glyph.rows, colour);
    screen.movePen(endX, endY, screen.penFractionX(), screen.penFractionY());
    return true;
}

}  // namespace kwirl
