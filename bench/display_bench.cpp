// The display primitives and drawing strings that a key's handling is made of.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.hpp"
#include "platform/screen.hpp"
#include "render/draw_string.hpp"
#include "render/glyphs.hpp"

namespace kwirl {
namespace {

// A fill of the whole play area, 640 x 421 pixels, as a cleared cell's fill
// would be at its worst. The colours alternate so that every fill paints.
void playAreaFill(benchmark::State& state) {
    ErrorTrap errors;
    Screen screen{errors};
    screen.setViewport(0, 59, 639, 479, 7);
    bool green = true;
    for (auto _ : state) {
        screen.floodFill(at(320, 200), green ? 2 : 7, 4);
        green = !green;
        benchmark::DoNotOptimize(screen.pixel(320, 259));
    }
    state.SetItemsProcessed(state.iterations() * 640 * 421);
}
BENCHMARK(playAreaFill)->Unit(benchmark::kMicrosecond);

// The floor of playAreaFill: the same 640 x 421 pixels of a 640 x 480 frame
// set with one memset, the least any fill of that area can cost.
void playAreaMemset(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(std::size_t{640} * 480);
    int colour = 2;
    for (auto _ : state) {
        std::memset(pixels.data() + std::size_t{640} * 59, colour, std::size_t{640} * 421);
        colour ^= 5;
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 421);
}
BENCHMARK(playAreaMemset)->Unit(benchmark::kMicrosecond);

// Every cell of the 80 x 30 text grid printed once.
void fullTextScreen(benchmark::State& state) {
    ErrorTrap errors;
    Screen screen{errors};
    std::string line;
    for (int c = 0; c < textColumns; ++c) line.push_back(static_cast<char>('!' + c));
    for (auto _ : state) {
        for (int row = 1; row <= graphicsTextRows; ++row) {
            screen.locate(row, 1);
            screen.print(line, false);
        }
        benchmark::DoNotOptimize(screen.pixel(8, 8));
    }
    state.SetItemsProcessed(state.iterations() * textColumns * graphicsTextRows);
}
BENCHMARK(fullTextScreen)->Unit(benchmark::kMicrosecond);

// The 26 letter glyphs, each drawn once in blue in its own cell.
void letterGlyphs(benchmark::State& state) {
    ErrorTrap errors;
    errors.install();
    Screen screen{errors};
    const VariableRegistry variables;
    std::string letters[26];
    for (std::size_t i = 0; i < 26; ++i) {
        const std::string_view glyph = letterGlyphStrings[i];
        // "R" is "P" with a leg, as the game builds it.
        letters[i] = "c1" + (glyph.empty() ? std::string(letterGlyphStrings['P' - 'A']) + std::string(rLeg)
                                           : std::string(glyph));
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < 26; ++i) {
            screen.movePen(20 + 24 * static_cast<int>(i), 100, 128, 128);
            drawString(screen, errors, variables, letters[i]);
        }
        benchmark::DoNotOptimize(screen.pixel(22, 98));
    }
    if (errors.lastError() != 0) state.SkipWithError("a glyph string was refused");
    state.SetItemsProcessed(state.iterations() * 26);
}
BENCHMARK(letterGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kwirl
