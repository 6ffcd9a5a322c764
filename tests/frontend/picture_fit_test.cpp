// Where the screen's picture goes in a window of any size.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/picture_fit.hpp"

namespace kwirl {
namespace {

struct Case {
    int windowWidth, windowHeight, pictureHeight;
    FitMode mode;
    PictureFit expected;  // wholeScale, x, y, width, height
};

TEST(PictureFit, LargestPictureWithItsShapeKeptCentredInTheWindow) {
    const std::vector<Case> cases = {
        {640, 480, 480, FitMode::sharp, {1, 0, 0, 640, 480}},
        {1280, 960, 480, FitMode::sharp, {2, 0, 0, 1280, 960}},
        // Laptop screens: a fraction over a whole factor of 1, the height decides.
        {1366, 768, 480, FitMode::sharp, {1, 171, 0, 1024, 768}},
        {1280, 800, 480, FitMode::sharp, {1, 106, 0, 1067, 800}},
        {1440, 900, 480, FitMode::sharp, {1, 120, 0, 1200, 900}},
        {1920, 1080, 480, FitMode::sharp, {2, 240, 0, 1440, 1080}},
        {3840, 2160, 480, FitMode::sharp, {4, 480, 0, 2880, 2160}},
        // A tall window: the width decides.
        {800, 1200, 480, FitMode::sharp, {1, 0, 300, 800, 600}},
        // ... with a remainder: the height is rounded to the nearest pixel
        // (1001 x 3/4 = 750.75; 1003 x 5/8 = 626.875).
        {1001, 1200, 480, FitMode::sharp, {1, 0, 224, 1001, 751}},
        {1003, 900, 400, FitMode::sharp, {1, 0, 136, 1003, 627}},
        // Smaller than the picture: shrunk, at factor 1.
        {320, 240, 480, FitMode::sharp, {1, 0, 0, 320, 240}},
        {375, 667, 480, FitMode::sharp, {1, 0, 193, 375, 281}},
        // The text screen is 640x400.
        {1366, 768, 400, FitMode::sharp, {1, 68, 0, 1229, 768}},
        {1280, 800, 400, FitMode::sharp, {2, 0, 0, 1280, 800}},
        // Whole factors only.
        {1366, 768, 480, FitMode::wholeOnly, {1, 363, 144, 640, 480}},
        {1920, 1080, 480, FitMode::wholeOnly, {2, 320, 60, 1280, 960}},
        {2000, 1500, 400, FitMode::wholeOnly, {3, 40, 150, 1920, 1200}},
    };
    for (const Case& c : cases) {
        const PictureFit fit = fitPicture(c.windowWidth, c.windowHeight, 640, c.pictureHeight, c.mode);
        EXPECT_EQ(fit, c.expected) << c.windowWidth << "x" << c.windowHeight << " picture 640x" << c.pictureHeight
                                   << (c.mode == FitMode::wholeOnly ? " whole" : " sharp") << ": got scale "
                                   << fit.wholeScale << " at " << fit.x << "," << fit.y << " size " << fit.width << "x"
                                   << fit.height;
    }
}

TEST(PictureFit, WindowPointsMapBackToScreenPixels) {
    const PictureFit fit = fitPicture(1366, 768, 640, 480);  // 1024x768 at x 171
    EXPECT_EQ(fit.toScreen(171, 0, 640, 480), (ScreenPoint{0, 0}));
    EXPECT_EQ(fit.toScreen(171 + 1023, 767, 640, 480), (ScreenPoint{639, 479}));
    EXPECT_EQ(fit.toScreen(171 + 512, 384, 640, 480), (ScreenPoint{320, 240}));
    EXPECT_EQ(fit.toScreen(170, 100, 640, 480), std::nullopt);  // the black border
    EXPECT_EQ(fit.toScreen(171 + 1024, 100, 640, 480), std::nullopt);
    EXPECT_EQ(fit.toScreen(300, 768, 640, 480), std::nullopt);
}

}  // namespace
}  // namespace kwirl
