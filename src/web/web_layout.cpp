#include "web/web_layout.hpp"

#include <algorithm>

namespace kwirl::web {

// The part of the screen fitted into the region (x, y, width, height) of the
// stage. Its backing store is that part enlarged by the whole factor nearest
// to the fit (at least 1), so that the browser shrinks or stretches it by less
// than half a factor: sharp on screens of any density.
// Added (behaviour 51): a backing store of the nearest whole factor, sharp on dense screens.
View fittedView(int cropX, int cropY, int cropWidth, int cropHeight, int x, int y, int width, int height) {
    View view{cropX, cropY, cropWidth, cropHeight, fitPicture(width, height, cropWidth, cropHeight), 1};
    view.fit.x += x;
    view.fit.y += y;
    view.backScale = std::max(1, (view.fit.width + cropWidth / 2) / cropWidth);
    return view;
}

// The board with its banner and the clue panels, the left part of the play
// screen; the side panel and the key help, with the header's box, the right.
constexpr int boardPartWidth = 344;
constexpr int sidePartX = 320;
// The board's squares alone, between the top band and the clue panels.
constexpr int boardRowsY = 56;
constexpr int boardRowsHeight = 296;
// A layout of parts is taken when the whole screen would be shown smaller
// than its own size in CSS pixels (a square narrower than a finger's 24 CSS
// pixels), and the parts show the board this much larger.
constexpr double partsGain = 1.4;
// A board square is 24 screen pixels wide; upright, it is shown at least this many CSS pixels wide.
constexpr double squareWidth = 24;
constexpr double leastUprightSquare = 26;

// Added (behaviour 51): on a tall narrow stage the play screen is shown as its
// two halves stacked (the board and the clue panels above, the side panel and
// the key help below), on a wide low one the board enlarged beside the whole
// screen; else, and for the title and the exit screen, the whole screen.
// devicePixels: the device pixels of one CSS pixel.
std::vector<View> layOut(int stageWidth, int stageHeight, double devicePixels, int frameHeight, bool playScreen,
                         bool sideAsked) {
    const View whole = fittedView(0, 0, screenWidth, frameHeight, 0, 0, stageWidth, stageHeight);
    if (!playScreen || frameHeight != screenHeight || stageWidth <= 0 || stageHeight <= 0) return {whole};
    const double wholeScale = static_cast<double>(whole.fit.width) / screenWidth;
    if (wholeScale >= devicePixels) return {whole};
    if (stageHeight > stageWidth) {
        const int topHeight =
            std::min(stageHeight * 3 / 4, (stageWidth * screenHeight + boardPartWidth / 2) / boardPartWidth);
        View top = fittedView(0, 0, boardPartWidth, screenHeight, 0, 0, stageWidth, topHeight);
        top.fit.y = 0;  // the halves meet
        // Added (behaviour 107): upright on a phone, where the halves stacked
        // would leave a square under 26 CSS pixels, one part fills the stage:
        // the board and the clue panels, or the side panel while it asks or
        // shows what must be read (the two questions, the solution).
        if (squareWidth * top.fit.width / (boardPartWidth * devicePixels) < leastUprightSquare) {
            const View board = fittedView(0, 0, boardPartWidth, screenHeight, 0, 0, stageWidth, stageHeight);
            if (static_cast<double>(board.fit.width) / boardPartWidth < partsGain * wholeScale) return {whole};
            if (sideAsked)
                return {fittedView(sidePartX, 0, screenWidth - sidePartX, screenHeight, 0, 0, stageWidth, stageHeight)};
            return {board};
        }
        if (static_cast<double>(top.fit.width) / boardPartWidth < partsGain * wholeScale) return {whole};
        return {top, fittedView(sidePartX, 0, screenWidth - sidePartX, screenHeight, 0, top.fit.height, stageWidth,
                                stageHeight - top.fit.height)};
    }
    const int boardWidth =
        std::min(stageWidth / 2, (stageHeight * boardPartWidth + boardRowsHeight / 2) / boardRowsHeight);
    View board = fittedView(0, boardRowsY, boardPartWidth, boardRowsHeight, 0, 0, boardWidth, stageHeight);
    if (static_cast<double>(board.fit.width) / boardPartWidth < partsGain * wholeScale) return {whole};
    board.fit.x = 0;
    return {board,
            fittedView(0, 0, screenWidth, screenHeight, board.fit.width, 0, stageWidth - board.fit.width, stageHeight)};
}

}  // namespace kwirl::web
