// The side panel right of the board, and the key help beside the clue panel.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game.hpp"
#include "play/publisher.hpp"
#include "play/side_panel.hpp"

namespace kwirl {

namespace {

// Thirteen lines only: printPanelLines adds the fourteenth that fills the block. It takes
// adLines[0] as that line's blank form, so the first line must stay blank.
constexpr std::array<std::string_view, 13> adLines = {
    "                          ",
    "        ATTENTION         ",
    "   MARKETING EXECUTIVES   ",
    "           Your           ",
    "       Company's Ad       ",
    "       In This Spot       ",
    "        Will Echo         ",
    "     Around The World     ",
    "   For Info, e-Mail to:   ",
    adPublisherName,
    adPublisherMail,
    " Or Snail-Mail To Address ",
    "  Shown At End Of Kwirl   ",
};

// One piece of a key-help line; key names are yellow, the words grey.
struct HelpPiece {
    std::string_view text;
    bool key;
};

constexpr std::string_view arrows = "\x1b\x18\x19\x1a";  // left, up, down, right

// One entry for each of the rows 23 to 29. The pieces of a row add up to 35 characters, the first
// row as 15 + 4 + 16, so a row printed from column 45 ends at column 79. Rows with fewer than five
// pieces end in empty ones, which the drawing loop skips.
const std::array<std::array<HelpPiece, 5>, 7> keyHelp = {{
    {{{" Use ArrowKeys ", false}, {arrows, true}, {" To Move Cursor ", false}}},
    {{{"    Type/Re-type Any Character     ", false}}},
    {{{"    ", false}, {"Spacebar", true}, {" To Erase Character    ", false}}},
    {{{"         ", false}, {"+", true}, {" Or ", false}, {"-", true}, {" For Clues          ", false}}},
    {{{"   ", false}, {"[", true}, {" or ", false}, {"]", true}, {" To Toggle Across/Down    ", false}}},
    {{{"      ", false}, {"\\", true}, {" or ", false}, {"/", true}, {" To See Solution       ", false}}},
    {{{"             ", false}, {"Esc", true}, {" To Quit           ", false}}},
}};

// The count must not be negative: the cast would turn it into a huge length.
std::string repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

// The clue boxes: column 2 to 41 of three rows each.
std::array<std::string, 3> clueBox(std::string_view title, int before, int after) {
    // The title's row has to fill the 33 columns inside the box: before, title, after and two end
    // pieces, so 8 + 6 + 17 + 2 for Across and 9 + 4 + 18 + 2 for Down. Other numbers would shift
    // its right edge against the two rows below.
    const char h = '\xCD';
    return {
        " \xC9" + repeat(h, 2) + "\xCB" + repeat(h, before) + "\xB5" + std::string(title) + "\xC6" + repeat(h, after) +
            "\xBB ",
        " \xBA  \xBA" + repeat(' ', 33) + "\xBA ",
        " \xC8" + repeat(h, 2) + "\xCA" + repeat(h, 33) + "\xBC ",
    };
}

}  // namespace

void Game::drawSidePanel() {
    Screen& s = screen();
    s.line(at(352, 15), at(630, 328), 4, LineKind::box);
    s.line(at(353, 16), at(629, 327), 4, LineKind::box);
    // The fill spreads until it meets colour 4, so the frame has to be drawn before it starts.
    s.floodFill(at(360, 20), 2, 4);
    s.setColour(2);
    // The shade covers columns 46 to 77. The text block printed over it leaves one row of shade
    // above and below and three columns on each side.
    for (int row = 6; row <= 21; ++row) {
        s.locate(row, 46);
        s.print(repeat('\xB2', 32), false);
    }
    printPanelLines();
}

// Chooses what the text block shows, the active clue first: one of 33 characters or more takes the
// block even when the puzzle is solved. Otherwise the solved notice needs both aidsOn and solved,
// and the advertisement is what remains.
void Game::printPanelLines() {
    Screen& s = screen();
    s.setColour(14);
    const bool across = acrossActive == 1;
    const std::string& active = across ? acrossClues(acrossIndex) : downClues(downIndex);
    panelShowsClue_ = active.size() > 32;
    std::vector<std::string> lines;
    if (panelShowsClue_) {
        const std::string heading = std::to_string(across ? acrossNumber : downNumber) + (across ? " Across" : " Down");
        lines = panelClueLines(heading, active);
    } else if (aidsOn == 1 && solved == 1) {
        // Added (behaviour 92): the solved notice, with the time and the squares checked and revealed.
        lines = solvedNoticeLines();
    } else {
        for (const std::string_view line : adLines) lines.emplace_back(line);
        // Added (behaviour 92): the advertisement's last, blank line says what the last aid did.
        lines.emplace_back(aidsOn == 1 ? aidsPanelLine() : std::string(adLines[0]));
    }
    // Ends as the number of the last line with visible text, counting blank lines above it: 13 for
    // the advertisement with a blank last line, 0 when no line has text.
    panelTextRows_ = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        s.locate(7 + static_cast<int>(i), 49);
        s.print(lines[i], false);
        if (lines[i].find_first_not_of(' ') != std::string::npos) panelTextRows_ = static_cast<int>(i) + 1;
    }
}

void Game::drawHelpAndClueBoxes() {
    Screen& s = screen();
    if (aidsOn == 1) drawAidsHelp();
    // With aidsOn at 1 this loop does not run, since drawAidsHelp was called in its place.
    for (int row = 23; row <= 29 && aidsOn == 0; ++row) {
        s.locate(row, 45);
        s.setColour(7);
        for (const HelpPiece& piece : keyHelp[static_cast<std::size_t>(row - 23)]) {
            if (piece.text.empty()) continue;
            if (piece.key) s.setColour(14);
            s.print(piece.text, false);
            if (piece.key) s.setColour(7);
        }
    }
    s.setColour(2);
    const auto across = clueBox("Across", 8, 17);
    const auto down = clueBox("Down", 9, 18);
    for (int i = 0; i < 3; ++i) {
        s.locate(23 + i, 2);
        s.print(across[static_cast<std::size_t>(i)], false);
    }
    for (int i = 0; i < 3; ++i) {
        s.locate(27 + i, 2);
        s.print(down[static_cast<std::size_t>(i)], false);
    }
}

// Fills each line with as many whole words as fit; runs of spaces count as one break, and empty or
// blank text gives no lines. The width must be at least 1, or the inner loop could never use up a
// word.
std::vector<std::string> wrapText(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        at = end;
        while (!word.empty()) {
            // The room left after the joining space: at width 24 a line of 20 characters has room
            // for 3 more. The middle case gives 0 for a line of 23 or 24, where the unsigned
            // subtraction would leave nothing or wrap around.
            const std::size_t room = line.empty() ? width : line.size() + 1 >= width ? 0 : width - line.size() - 1;
            if (word.size() <= room) {
                if (!line.empty()) line += ' ';
                line += word;
                word = {};
            } else if (line.empty()) {  // a word longer than a line is broken
                // A word of 30 characters at width 24 gives a line of 24, and the other 6 start
                // the next line, where further words may join them.
                lines.emplace_back(word.substr(0, width));
                word.remove_prefix(width);
            } else {
                // The word is not used up here; the next pass tries it again on an empty line.
                lines.push_back(std::move(line));
                line.clear();
            }
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> panelClueLines(std::string_view heading, std::string_view text) {
    // Up to 11 lines of text keep both blank lines, 12 or 13 give them up, and 13 with the heading
    // fill the block exactly.
    auto lines = wrapText(text, panelTextWidth);
    // A blank line above and below the heading when there is room for them.
    const bool roomy = lines.size() + 3 <= panelLineCount;
    std::vector<std::string> rows;
    auto add = [&](std::string_view line, bool centred) {
        // A centred line must not exceed panelLineWidth, as the subtraction is unsigned. "12
        // Across" gets 8 spaces before it and 9 after.
        const std::size_t before = centred ? (panelLineWidth - line.size()) / 2 : 1;
        std::string row = std::string(before, ' ') + std::string(line);
        row.resize(panelLineWidth, ' ');
        rows.push_back(std::move(row));
    };
    if (roomy) add("", false);
    add(heading, true);
    if (roomy) add("", false);
    for (const auto& line : lines) add(line, false);
    while (rows.size() < panelLineCount) add("", false);
    // Cuts from the end, so the heading survives a text that is too long.
    rows.resize(panelLineCount);
    return rows;
}

std::string askInSidePanel(Platform& platform, GameEvents& events, std::span<const std::string_view> lines,
                           std::string_view answers) {
    Screen& s = platform.screen;
    // Only colour 4 stops the fill, so text in other colours is painted over. The panel is not put
    // back on return; redrawing it is left to the caller.
    s.floodFill(at(392, 40), 2, 4);
    int row = 11;
    for (std::string_view line : lines) {
        s.locate(row, 54);
        s.print(line, true);
        if (row++ == 11) s.setColour(14);
    }
    for (;;) {
        // Keys are compared in upper case, so letters in answers must be capitals.
        const std::string answer = upperCase(platform.keyboard.waitForKey());
        if (positionInString(answers, answer) != 0) return answer;
        // Added (behaviour 114): a key that is no answer is told, so that a player who does not see it hears why.
        if (!answer.empty()) events.refused(answer, answers);
    }
}

}  // namespace kwirl
