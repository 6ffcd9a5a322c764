#include "render/prepared_glyph.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "render/draw_string.hpp"
#include "render/small_glyphs.hpp"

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

PreparedGlyph preparedPicture(std::string_view picture, bool advance) {
    PreparedGlyph glyph;
    glyph.reach = reachOf(pictureGlyph(picture, advance), 4);
    const std::vector<std::string_view> rows = pictureRows(picture);
    // Row i of the picture is that many rows above the bottom one, its
    // reference row; point c of a row is c units right of the pen.
    const int height = static_cast<int>(rows.size());
    int left = std::numeric_limits<int>::max(), right = -1, first = height, last = -1, width = 0;
    for (int i = 0; i < height; ++i) {
        const std::string_view row = rows[static_cast<std::size_t>(i)];
        width = std::max(width, static_cast<int>(row.size()));
        const std::size_t from = row.find('#');
        if (from == std::string_view::npos) continue;
        left = std::min(left, static_cast<int>(from));
        right = std::max(right, static_cast<int>(row.rfind('#')));
        first = std::min(first, i);
        last = i;
    }
    // The string draws the rows from the bottom up and leaves the pen on the
    // top row's last point, or one unit right of the widest row.
    glyph.endX = advance     ? width + 1
                 : right < 0 ? 0
                             : static_cast<int>(rows[static_cast<std::size_t>(first)].rfind('#'));
    glyph.endY = advance || right < 0 ? 0 : first - (height - 1);
    if ((right >= 0 && right - left >= 32) || glyph.reach >= std::min(startX, startY)) return glyph;
    if (right >= 0) {
        glyph.left = left;
        glyph.top = first - (height - 1);
        for (int i = first; i <= last; ++i) {
            std::uint32_t bits = 0;
            const std::string_view row = rows[static_cast<std::size_t>(i)];
            for (std::size_t c = 0; c < row.size(); ++c)
                if (row[c] == '#') bits |= std::uint32_t{1} << (static_cast<int>(c) - left);
            glyph.rows.push_back(bits);
        }
    }
    glyph.ready = true;
    return glyph;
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
