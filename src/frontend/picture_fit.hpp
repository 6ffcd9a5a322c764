#pragma once
// Where the screen's picture goes in a window (or a browser page) of any
// size: as large as fits with its shape kept, centred, the rest black.
//
// The picture is drawn sharp: first enlarged by the largest whole factor
// that fits, pixel for pixel (nearest neighbour), then by whatever fraction
// remains with linear filtering, so that no pixel is blurred by more than
// one row or column of its neighbours ("sharp bilinear").
#include <optional>

#include "platform/keyboard.hpp"

namespace kwirl {

struct PictureFit {
    int wholeScale = 1;  // the nearest-neighbour factor, at least 1
    // The picture's place in the window, in window pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The screen pixel under a window point, or none off the picture.
    std::optional<ScreenPoint> toScreen(int windowX, int windowY, int pictureWidth, int pictureHeight) const;
    bool operator==(const PictureFit&) const = default;
};

enum class FitMode {
    sharp,      // the largest size that fits, with a fraction of a factor
    wholeOnly,  // whole factors only ("pixel perfect")
};

// The picture of pictureWidth x pictureHeight in a window of windowWidth x
// windowHeight. A window smaller than the picture shrinks it (smoothly in
// sharp mode; in whole mode it stays at factor 1, cut off at the edges).
PictureFit fitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                      FitMode mode = FitMode::sharp);

}  // namespace kwirl
