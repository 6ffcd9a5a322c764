// Arbitrary bytes as a drawing string on the play area, with the error trap
// installed as during play. The first three bytes choose the set-up: the
// viewport (or text mode) and the value of the integer variable that
// references can name; the rest is the string.
//
// Besides the sanitizers' checks: no pixel outside the viewport changes and
// every pixel stays a colour index of the palette; in text mode the string
// raises "Illegal function call" and changes nothing.
//
// One screen serves every input. Each input starts on the same screen (all
// colour 0 and the viewport's fill and border, the image the set-up makes
// once for each viewport); what an input may have changed, its viewport
// with the border, is cleared back to 0 before the next, unless the next
// viewport's fill and border paint over it anyway. Only that is touched,
// and the check compares against the known image without copying the
// screen.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/errors.hpp"
#include "platform/screen.hpp"
#include "render/draw_string.hpp"

namespace {

using kwirl::screenHeight;
using kwirl::screenWidth;

struct Area {
    int x1, y1, x2, y2;
};

constexpr Area areas[] = {
    {0, 59, 639, 479},    // the play area
    {0, 0, 639, 479},     // the whole screen
    {352, 77, 630, 346},  // the side panel
    {0, 0, 0, 0},         // one pixel
};
constexpr std::size_t areaCount = std::size(areas);
constexpr std::size_t screenBytes = static_cast<std::size_t>(screenWidth) * screenHeight;

std::size_t offset(int x, int y) { return static_cast<std::size_t>(y) * screenWidth + static_cast<std::size_t>(x); }

[[noreturn]] void fail(const char* what) { kwirl::fuzz::fail("fuzz_draw_string", what); }

// Whether the pixels outside the area are those of `want`. The outside is
// the part before the area's first row, the gap between the end of each of
// its rows and the start of the next, and the part after its last row.
KWIRL_FUZZ_PLAIN_SCAN bool outsideUnchanged(const std::uint8_t* now, const std::uint8_t* want, const Area& a) {
    const std::size_t first = offset(a.x1, a.y1);
    if (std::memcmp(now, want, first) != 0) return false;
    for (int y = a.y1; y < a.y2; ++y) {
        const std::size_t from = offset(a.x2 + 1, y);
        const std::size_t to = offset(a.x1, y + 1);
        if (std::memcmp(now + from, want + from, to - from) != 0) return false;
    }
    const std::size_t end = offset(a.x2 + 1, a.y2);
    return std::memcmp(now + end, want + end, screenBytes - end) == 0;
}

// Whether every pixel of the area holds a colour index 0 to 15, eight at a time.
KWIRL_FUZZ_PLAIN_SCAN bool coloursValid(const std::uint8_t* pixels, const Area& a) {
    std::uint64_t seen = 0;
    const auto width = static_cast<std::size_t>(a.x2 - a.x1 + 1);
    for (int y = a.y1; y <= a.y2; ++y) {
        const std::uint8_t* row = pixels + offset(a.x1, y);
        std::size_t x = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, row + x, sizeof eight);
            seen |= eight;
        }
        for (; x < width; ++x) seen |= row[x];
    }
    return (seen & 0xF0F0F0F0F0F0F0F0ULL) == 0;
}

struct Fixture {
    kwirl::ErrorTrap errors;
    kwirl::Screen screen{errors};
    kwirl::ErrorTrap textErrors;
    kwirl::Screen textScreen{textErrors};
    std::int16_t integerVariable = 1;
    std::string stringVariable = "text";
    kwirl::VariableRegistry variables;
    // The screen as each input starts it: a cleared screen with the viewport set.
    std::array<std::vector<std::uint8_t>, areaCount> startImage;

    Fixture() {
        variables.addInteger(1, &integerVariable);
        variables.addString(2, &stringVariable);
        errors.install();
        textErrors.install();
        for (std::size_t i = 0; i < areaCount; ++i) {
            startViewport(areas[i]);
            startImage[i] = screen.pixels();
            clearViewport(areas[i]);
        }
        for (const std::uint8_t p : screen.pixels())
            if (p != 0) fail("the screen is not cleared after the set-up");
        textScreen.setTextMode();
    }

    void startViewport(const Area& a) {
        screen.setPenColour(15);
        screen.setViewport(a.x1, a.y1, a.x2, a.y2, 7, 4);
    }

    // Back to colour 0: the area and its border, where they lie on the screen.
    void clearViewport(const Area& a) {
        const Area r = withBorder(a);
        screen.setViewport(r.x1, r.y1, r.x2, r.y2, 0);
    }

    // Readies the screen for an input on area `next`. What the last input may
    // have changed lies in its area with the border; it needs no clearing
    // when the next area with its border covers it, as the next fill and
    // border paint over all of it.
    void prepare(std::size_t next) {
        if (last && !covers(withBorder(areas[next]), withBorder(areas[*last]))) clearViewport(areas[*last]);
        last = next;
        startViewport(areas[next]);
    }

    static Area withBorder(const Area& a) {
        return {std::max(a.x1 - 1, 0), std::max(a.y1 - 1, 0), std::min(a.x2 + 1, screenWidth - 1),
                std::min(a.y2 + 1, screenHeight - 1)};
    }
    static bool covers(const Area& outer, const Area& inner) {
        return outer.x1 <= inner.x1 && outer.y1 <= inner.y1 && outer.x2 >= inner.x2 && outer.y2 >= inner.y2;
    }

    std::optional<std::size_t> last;  // the area of the last input on the screen
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    if (size < 3) return 0;
    const std::uint8_t setup = data[0];
    f.integerVariable = static_cast<std::int16_t>(data[1] | (data[2] << 8));
    const std::string_view commands(reinterpret_cast<const char*>(data + 3), size - 3);

    if ((setup & 0x80) != 0) {
        const std::uint64_t generation = f.textScreen.generation();
        f.textErrors.raise(kwirl::errorCode::typeMismatch);  // any code but the one expected
        kwirl::drawString(f.textScreen, f.textErrors, f.variables, commands);
        if (f.textErrors.lastError() != kwirl::errorCode::illegalFunctionCall)
            fail("a string in text mode did not raise Illegal function call");
        if (f.textScreen.generation() != generation || f.textScreen.mode() != kwirl::ScreenMode::text)
            fail("a string in text mode changed the screen");
        return 0;
    }
    const std::size_t index = setup % areaCount;
    const Area& area = areas[index];
    f.prepare(index);
    kwirl::drawString(f.screen, f.errors, f.variables, commands);
    const std::uint8_t* now = f.screen.pixels().data();
    if (!outsideUnchanged(now, f.startImage[index].data(), area)) fail("a pixel outside the viewport changed");
    if (!coloursValid(now, area)) fail("a pixel holds no colour index 0 to 15");
    return 0;
}
