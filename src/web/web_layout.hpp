#pragma once
// Where the screen goes in the page's stage: the canvases (views), each a
// part of the one 640x480 frame fitted into a region of the stage.
#include <vector>

#include "frontend/picture_fit.hpp"
#include "platform/screen.hpp"

namespace kwirl::web {

// A part of the screen shown in one canvas, fitted into a region of the stage.
struct View {
    int cropX = 0;
    int cropY = 0;
    int cropWidth = screenWidth;
    int cropHeight = screenHeight;
    PictureFit fit;  // in stage pixels
    int backScale = 1;
    bool operator==(const View&) const = default;
};

// The part of the screen fitted into the region (x, y, width, height) of the
// stage, its backing store that part enlarged by the whole factor nearest to
// the fit (at least 1).
View fittedView(int cropX, int cropY, int cropWidth, int cropHeight, int x, int y, int width, int height);

// The views of a stage of stageWidth x stageHeight device pixels, of which
// devicePixels make one CSS pixel, for a frame frameHeight rows high;
// playScreen: the play screen is shown (else the title or the exit screen);
// sideAsked: the side panel asks a question or shows the solution.
std::vector<View> layOut(int stageWidth, int stageHeight, double devicePixels, int frameHeight, bool playScreen,
                         bool sideAsked);

}  // namespace kwirl::web
