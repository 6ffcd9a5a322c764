#include "web/narration.hpp"

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/font.hpp"
#include "play/puzzle.hpp"

namespace kwirl {

namespace {

// The character of each glyph's pattern, for the printable ASCII characters
// that the game's texts are made of (the block characters would read the
// pictures' fills as text).
const std::unordered_map<std::string, unsigned char>& glyphsByPattern() {
    static const auto table = [] {
        std::unordered_map<std::string, unsigned char> patterns;
        for (int c = 32; c < 127; ++c) {
            const GlyphBitmap& glyph = fontGlyphs[static_cast<std::size_t>(c)];
            patterns.emplace(std::string(glyph.begin(), glyph.end()), static_cast<unsigned char>(c));
        }
        return patterns;
    }();
    return table;
}

// The character drawn in one cell of the graphics screen, or a space.
std::string graphicsCharacter(const Screen& screen, int row, int column) {
    const int x0 = (column - 1) * glyphWidth;
    const int y0 = (row - 1) * glyphHeight;
    std::string pattern(glyphHeight, '\0');
    int ink = -1;
    for (int y = 0; y < glyphHeight; ++y) {
        unsigned bits = 0;
        for (int x = 0; x < glyphWidth; ++x) {
            const int colour = screen.pixel(x0 + x, y0 + y);
            if (colour == 0) continue;
            if (ink >= 0 && colour != ink) return " ";
            ink = colour;
            bits |= 0x80U >> x;
        }
        pattern[static_cast<std::size_t>(y)] = static_cast<char>(bits);
    }
    if (ink < 0) return " ";
    const auto& glyphs = glyphsByPattern();
    const auto found = glyphs.find(pattern);
    if (found == glyphs.end()) return " ";
    return std::string(1, static_cast<char>(found->second));
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The texts of part of the screen, row by row, joined into sentences: a row's
// texts apart by two spaces or more are sentences of their own. With a
// separator, the texts are one text broken into lines, joined by it.
std::string textOf(const Screen& screen, int firstRow, int lastRow, int firstColumn, int lastColumn,
                   std::string_view separator = {}) {
    std::string out;
    auto addSentence = [&](std::string_view text) {
        const std::string line = trimmed(text);
        if (line.empty()) return;
        if (!separator.empty()) {
            if (!out.empty()) out += separator;
            out += line;
            return;
        }
        // A sentence that goes on in the next row begins in lower case.
        const bool goesOn = line.front() >= 'a' && line.front() <= 'z';
        if (!out.empty())
            out += goesOn || std::string_view(".!?:,").find(out.back()) != std::string_view::npos ? " " : ". ";
        out += line;
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        const std::string line = screenTextRow(screen, row, firstColumn, lastColumn);
        std::size_t start = 0;
        for (std::size_t gap = line.find("  "); gap != std::string::npos; gap = line.find("  ", start)) {
            addSentence(std::string_view(line).substr(start, gap - start));
            start = line.find_first_not_of(' ', gap);
            if (start == std::string::npos) start = line.size();
        }
        addSentence(std::string_view(line).substr(start));
    }
    return out;
}

// The side panel, where the questions and the solution are shown.
std::string sidePanelText(const Screen& screen, std::string_view separator = " ") {
    return textOf(screen, 5, 21, 46, 79, separator);
}

// The clue of a direction that the cell belongs to, as its index, or 0.
int acrossClueOf(const IssueTables& t, int cell) {
    for (int i = 1; i <= t.acrossCount; ++i) {
        const int first = t.acrossFirstCell[static_cast<std::size_t>(i)];
        if (cell >= first && cell < first + t.acrossLength[static_cast<std::size_t>(i)]) return i;
    }
    return 0;
}

int downClueOf(const IssueTables& t, int cell) {
    const auto at = [](const auto& table, int index) {
        return static_cast<int>(table[static_cast<std::size_t>(index)]);
    };
    for (int i = 1; i <= t.downCount; ++i) {
        const int first = at(t.downFirstCell, i);
        if (at(t.column, cell) == at(t.column, first) && at(t.row, cell) >= at(t.row, first) &&
            at(t.row, cell) < at(t.row, first) + at(t.downLength, i))
            return i;
    }
    return 0;
}

// Rows and columns as the player counts them, from the puzzle's top left square.
std::string squareText(const Game& game, int cell) {
    const IssueTables& t = game.issue().tables();
    const auto index = static_cast<std::size_t>(cell);
    std::string out =
        "Row " + std::to_string(t.row[index] - t.top) + ", column " + std::to_string(t.column[index] - t.left) + ", ";
    const std::string& letter = game.cellLetters(cell);
    out += letter.empty() ? "empty" : letter;
    std::string clues;
    if (const int across = acrossClueOf(t, cell))
        clues += std::to_string(t.acrossNumbers[static_cast<std::size_t>(across)]) + " Across";
    if (const int down = downClueOf(t, cell)) {
        if (!clues.empty()) clues += " and ";
        clues += std::to_string(t.downNumbers[static_cast<std::size_t>(down)]) + " Down";
    }
    if (!clues.empty()) out += ", in " + clues;
    return out + ".";
}

std::string clueText(const Game& game, bool across, int index) {
    const IssueTables& t = game.issue().tables();
    const std::string& text = across ? game.acrossClues(index) : game.downClues(index);
    const auto i = static_cast<std::size_t>(index);
    return std::to_string(across ? t.acrossNumbers[i] : t.downNumbers[i]) + (across ? " Across: " : " Down: ") +
           trimmed(text) + ".";
}

// The solution's rows as the game holds them, each as its words.
std::string solutionText(const Game& game) {
    std::string out = "The solution, row by row:";
    if (!game.solutionRows) return out;
    for (int row = 1; row <= gridSize; ++row) {
        // The letters stand a space apart; a black square widens the gap.
        std::string words;
        int gap = 0;
        for (const char c : (*game.solutionRows)(row)) {
            if (c >= 'A' && c <= 'Z') {
                if (gap > 1 && !words.empty()) words += ' ';
                words += c;
                gap = 0;
            } else {
                ++gap;
            }
        }
        out += " row " + std::to_string(row) + ", " + words + ".";
    }
    return out;
}

}  // namespace

ShownScreen screenShown(const Game& game) {
    const Screen& screen = game.screen();
    if (screen.mode() == ScreenMode::text) return ShownScreen::exit;
    // The arrow keys' strings are set when the play screen has been drawn.
    if (game.keyUp.empty()) return ShownScreen::title;
    const std::string side = sidePanelText(screen);
    if (side.find("Y/N") != std::string::npos) return ShownScreen::saveQuestion;
    if (side.find("C/R") != std::string::npos) return ShownScreen::resumeQuestion;
    if (side.find("Press Any Key") != std::string::npos) return ShownScreen::solution;
    return ShownScreen::play;
}

const char* screenName(ShownScreen screen) {
    switch (screen) {
    case ShownScreen::title: return "title screen";
    case ShownScreen::play: return "play screen";
    case ShownScreen::saveQuestion: return "the save question";
    case ShownScreen::resumeQuestion: return "the continue or renew question";
    case ShownScreen::solution: return "the solution";
    case ShownScreen::exit: return "exit screen";
    }
    return "";
}

std::string screenTextRow(const Screen& screen, int row, int firstColumn, int lastColumn) {
    std::string out;
    if (screen.mode() == ScreenMode::text) {
        if (row < 1 || row > textModeRows) return out;
        // The frames and shades of the exit screen are no text.
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const unsigned char c = screen.textCell(row, column).character;
            out += c >= 32 && c < 127 ? static_cast<char>(c) : ' ';
        }
    } else {
        if (row < 1 || row > graphicsTextRows) return out;
        for (int column = firstColumn; column <= lastColumn; ++column) out += graphicsCharacter(screen, row, column);
    }
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

// Added (behaviour 50): the screen, the cursor's square, the letters and the active clue, told in words.
std::vector<std::string> Narration::update(const Game& game) {
    std::vector<std::string> said;
    const ShownScreen now = screenShown(game);
    const Screen& screen = game.screen();
    const PlayView view{game.currentCell, game.cellLetters(game.currentCell), game.acrossActive != 0, game.acrossIndex,
                        game.downIndex};
    const bool newScreen = !started_ || now != shown_;
    started_ = true;
    const ShownScreen before = shown_;
    shown_ = now;
    if (newScreen) {
        switch (now) {
        case ShownScreen::title:
            said.push_back("Title screen. " + textOf(screen, 1, graphicsTextRows, 1, textColumns));
            break;
        case ShownScreen::play:
            said.push_back(before == ShownScreen::solution ? "The solution is closed." : "The play screen.");
            said.push_back(clueText(game, view.across, view.across ? view.acrossIndex : view.downIndex));
            said.push_back(squareText(game, view.cell));
            break;
        case ShownScreen::saveQuestion:
        case ShownScreen::resumeQuestion: said.push_back("Question: " + sidePanelText(screen)); break;
        case ShownScreen::solution: said.push_back(solutionText(game) + " " + textOf(screen, 20, 20, 46, 79)); break;
        case ShownScreen::exit:
            said.push_back("Exit screen. " + textOf(screen, 1, textModeRows, 1, textColumns));
            break;
        }
        play_ = view;
        return said;
    }
    if (now != ShownScreen::play) return said;
    if (view == play_) {
        // The screen changed and nothing else did: the letter under the
        // cursor typed again, an empty square emptied, a click on the
        // cursor's square. What the square holds is told.
        said.push_back(squareText(game, view.cell));
        return said;
    }
    const bool clueMoved = view.across != play_.across ||
                           (view.across ? view.acrossIndex != play_.acrossIndex : view.downIndex != play_.downIndex);
    if (clueMoved) said.push_back(clueText(game, view.across, view.across ? view.acrossIndex : view.downIndex));
    if (view.cell != play_.cell) {
        said.push_back(squareText(game, view.cell));
    } else if (view.letter != play_.letter) {
        said.push_back(view.letter.empty() ? "Square emptied." : view.letter + " typed.");
    }
    play_ = view;
    return said;
}

}  // namespace kwirl
