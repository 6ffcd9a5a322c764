// The vertical banner between the board and the side panel.
#include "flow/game.hpp"

namespace kwirl {

void Game::drawBanner() {
    screen().point(at(326, 68), 7);
    // TODO(banner): notice pieces
    draw("ta-90 ta0");
}

}  // namespace kwirl
