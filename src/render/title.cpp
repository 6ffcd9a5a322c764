// The title screen.
#include "flow/game.hpp"
#include "render/logo.hpp"
#include "render/notice.hpp"

namespace kwirl {

void Game::drawTitleScreen() {
    Screen& s = screen();
    s.setViewport(0, 0, 639, 479);
    s.point(at(8, 0), 0);
    draw("c15 r623 f8 d443 g8 l623 h8 u443 e8");
    draw("bd12 br8 r608 f4 d427 g4 l608 h4 u427 e4");
    s.point(at(16, 4), 1);
    draw("br4 c3");
    s.floodFill(fromPen(0, 0), 1, 15);
    s.setViewport(30, 40, 622, 399);
    s.clearViewport();
    s.point(at(titleLogo[0].x, titleLogo[0].y));
    draw("s20");
    draw(titleLogo[0].commands);
    draw("s12");
    for (std::size_t i = 1; i < titleLogo.size(); ++i) {
        s.point(at(titleLogo[i].x, titleLogo[i].y), 0);
        draw(titleLogo[i].commands);
    }
    s.locate(3, 5);
    s.print("VOL I - 6", true);
    s.locate(3, 60);
    s.print("   March 20, 1995", true);
    s.line(at(170, 156), at(476, 200), 15, LineKind::box);
    s.locate(14, 36);
    s.print("VELTROSIA Crossword", true);
    s.locate(15, 29);
    s.print(noticeLine, true);
    s.locate(18, 37);
    s.print(termsFirstLine, true);
    s.locate(19, 29);
    s.print(termsSecondLine, true);
    s.locate(21, 7);
    s.print(reproductionNotice, true);
    s.locate(27, 50);
    s.print("Press Any Key...", true);
}

}  // namespace kwirl
