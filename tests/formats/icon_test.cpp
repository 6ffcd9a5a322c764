// The game's icon: the title screen's red "K" on black, square at any size.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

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
    EXPECT_EQ(colours(gameIcon(145)), (std::set<int>{0, palette[4].r}));
}

}  // namespace
}  // namespace kwirl
