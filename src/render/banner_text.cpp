#include "render/banner_text.hpp"

#include <array>
#include <cctype>
#include <utility>

#include "render/notice.hpp"

namespace kwirl {

namespace {

// A glyph and the pixels its string moves the pen along the baseline.
struct BannerGlyph {
    std::string_view commands;
    int advance;
};

// Letters 5 pixels wide with 4 between them, digits 5 wide with 3 between (the
// zero slashed, unlike the O),
// each from the pen on the baseline upward, as the issue 6 pieces are.
constexpr std::array<BannerGlyph, 26> letters = {{
    {"u7 e1 r2 f1 d7 bu4 nl4 bd4 br5", 9},               // A
    {bannerGlyph::letterB, 9},                           // B
    {"br4 bu1 g1 l2 h1 u6 e1 r2 f1 bd7 br5", 9},         // C
    {"u8 r3 f1 d6 g1 l3 br9", 9},                        // D
    {bannerGlyph::letterE, 9},                           // E
    {"u8 nr4 d4 nr3 bd4 br9", 9},                        // F
    {"br4 bu7 h1 l2 g1 d6 f1 r2 e1 u3 nl2 bd4 br5", 9},  // G
    {"u8 bd4 r4 bu4 d8 br5", 9},                         // H
    {bannerGlyph::letterI, 7},                           // I
    {"bu2 d1 f1 r2 e1 u7 bd8 br5", 9},                   // J
    {"u8 bd4 ne4 nf4 bd4 br9", 9},                       // K
    {bannerGlyph::letterL, 9},                           // L
    {"u8 f2 e2 d8 br5", 9},                              // M
    {"u8 d2 f4 d2 u8 bd8 br5", 9},                       // N
    {bannerGlyph::letterO, 9},                           // O
    {"u8 r3 f1 d2 g1 l3 bd4 br9", 9},                    // P
    {bannerGlyph::letterQ, 9},                           // Q
    {bannerGlyph::letterR, 9},                           // R
    {"r3 e1 u2 h1 l2 h1 u2 e1 r3 bd8 br5", 9},           // S
    {bannerGlyph::letterT, 9},                           // T
    {bannerGlyph::letterU, 9},                           // U
    {"bu8 d6 f2 e2 u6 bd8 br5", 9},                      // V
    {bannerGlyph::letterW, 11},                          // W
    {"u2 e4 u2 bl4 d2 f4 d2 br5", 9},                    // X
    {"bu8 d3 f2 nd3 e2 u3 bd8 br5", 9},                  // Y
    {"bu8 r4 d1 g4 d3 r4 br5", 9},                       // Z
}};

constexpr std::array<BannerGlyph, 10> digits = {{
    {"br1 r2 e1 u6 h1 l2 g1 d6 f1 bu2 e2 bd4 br5", 8},             // 0
    {bannerGlyph::digit1, 6},                                      // 1
    {"bu7 e1 r2 f1 d2 g4 d1 r4 br4", 8},                           // 2
    {"bu8 r4 d1 g2 r1 f1 d3 g1 l2 h1 bd1 br8", 8},                 // 3
    {"br3 u8 g3 d2 r4 bd3 br4", 8},                                // 4
    {bannerGlyph::digit5, 8},                                      // 5
    {"br4 bu8 l2 g2 d5 f1 r2 e1 u2 h1 l3 bd4 br8", 8},             // 6
    {"bu8 r4 d2 g2 d4 br6", 8},                                    // 7
    {"br1 r2 e1 u2 h1 nl2 e1 u2 h1 l2 g1 d2 f1 g1 d2 f1 br7", 8},  // 8
    {bannerGlyph::digit9, 8},                                      // 9
}};

constexpr BannerGlyph dot = {"r1 u1 l1 bd1 br4", 4};
constexpr BannerGlyph dash = {"bu4 r3 bd4 br5", 8};
constexpr BannerGlyph apostrophe = {"bu8 d2 bd6 br4", 4};
constexpr BannerGlyph space = {"br6", 6};
// The circled C and the 4 pixels to the name after it.
constexpr BannerGlyph sign = {bannerGlyph::circledC, 23};

// The capital that an accented letter of the code page's upper half is drawn as.
char baseLetter(unsigned char c) {
    constexpr std::string_view from128 = "CUEAAAACEEEIIIAAEAAOOOUUYOU";  // codes 128 to 154
    constexpr std::string_view from160 = "AIOUNN";                       // codes 160 to 165
    if (c >= 128 && c < 128 + from128.size()) return from128[c - 128];
    if (c >= 160 && c < 160 + from160.size()) return from160[c - 160];
    if (c == 225) return 'S';  // sharp s
    return '\0';
}

BannerGlyph glyphOf(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (const char base = baseLetter(u)) return letters[static_cast<std::size_t>(base - 'A')];
    if (u < 128 && std::isalpha(u)) return letters[static_cast<std::size_t>(std::toupper(u) - 'A')];
    if (c >= '0' && c <= '9') return digits[static_cast<std::size_t>(c - '0')];
    if (c == '.' || c == ',') return dot;
    if (c == '-') return dash;
    if (c == '\'') return apostrophe;
    return space;
}

bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

}  // namespace

std::string bannerString(std::string_view notice, int length) {
    std::string commands;
    int used = 0;
    auto add = [&](const BannerGlyph& glyph) {
        if (used + glyph.advance > length) return false;
        commands += glyph.commands;
        commands += ' ';
        used += glyph.advance;
        return true;
    };
    while (!notice.empty() && notice.front() == ' ') notice.remove_prefix(1);
    for (std::string_view word : {std::string_view("Copyright"), std::string_view("(C)")})
        if (startsWithWord(notice, word)) {
            notice.remove_prefix(word.size());
            while (!notice.empty() && notice.front() == ' ') notice.remove_prefix(1);
            add(sign);
            break;
        }
    for (char c : notice)
        if (!add(glyphOf(c))) break;
    // No colour of its own but the sign's: the banner is red.
    return (commands.rfind("c4", 0) == 0 ? "" : "c4 ") + commands;
}

}  // namespace kwirl
