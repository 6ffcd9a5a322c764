#pragma once
// The board's characters as drawing strings: the letters typed into the
// cells and the small digits of the clue numbers. Each is drawn from its
// bottom-left reference point, unscaled and unturned, in the colour the
// caller puts in front.
#include <array>
#include <string_view>

namespace kwirl {

// "A" to "Z"; "R" is left empty here: it is built at start-up from "P" and a leg.
inline constexpr std::array<std::string_view, 26> letterGlyphStrings = {
    "br2u5nr8u3e4f4d8",                  // A
    "br2r4e2u2h2nl4e2u2h2l4d12",         // B
    "br3r4e2u1bu7u1h1l5g2d8f2",          // C
    "br2r6e3u6h3l5nl1d12",               // D
    "br2nr6u6nr4u6r6",                   // E
    "br2u6nr4u6r6",                      // F
    "br4bu4u1r4d3g2l4h2u8e2r5f1d1",      // G
    "br2u6nr6u6br6d12",                  // H
    "br5r1nr1u12nl1r1",                  // I
    "br2bu3r1nr1d2f1r2e1u11nl2r1",       // J
    "br1r1u6r1ne6r2f4d2bl1bh6u6l1",      // K
    "br8nu2l6nu1br1u12l1d1",             // L
    "br2u12bd1f4e4nu1d11",               // M
    "br2u12bd2f8nu10d2",                 // N
    "br3r4e2u8h2l4g2d8f2",               // O
    "br4u12r5f1d4g1l5",                  // P
    "br3nh1r4e2u8h2l4g2d8f1e2r3f3",      // Q
    "",                                  // R: "P" followed by rLeg
    "br2bu3d1f2r4e2u2h2l4h2u2e2r4f2d1",  // S
    "br2bu11u1r8d1bl4nu1d11nl1r1",       // T
    "br2bu2nu10f2r4e2u10",               // U
    "br2bu4nu8f4e4u8",                   // V
    "br2bu1nu11f1e3f3e1u11",             // W
    "br2u2e8u2bl8d2f8d2",                // X
    "br2bu12d4f3d5nl1r1br2bu12d4g3",     // Y
    "br2bu11u1r8d2g8d2r8u1",             // Z
};
// The leg that turns "P" into "R".
inline constexpr std::string_view rLeg = "f6";

// The digit glyphs, "0" first. Each ends on its starting row, ready for the next digit.
inline constexpr std::array<std::string_view, 10> digitGlyphStrings = {
    "bu1u4e1r1f1d4g1l1h1bd1br5",              // 0
    "bu5e1d6nl1r1br2",                        // 1
    "bu1e3u1h1l1g1d1bd3d1r3br2",              // 2
    "bu5e1r1f1d1g1nl1f1d1g1l1h1bd1br5",       // 3
    "bu3nr4e3d6nl1r1br2",                     // 4
    "bu6nr3d2r2f1d2g1l1nh1br4",               // 5
    "bu2e1r1f1d1g1l1h1u1u3e1r1bd6br3",        // 6
    "bu6r3d1g3d2br5",                         // 7
    "br1r1e1u1h1nl1e1u1h1l1g1d1f1g1d1f1br4",  // 8
    "bu1f1r1e1u4h1l1g1d1f1r1e1bd4br2",        // 9
};

}  // namespace kwirl
