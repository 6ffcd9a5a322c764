// Arbitrary bytes as a drawing string on the play area, with the error trap
// installed as during play. The first three bytes choose the set-up: the
// viewport (or text mode) and the value of the integer variable that
// references can name; the rest is the string.
//
// Besides the sanitizers' checks: no pixel outside the viewport changes and
// every pixel stays a colour index of the palette.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/errors.hpp"
#include "platform/screen.hpp"
#include "render/draw_string.hpp"

namespace {

struct Area {
    int x1, y1, x2, y2;
};

constexpr Area areas[] = {
    {0, 59, 639, 479},    // the play area
    {0, 0, 639, 479},     // the whole screen
    {352, 77, 630, 346},  // the side panel
    {0, 0, 0, 0},         // one pixel
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kwirl::ErrorTrap errors;
    static kwirl::Screen screen{errors};
    static std::int16_t integerVariable = 1;
    static std::string stringVariable = "text";
    static const kwirl::VariableRegistry variables = [] {
        kwirl::VariableRegistry registry;
        registry.addInteger(1, &integerVariable);
        registry.addString(2, &stringVariable);
        return registry;
    }();
    errors.install();

    if (size < 3) return 0;
    const std::uint8_t setup = data[0];
    integerVariable = static_cast<std::int16_t>(data[1] | (data[2] << 8));
    const std::string_view commands(reinterpret_cast<const char*>(data + 3), size - 3);

    screen.setGraphicsMode();
    if ((setup & 0x80) != 0) {
        screen.setTextMode();
        kwirl::drawString(screen, errors, variables, commands);
        return 0;
    }
    const Area& area = areas[setup % std::size(areas)];
    screen.setViewport(area.x1, area.y1, area.x2, area.y2, 7, 4);
    const auto before = screen.pixels();
    kwirl::drawString(screen, errors, variables, commands);
    const std::uint8_t* was = before.data();
    const std::uint8_t* now = screen.pixels().data();
    for (int y = 0; y < kwirl::screenHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * kwirl::screenWidth);
        if (y < area.y1 || y > area.y2) {
            if (std::memcmp(was + row, now + row, kwirl::screenWidth) != 0) std::abort();
            continue;
        }
        const auto left = static_cast<std::size_t>(area.x1);
        const auto right = static_cast<std::size_t>(area.x2 + 1);
        if (std::memcmp(was + row, now + row, left) != 0 ||
            std::memcmp(was + row + right, now + row + right, kwirl::screenWidth - right) != 0)
            std::abort();
        for (std::size_t x = left; x < right; ++x)
            if (now[row + x] > 15) std::abort();
    }
    return 0;
}
