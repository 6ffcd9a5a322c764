#include "web/web_layout.hpp"

#include <algorithm>
#include <cmath>

#include "play/puzzle.hpp"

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

// The board's double frame stands from the grid's first line to two units
// past its last, across and down; the crop keeps three pixels round it (one
// on the right, where the author's credit stands).
Crop boardCrop(const BoardLayout& layout) {
    const int top = playAreaPixelRow(layout.y0) - 3;
    const int bottom = playAreaPixelRow(layout.bottom() + 1) + 4;
    return {layout.x0 - 3, top, layout.pitch * layout.columns + 6, bottom - top};
}

namespace {

// The parts of the play screen shown apart, in screen pixels: the clue
// panels under the board; the side panel's box (the advertisement, the
// questions, the solution); its shaded text block (a long clue whole) and
// that block's last line (what the last aid did).
constexpr Crop cluePanels{8, 352, 320, 112};
constexpr Crop sideBox{348, 68, 286, 284};
// The text block's rows of 16 pixels start at y = 96, its 26 columns at x = 384.
constexpr Crop panelBlock{376, 90, 224, 12};
constexpr int panelRow = 16;
constexpr Crop noticeLine{360, 302, 256, 20};

// The parts are taken when they show the board this much larger than the
// whole screen would be.
constexpr double partsGain = 1.4;
// The least CSS pixels to a screen pixel at which the text must be read: an
// 8x16 character is then 12.8 CSS pixels high.
constexpr double readableScale = 0.8;

// The crop shown scale stage pixels to a screen pixel, its top left corner at (x, y).
View scaledView(const Crop& crop, double scale, int x, int y) {
    const int width = static_cast<int>(std::lround(crop.width * scale));
    const int height = static_cast<int>(std::lround(crop.height * scale));
    View view{crop.x, crop.y, crop.width, crop.height, {1, x, y, width, height}, 1};
    view.fit.wholeScale = std::max(1, static_cast<int>(scale));
    view.backScale = std::max(1, (width + crop.width / 2) / crop.width);
    return view;
}

// Added (behaviour 107): upright, the board above the clue panels, each as
// wide as the stage allows and the board as large as the rest leaves; a clue
// too long for its line stands whole in the clue panels' place, and what the
// last aid did on a line under them. While the
// side panel asks a question or shows the solution it stands alone.
std::vector<View> upright(int width, int height, const Showing& showing) {
    if (showing.side == SideReading::question)
        return {fittedView(sideBox.x, sideBox.y, sideBox.width, sideBox.height, 0, 0, width, height)};
    std::vector<Crop> under;
    Crop block = panelBlock;
    block.height += panelRow * std::clamp(showing.textRows, 1, 14);
    under.push_back(showing.side == SideReading::text ? block : cluePanels);
    if (showing.side == SideReading::notice) under.push_back(noticeLine);
    int underWidth = 0;
    int underHeight = 0;
    for (const Crop& crop : under) {
        underWidth = std::max(underWidth, crop.width);
        underHeight += crop.height;
    }
    const Crop& board = showing.board;
    const double boardWide = static_cast<double>(width) / board.width;
    // The parts under the board no larger than it.
    double underScale = std::min(static_cast<double>(width) / underWidth, boardWide);
    double boardScale = std::min(boardWide, (height - underHeight * underScale) / board.height);
    if (boardScale < underScale) {
        // Too low for both at their width: one scale for all.
        boardScale = std::min(static_cast<double>(height) / (board.height + underHeight),
                              static_cast<double>(width) / std::max(board.width, underWidth));
        underScale = boardScale;
    }
    std::vector<View> views{scaledView(board, boardScale, 0, 0)};
    for (const Crop& crop : under) views.push_back(scaledView(crop, underScale, 0, 0));
    int total = 0;
    for (const View& view : views) total += view.fit.height;
    int y = std::max(0, (height - total) / 2);
    for (View& view : views) {
        view.fit.x = (width - view.fit.width) / 2;
        view.fit.y = y;
        y += view.fit.height;
    }
    return views;
}

// Added (behaviour 115): sideways, the board alone at the stage's height
// beside the clue panels and the side panel's box: the two over each other
// as high as the stage, or side by side where that shows them larger. Where
// the stage is too low for both to be read (text under 12 CSS pixels) while
// the side panel holds what must be read, its box stands there alone. None
// when a part would be smaller than in the whole screen (at wholeScale).
std::vector<View> sideways(int width, int height, double devicePixels, double wholeScale, const Showing& showing) {
    const Crop& board = showing.board;
    double boardScale = static_cast<double>(height) / board.height;
    const double room = width - board.width * boardScale;
    std::vector<Crop> column{cluePanels, sideBox};
    const double over = std::min(static_cast<double>(height) / (cluePanels.height + sideBox.height),
                                 room / std::max(cluePanels.width, sideBox.width));
    const double beside = std::min(static_cast<double>(height) / std::max(cluePanels.height, sideBox.height),
                                   room / (cluePanels.width + sideBox.width));
    bool side = beside > over;
    double columnScale = std::max(over, beside);
    if (columnScale < readableScale * devicePixels && showing.side != SideReading::nothing) {
        column = {sideBox};
        side = false;
        columnScale = std::min(static_cast<double>(height) / sideBox.height, room / sideBox.width);
    }
    if (columnScale < wholeScale) return {};
    std::vector<View> views{scaledView(board, boardScale, 0, 0)};
    int columnWidth = 0;
    int columnHeight = 0;
    for (const Crop& crop : column) {
        views.push_back(scaledView(crop, columnScale, 0, 0));
        const PictureFit& fit = views.back().fit;
        columnWidth = side ? columnWidth + fit.width : std::max(columnWidth, fit.width);
        columnHeight = side ? std::max(columnHeight, fit.height) : columnHeight + fit.height;
    }
    View& boardView = views.front();
    const int left = std::max(0, (width - boardView.fit.width - columnWidth) / 2);
    boardView.fit.x = left;
    boardView.fit.y = (height - boardView.fit.height) / 2;
    int x = left + boardView.fit.width;
    int y = std::max(0, (height - columnHeight) / 2);
    for (std::size_t i = 1; i < views.size(); ++i) {
        PictureFit& fit = views[i].fit;
        fit.x = side ? x : x + (columnWidth - fit.width) / 2;
        fit.y = y;
        if (side)
            x += fit.width;
        else
            y += fit.height;
    }
    return views;
}

}  // namespace

// The play screen is shown in parts where the whole screen would be smaller
// than its own size in CSS pixels (upright on a touch screen, always) and
// the parts show the board much larger, none smaller; else, and for the
// title and the exit screen, the whole screen.
std::vector<View> layOut(int stageWidth, int stageHeight, double devicePixels, const Showing& showing) {
    const View whole = fittedView(0, 0, screenWidth, showing.frameHeight, 0, 0, stageWidth, stageHeight);
    if (!showing.playScreen || showing.frameHeight != screenHeight || stageWidth <= 0 || stageHeight <= 0 ||
        showing.board.width <= 0 || showing.board.height <= 0)
        return {whole};
    const double wholeScale = static_cast<double>(whole.fit.width) / screenWidth;
    const bool tall = stageHeight > stageWidth;
    // Added (behaviour 116): an upright touch screen of any size shows the parts.
    if (wholeScale >= devicePixels && !(tall && showing.touch)) return {whole};
    if (tall) {
        // The board with the clue panels decides, whatever the side panel holds.
        Showing plain = showing;
        plain.side = SideReading::nothing;
        const View board = upright(stageWidth, stageHeight, plain).front();
        if (static_cast<double>(board.fit.width) / board.cropWidth < partsGain * wholeScale) return {whole};
        return upright(stageWidth, stageHeight, showing);
    }
    // Sideways the board at the stage's height is always 480 / 282 times as
    // large as in the whole screen: the parts beside it decide.
    std::vector<View> views = sideways(stageWidth, stageHeight, devicePixels, wholeScale, showing);
    if (views.empty()) return {whole};
    return views;
}

}  // namespace kwirl::web
