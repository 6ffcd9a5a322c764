// The game's icon: the title screen's red "K" on black, square at any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "formats/icon.hpp"
#include "platform/frame.hpp"

namespace kwirl {
namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
};

Pixel at(const IconImage& icon, double fx, double fy) {
    const int x = static_cast<int>(fx * icon.size), y = static_cast<int>(fy * icon.size);
    const auto i = static_cast<std::size_t>((y * icon.size + x) * 4);
    return {icon.rgba[i], icon.rgba[i + 1], icon.rgba[i + 2], icon.rgba[i + 3]};
}

bool isRed(const Pixel& p) { return p.r == palette[4].r && p.g == 0 && p.b == 0; }
bool isBlack(const Pixel& p) { return p.r == 0 && p.g == 0 && p.b == 0; }

TEST(IconTest, IsTheTitlesKOnBlackAtEverySize) {
    // At 48 pixels the last icon pixel's edge lands a rounding error past
    // the letter's square (47 * (145 / 48.0) + 145 / 48.0 > 145): no read
    // goes past it (the sanitizers' build checks), the edge stays black.
    for (const int size : {16, 48, 256}) {
        const IconImage icon = gameIcon(size);
        ASSERT_EQ(icon.size, size);
        ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
        for (std::size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 255) << "opaque";
        // The stem on the left, the arms' ends at the right corners, the notch between them.
        EXPECT_TRUE(isRed(at(icon, 0.2, 0.5))) << size;
        EXPECT_TRUE(isRed(at(icon, 0.8, 0.16))) << size;
        EXPECT_TRUE(isRed(at(icon, 0.8, 0.84))) << size;
        EXPECT_TRUE(isBlack(at(icon, 0.85, 0.5))) << size;
        EXPECT_TRUE(isBlack(at(icon, 0.0, 0.0))) << size;
        EXPECT_TRUE(isBlack(at(icon, 0.99, 0.99))) << size;
    }
}

TEST(IconTest, SmallSizesBlendTheEdgesAndLargeOnesKeepThemHard) {
    const auto colours = [](const IconImage& icon) {
        std::set<int> out;
        for (std::size_t i = 0; i < icon.rgba.size(); i += 4) out.insert(icon.rgba[i]);
        return out;
    };
    EXPECT_GT(colours(gameIcon(16)).size(), 2U);
    // At 145 pixels (the letter's own 121 and a margin of 12) each icon pixel is one screen pixel.
    const IconImage icon = gameIcon(145);
    EXPECT_EQ(colours(icon), (std::set<int>{0, palette[4].r}));
    // The letter's red pixels fill its 121 pixels each way, no more, in the margin's frame.
    int left = 145, right = -1, top = 145, bottom = -1;
    for (int y = 0; y < 145; ++y)
        for (int x = 0; x < 145; ++x)
            if (icon.rgba[static_cast<std::size_t>((y * 145 + x) * 4)] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ((std::vector<int>{left, right, top, bottom}), (std::vector<int>{12, 132, 12, 132}));
}

// The scalable icon is the letter's own pixels: its rectangles, painted on
// a grid of the viewBox's size, are the red pixels of the icon drawn at the
// letter's own size.
TEST(IconTest, ScalableIconIsTheLettersPixels) {
    const std::string svg = gameIconSvg();
    ASSERT_TRUE(
        svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(svg.find("viewBox=\"0 0 145 145\""), std::string::npos);
    EXPECT_NE(svg.find("<rect width=\"145\" height=\"145\" fill=\"#000000\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<path fill=\"#aa0000\" d=\"M"), std::string::npos);
    std::vector<bool> red(145 * 145, false);
    const std::regex run("M(\\d+) (\\d+)h(\\d+)v1h-(\\d+)z");
    int runs = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), run); it != std::sregex_iterator(); ++it, ++runs) {
        const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), width = std::stoi((*it)[3]);
        ASSERT_EQ(width, std::stoi((*it)[4]));
        ASSERT_LE(x + width, 145);
        ASSERT_LT(y, 145);
        for (int i = x; i < x + width; ++i) {
            EXPECT_FALSE(red[static_cast<std::size_t>(y * 145 + i)]) << "painted twice at " << i << "," << y;
            red[static_cast<std::size_t>(y * 145 + i)] = true;
        }
    }
    EXPECT_GT(runs, 100);
    const IconImage icon = gameIcon(145);
    for (int y = 0; y < 145; ++y)
        for (int x = 0; x < 145; ++x) {
            const auto i = static_cast<std::size_t>((y * 145 + x) * 4);
            ASSERT_EQ(red[static_cast<std::size_t>(y * 145 + x)], icon.rgba[i] == palette[4].r) << x << "," << y;
        }
}

}  // namespace
}  // namespace kwirl
