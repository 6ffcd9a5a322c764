/*
 * Places the picture in a window and maps window points back to picture pixels. Both directions
 * need the same positive picture size, since they divide by it and the result does not store it.
 */
#include "frontend/picture_fit.hpp"

#include <algorithm>

namespace kwirl {

PictureFit fitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight, FitMode mode) {
    PictureFit fit;
    // A window reported as zero or negative counts as one pixel.
    const int w = std::max(windowWidth, 1);
    const int h = std::max(windowHeight, 1);
    fit.wholeScale = std::max(1, std::min(w / pictureWidth, h / pictureHeight));
    if (mode == FitMode::wholeOnly) {
        fit.width = pictureWidth * fit.wholeScale;
        // Compares the two ratios by cross multiplication, which avoids fractions; 64 bits keep
        // the products from overflowing.
        fit.height = pictureHeight * fit.wholeScale;
    } else if (static_cast<long long>(w) * pictureHeight <= static_cast<long long>(h) * pictureWidth) {
        // The width decides; the height follows it, rounded to the nearest pixel.
        fit.width = w;
        fit.height = static_cast<int>((2LL * w * pictureHeight + pictureWidth) / (2LL * pictureWidth));
    } else {
        fit.height = h;
        // Adding half the divisor rounds to nearest. A 640x480 picture in 1000x700 gets height 700
        // and width 896480 / 960 = 933, and x becomes 33.
        fit.width = static_cast<int>((2LL * h * pictureWidth + pictureHeight) / (2LL * pictureHeight));
    }
    // Negative when the picture is larger than the window: 640 in 600 gives -20, so window column
    // 0 shows picture column 20.
    fit.x = (w - fit.width) / 2;
    fit.y = (h - fit.height) / 2;
    return fit;
}

std::optional<ScreenPoint> PictureFit::toScreen(int windowX, int windowY, int pictureWidth, int pictureHeight) const {
    if (width <= 0 || height <= 0) return std::nullopt;
    const long long dx = static_cast<long long>(windowX) - x;
    const long long dy = static_cast<long long>(windowY) - y;
    if (dx < 0 || dy < 0 || dx >= width || dy >= height) return std::nullopt;
    // Since dx is below width, the quotient stays below pictureWidth: 932 * 640 / 933 gives 639.
    return ScreenPoint{static_cast<int>(dx * pictureWidth / width), static_cast<int>(dy * pictureHeight / height)};
}

}  // namespace kwirl
