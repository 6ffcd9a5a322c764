#pragma once
// Where the screen goes in the page's stage: the canvases (views), each a
// part of the one 640x480 frame fitted into a region of the stage.
#include <vector>

#include "frontend/picture_fit.hpp"
#include "platform/screen.hpp"
#include "play/board_layout.hpp"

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

// A rectangle of the screen, in screen pixels.
struct Crop {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the side panel holds that the player must read.
enum class SideReading {
    nothing,   // the advertisement
    question,  // the save or the continue-or-renew question, or the solution
    text,      // its text block: a clue too long for its line
    notice,    // its last line: what the last aid did
};

// What the stage shows.
struct Showing {
    int frameHeight = screenHeight;
    bool playScreen = false;  // the play screen (else the title or the exit screen)
    SideReading side = SideReading::nothing;
    int textRows = 14;   // with SideReading::text: the text block's rows that hold text, from its first
    Crop board;          // the board's frame with a margin (boardCrop)
    bool touch = false;  // the page is played by touch
};

// The board's frame, with a margin of a few pixels, on the screen.
Crop boardCrop(const BoardLayout& layout);

// The part of the screen fitted into the region (x, y, width, height) of the
// stage, its backing store that part enlarged by the whole factor nearest to
// the fit (at least 1).
View fittedView(int cropX, int cropY, int cropWidth, int cropHeight, int x, int y, int width, int height);

// The views of a stage of stageWidth x stageHeight device pixels, of which
// devicePixels make one CSS pixel.
std::vector<View> layOut(int stageWidth, int stageHeight, double devicePixels, const Showing& showing);

}  // namespace kwirl::web
