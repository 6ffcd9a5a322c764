// Where the page puts the play screen's parts in its stage (the page's
// layout, compiled here without the browser): phones and tablets held both
// ways, opened grids of other sizes, and what the side panel holds that must
// be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "web/web_layout.hpp"

namespace kwirl::web {
namespace {

// The parts, in screen pixels (x, y, width, height).
constexpr Crop board13{8, 69, 318, 282};
constexpr Crop cluePanels{8, 352, 320, 112};
constexpr Crop sideBox{348, 68, 286, 284};
// The text block's rows that hold text (all 14 of them here), from y = 96, 16 pixels each.
constexpr Crop panelBlock{376, 90, 224, 14 * 16 + 12};
constexpr Crop noticeLine{360, 302, 256, 20};
constexpr Crop wholeScreen{0, 0, 640, 480};

// A grid's board as the game lays it out: the 312 units of the 13-square
// frame shared out whole along the longer side, the grid in the frame's middle.
BoardLayout gridOf(int columns, int rows) {
    BoardLayout layout;
    layout.columns = columns;
    layout.rows = rows;
    layout.pitch = 312 / std::max(columns, rows);
    layout.x0 = 11 + (312 - layout.pitch * columns) / 2;
    layout.y0 = 15 + (312 - layout.pitch * rows) / 2;
    return layout;
}

std::string cropText(const View& view) {
    return std::to_string(view.cropX) + "," + std::to_string(view.cropY) + " " + std::to_string(view.cropWidth) + "x" +
           std::to_string(view.cropHeight);
}
std::string cropText(const Crop& crop) {
    return std::to_string(crop.x) + "," + std::to_string(crop.y) + " " + std::to_string(crop.width) + "x" +
           std::to_string(crop.height);
}

TEST(WebLayout, TheBoardsCropFollowsTheGridsFrame) {
    // Issue 6 and every grid up to 13 squares: the whole 13-square frame.
    EXPECT_EQ(cropText(boardCrop(BoardLayout{})), cropText(board13));
    // 15x15: squares of 20 units, the frame 6 units in; 21x25: squares of
    // 12, 30 units in across, 6 down. Frame lines at y = 59 + 420 * units / 479.
    EXPECT_EQ(cropText(boardCrop(gridOf(15, 15))), "14,74 306x271");
    EXPECT_EQ(cropText(boardCrop(gridOf(21, 25))), "38,74 258x271");
    EXPECT_EQ(cropText(boardCrop(gridOf(21, 21))), "17,77 300x266");
}

struct Stage {
    const char* name;
    int width, height;  // CSS pixels
    double devicePixels;
    bool touch;
};

// The stages the page leaves for the picture (measured in Chromium: the
// viewport less the page's bar of controls and its keys).
constexpr Stage phoneUpright{"390x844 upright", 390, 521, 3, true};
constexpr Stage phoneSideways{"844x390 sideways, the touch row", 844, 303, 3, true};
constexpr Stage phoneSidewaysBare{"844x390 sideways, no touch row", 844, 362, 3, false};
constexpr Stage tabletUpright{"768x1024 upright", 768, 864, 2, true};
constexpr Stage tabletSideways{"1024x768 sideways", 1024, 681, 2, true};
// A phone sideways with the system's keyboard up.
constexpr Stage lowSideways{"640x250 sideways", 640, 250, 3, true};

std::vector<View> layOutOn(const Stage& stage, SideReading side = SideReading::nothing,
                           const BoardLayout& grid = BoardLayout{}, int textRows = 14) {
    Showing showing;
    showing.playScreen = true;
    showing.side = side;
    showing.textRows = textRows;
    showing.board = boardCrop(grid);
    showing.touch = stage.touch;
    return layOut(static_cast<int>(stage.width * stage.devicePixels),
                  static_cast<int>(stage.height * stage.devicePixels), stage.devicePixels, showing);
}

// CSS pixels of one screen pixel of a view, across and down.
double scaleAcross(const View& view, double devicePixels) { return view.fit.width / (view.cropWidth * devicePixels); }
double scaleDown(const View& view, double devicePixels) { return view.fit.height / (view.cropHeight * devicePixels); }

// Every view inside the stage, none over another, each backing store its
// part enlarged by the whole factor nearest to its size.
void expectPlaced(const std::vector<View>& views, const Stage& stage) {
    const int width = static_cast<int>(stage.width * stage.devicePixels);
    const int height = static_cast<int>(stage.height * stage.devicePixels);
    for (std::size_t i = 0; i < views.size(); ++i) {
        const PictureFit& a = views[i].fit;
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= width && a.y + a.height <= height)
            << stage.name << ": " << cropText(views[i]) << " at " << a.x << "," << a.y << " " << a.width << "x"
            << a.height;
        const double stretch = static_cast<double>(a.width) / (views[i].cropWidth * views[i].backScale);
        EXPECT_TRUE(stretch > 0.66 && stretch < 1.5) << stage.name << ": " << cropText(views[i]) << " " << stretch;
        EXPECT_EQ(views[i].backScale, std::max(1L, std::lround(static_cast<double>(a.width) / views[i].cropWidth)))
            << stage.name << ": " << cropText(views[i]);
        for (std::size_t j = i + 1; j < views.size(); ++j) {
            const PictureFit& b = views[j].fit;
            const bool apart =
                a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << stage.name << ": " << cropText(views[i]) << " over " << cropText(views[j]);
        }
    }
}

// The views together stand in the middle of the stage, and the parts beside
// the board (sideways) in the middle of its height.
void expectCentred(const std::vector<View>& views, const Stage& stage) {
    const int width = static_cast<int>(stage.width * stage.devicePixels);
    const int height = static_cast<int>(stage.height * stage.devicePixels);
    auto expectInTheMiddle = [&](std::size_t first, bool across) {
        int left = width, top = height, right = 0, bottom = 0;
        for (std::size_t i = first; i < views.size(); ++i) {
            const PictureFit& fit = views[i].fit;
            left = std::min(left, fit.x);
            top = std::min(top, fit.y);
            right = std::max(right, fit.x + fit.width);
            bottom = std::max(bottom, fit.y + fit.height);
        }
        if (across) {
            EXPECT_LE(std::abs(left - (width - right)), 1) << stage.name << ": left " << left << ", right " << right;
        }
        EXPECT_LE(std::abs(top - (height - bottom)), 1) << stage.name << ": top " << top << ", bottom " << bottom;
    };
    expectInTheMiddle(0, true);
    const bool beside = views.size() > 1 && views[1].fit.x >= views[0].fit.x + views[0].fit.width;
    if (beside) expectInTheMiddle(1, false);
}

std::vector<std::string> cropsOf(const std::vector<View>& views) {
    std::vector<std::string> crops;
    for (const View& view : views) crops.push_back(cropText(view));
    return crops;
}

TEST(WebLayout, OneBoardInEveryOrientationItsSquaresLargeEnough) {
    struct Case {
        Stage stage;
        BoardLayout grid;
        std::vector<std::string> crops;
        double leastSquareWide, leastSquareHigh;  // CSS pixels
    };
    const std::string board = cropText(board13), clues = cropText(cluePanels), side = cropText(sideBox);
    const std::vector<Case> cases = {
        {phoneUpright, BoardLayout{}, {board, clues}, 29, 25},
        {phoneUpright, gridOf(15, 15), {"14,74 306x271", clues}, 25, 22},
        {phoneUpright, gridOf(21, 21), {"17,77 300x266", clues}, 18, 15.5},
        // Sideways: the board beside the clue panels and the side panel; the
        // clue panels and the side box side by side where that shows them larger.
        {phoneSideways, BoardLayout{}, {board, clues, side}, 25, 22},
        {phoneSidewaysBare, BoardLayout{}, {board, clues, side}, 30, 27},
        {phoneSideways, gridOf(21, 25), {"38,74 258x271", clues, side}, 13, 11.5},
        {tabletUpright, BoardLayout{}, {board, clues}, 52, 46},
        {tabletSideways, BoardLayout{}, {cropText(wholeScreen)}, 34, 29},
    };
    for (const Case& c : cases) {
        const std::vector<View> views = layOutOn(c.stage, SideReading::nothing, c.grid);
        EXPECT_EQ(cropsOf(views), c.crops) << c.stage.name << ", " << c.grid.columns << "x" << c.grid.rows;
        if (views.empty()) continue;
        expectPlaced(views, c.stage);
        expectCentred(views, c.stage);
        // A square is pitch units wide, and pitch * 420 / 479 pixels high.
        const double squareWide = c.grid.pitch * scaleAcross(views.front(), c.stage.devicePixels);
        const double squareHigh = c.grid.pitch * 420.0 / 479 * scaleDown(views.front(), c.stage.devicePixels);
        EXPECT_GE(squareWide, c.leastSquareWide) << c.stage.name << ", " << c.grid.columns << "x" << c.grid.rows;
        EXPECT_GE(squareHigh, c.leastSquareHigh) << c.stage.name << ", " << c.grid.columns << "x" << c.grid.rows;
    }
}

TEST(WebLayout, AnUprightTabletGivesThreeQuartersOfItsScreenToThePicture) {
    const std::vector<View> views = layOutOn(tabletUpright);
    double area = 0;
    for (const View& view : views) area += static_cast<double>(view.fit.width) * view.fit.height;
    EXPECT_GE(area / (768.0 * 1024 * 2 * 2), 0.75);
    // Without touch, a window of that size shows the whole screen, larger than its own size.
    const Stage window{"768x864 window", 768, 864, 2, false};
    EXPECT_EQ(cropsOf(layOutOn(window)), std::vector<std::string>{cropText(wholeScreen)});
}

TEST(WebLayout, WhatTheSidePanelHoldsToBeReadIsTwelveCssPixelsHigh) {
    struct Case {
        Stage stage;
        SideReading side;
        std::vector<std::string> crops;
        std::string read;  // the crop whose text is read
    };
    const std::string board = cropText(board13), clues = cropText(cluePanels), side = cropText(sideBox);
    const std::string block = cropText(panelBlock), notice = cropText(noticeLine);
    const std::vector<Case> cases = {
        {phoneUpright, SideReading::question, {side}, side},
        {phoneUpright, SideReading::text, {board, block}, block},
        {phoneUpright, SideReading::notice, {board, clues, notice}, notice},
        {phoneSideways, SideReading::question, {board, clues, side}, side},
        {phoneSideways, SideReading::text, {board, clues, side}, side},
        {phoneSideways, SideReading::notice, {board, clues, side}, side},
        {phoneSidewaysBare, SideReading::question, {board, clues, side}, side},
        {tabletUpright, SideReading::question, {side}, side},
        {tabletUpright, SideReading::text, {board, block}, block},
        {tabletUpright, SideReading::notice, {board, clues, notice}, notice},
        {tabletSideways, SideReading::question, {cropText(wholeScreen)}, cropText(wholeScreen)},
        // Too low for the clue panels over the side box to be read: the box alone beside the board.
        {lowSideways, SideReading::question, {board, side}, side},
    };
    for (const Case& c : cases) {
        const std::vector<View> views = layOutOn(c.stage, c.side);
        EXPECT_EQ(cropsOf(views), c.crops) << c.stage.name << ", side " << static_cast<int>(c.side);
        expectPlaced(views, c.stage);
        expectCentred(views, c.stage);
        for (const View& view : views) {
            if (cropText(view) != c.read) continue;
            // The font's characters are 16 screen pixels high.
            EXPECT_GE(16 * scaleDown(view, c.stage.devicePixels), 12)
                << c.stage.name << ", side " << static_cast<int>(c.side);
        }
    }
    // A long clue of five rows upright: those rows alone, the board as large as with the clue panels.
    const std::vector<View> shortClue = layOutOn(phoneUpright, SideReading::text, BoardLayout{}, 5);
    EXPECT_EQ(cropsOf(shortClue), (std::vector<std::string>{board, "376,90 224x92"}));
    EXPECT_EQ(shortClue.front().fit.width, layOutOn(phoneUpright).front().fit.width);
    // With nothing to read, the low stage keeps the clue panels, small.
    EXPECT_EQ(cropsOf(layOutOn(lowSideways)), (std::vector<std::string>{board, clues, side}));
}

TEST(WebLayout, TheTitleTheExitScreenAndLargeWindowsShowTheWholeScreen) {
    Showing title;
    title.board = boardCrop(BoardLayout{});
    title.touch = true;
    EXPECT_EQ(cropsOf(layOut(1170, 1563, 3, title)), std::vector<std::string>{cropText(wholeScreen)});
    Showing text = title;
    text.playScreen = true;
    text.frameHeight = 400;
    const std::vector<View> views = layOut(1170, 1563, 3, text);
    ASSERT_EQ(views.size(), 1U);
    EXPECT_EQ(views[0].cropHeight, 400);
    // A desktop window larger than the screen, held either way.
    const Stage wide{"1000x772 window", 1000, 772, 1, false};
    const Stage tall{"700x972 window", 700, 972, 1, false};
    EXPECT_EQ(cropsOf(layOutOn(wide)), std::vector<std::string>{cropText(wholeScreen)});
    EXPECT_EQ(cropsOf(layOutOn(tall)), std::vector<std::string>{cropText(wholeScreen)});
    // A window a little smaller than the screen, wide: the clue panels and the
    // side panel beside the board would be smaller than in the whole screen.
    const Stage little{"600x460 window", 600, 460, 1, false};
    EXPECT_EQ(cropsOf(layOutOn(little)), std::vector<std::string>{cropText(wholeScreen)});
    // A stage of no size yet.
    EXPECT_EQ(cropsOf(layOutOn({"0x0", 0, 0, 1, true})), std::vector<std::string>{cropText(wholeScreen)});
    EXPECT_EQ(cropsOf(layOutOn({"0x300", 0, 300, 1, true})), std::vector<std::string>{cropText(wholeScreen)});
    EXPECT_EQ(cropsOf(layOutOn({"300x0", 300, 0, 1, true})), std::vector<std::string>{cropText(wholeScreen)});
    // A narrow window smaller than the screen: the parts, as on a phone.
    const Stage narrow{"500x800 window", 500, 800, 1, false};
    EXPECT_EQ(cropsOf(layOutOn(narrow)), (std::vector<std::string>{cropText(board13), cropText(cluePanels)}));
}

}  // namespace
}  // namespace kwirl::web
