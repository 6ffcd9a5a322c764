// The vertical banner between the board and the side panel.
#include <string>

#include "flow/game.hpp"
#include "render/banner_text.hpp"
#include "render/code_page.hpp"
#include "render/notice.hpp"

namespace kwirl {

void Game::drawBanner() {
    // Grey on grey: only the pen moves, to pixel (326, 119), the banner's
    // top-left corner once the line is turned a quarter clockwise.
    screen().point(at(326, 68), 7);
    // One string, so that the turn and the pen's fractions run through the
    // whole notice; the closing "ta0" keeps the letters typed later upright.
    std::string commands = "ta-90";
    const std::string& notice = issue().shownTexts().notice;
    if (issue().isIssueSix()) {
        for (std::string_view piece : bannerPieces) commands += piece;
    } else {
        // Another issue's notice, down to the foot of the board's frame.
        commands += bannerString(codePage437(notice), 347 - 119);
    }
    commands += "ta0";
    draw(commands);
}

}  // namespace kwirl
