// The title screen.
#include <algorithm>
#include <string_view>
#include <vector>

#include "flow/game.hpp"
#include "play/builtin_issue.hpp"
#include "render/code_page.hpp"
#include "render/issue_texts.hpp"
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
    // The issue's label and date at the top, its title and notice in the box,
    // each cut to its place; issue 6 shows "VOL I - 6", "   March 20, 1995"
    // (ending at column 76), "VELTROSIA Crossword" and its copyright line.
    const IssueContent& content = issue().shownTexts();
    const std::string label = fitted(codePage437(content.label), titleLabelWidth);
    const std::string date = fitted(codePage437(content.date), titleDateWidth);
    s.locate(3, 5);
    s.print(label, true);
    s.locate(3, 77 - static_cast<int>(std::max<std::size_t>(date.size(), 17)));
    s.print(std::string(date.size() < 17 ? 17 - date.size() : 0, ' ') + date, true);
    s.line(at(170, 156), at(476, 200), 15, LineKind::box);
    const std::string title =
        fitted(codePage437(content.title.empty() ? publicationTitle : content.title), titleBoxWidth);
    const std::string notice = fitted(codePage437(content.notice), titleBoxWidth);
    s.locate(14, titleBoxCentre - static_cast<int>(title.size() / 2));
    s.print(title, true);
    s.locate(15, titleBoxCentre - static_cast<int>(notice.size() / 2));
    s.print(notice, true);
    // Added (behaviour 57): the distribution terms are issue 6's; an opened crossword's title screen leaves them out.
    if (issue().isIssueSix()) {
        s.locate(18, 37);
        s.print(termsFirstLine, true);
        s.locate(19, 29);
        s.print(termsSecondLine, true);
        s.locate(21, 7);
        s.print(reproductionNotice, true);
    }
    s.locate(27, 50);
    s.print("Press Any Key...", true);
    const std::string_view titleText = content.title.empty() ? publicationTitle : std::string_view(content.title);
    std::vector<std::string_view> lines{content.label, content.date, titleText, content.notice};
    if (issue().isIssueSix()) lines.insert(lines.end(), {termsFirstLine, termsSecondLine, reproductionNotice});
    lines.push_back("Press Any Key...");
    events().shown(ShownScreen::title, lines);
}

}  // namespace kwirl
