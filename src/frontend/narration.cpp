/*
 * Turns what the game tells about screens, key presses and refused answers into sentences for a
 * listener, kept in order in one queue until take empties it. The words are built on the spot from
 * the Game's tables, clues and letters, so the Game has to be up to date before an event is told.
 * Cells and entries count from 1, and 0 stands for none. shown and played share a record of the
 * word last told: a move inside that word tells just the square, a move into another word tells
 * the word first.
 */
#include "frontend/narration.hpp"

#include <cstdint>
#include <string_view>
#include <utility>

namespace kwirl {

namespace {

// Strips spaces alone, not tabs or other white space; a text of nothing but spaces comes back
// empty, which the callers take as a line to skip.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The colon and the comma count too: after them the next line follows with a plain space, where a
// period would give ":." or ",.".
bool endsSentence(char c) { return std::string_view(".!?:,").find(c) != std::string_view::npos; }

bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// Lines read as sentences: each its own, unless it goes on from the line
// before (it begins in lower case and is no address) or that line ends in
// punctuation or is a joining word ("by").
std::string sentences(std::span<const std::string_view> lines) {
    std::string out;
    // True while the line before was a joining word, so that "by" followed by "Ann" reads "by Ann"
    // although "Ann" begins with a capital.
    bool joining = false;
    for (const std::string_view raw : lines) {
        const std::string line = trimmed(raw);
        if (line.empty()) continue;
        // The separator is chosen when the next line arrives, so the last line gets no period of
        // its own. "Puzzle", "by", "Ann" become "Puzzle by Ann", while "Puzzle", "Ann" become
        // "Puzzle. Ann".
        if (!out.empty()) {
            const bool goesOn = isLower(line.front()) && line.find('@') == std::string::npos;
            out += joining || goesOn || endsSentence(out.back()) ? " " : ". ";
        }
        out += line;
        // A line made wholly of small letters counts as joining, whatever the word; a space, digit
        // or capital in it ends that.
        joining = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
    }
    return out;
}

// Lines that are one text broken where the panel ends, joined by spaces.
std::string joined(std::span<const std::string_view> lines) {
    std::string out;
    for (const std::string_view raw : lines) {
        const std::string line = trimmed(raw);
        if (line.empty()) continue;
        if (!out.empty()) out += ' ';
        out += line;
    }
    return out;
}

// A negative index would wrap to a huge one, so the range checks on cells and entries must come
// before this is used.
std::size_t at(int index) { return static_cast<std::size_t>(index); }

// The characters (code points) of a UTF-8 text.
std::size_t characters(std::string_view utf8) {
    // UTF-8 continuation bytes have 10 as their top two bits; counting the other bytes counts one
    // for each character.
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Zero takes the plural, as in "0 seconds".
std::string counted(std::int64_t count, const char* unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

}  // namespace

const char* screenName(ShownScreen screen) {
    switch (screen) {
    case ShownScreen::title: return "title screen";
    case ShownScreen::play: return "play screen";
    case ShownScreen::saveQuestion: return "the save question";
    case ShownScreen::resumeQuestion: return "the continue or renew question";
    case ShownScreen::solution: return "the solution";
    case ShownScreen::exit: return "exit screen";
    case ShownScreen::rebusEntry: return "the rebus entry";
    }
    // Reached just for a value that is none of the enumerators.
    return "";
}

// Fractions of a second are cut off, so 999 milliseconds are "0 seconds".
std::string timeSpentText(std::int64_t milliseconds) {
    const std::int64_t seconds = milliseconds / 1000;
    std::string out = "Time spent: ";
    if (seconds >= 3600) out += counted(seconds / 3600, "hour") + ", ";
    // The test is on the whole time, not on the minutes left over, so 3600 seconds read "1 hour, 0
    // minutes, 0 seconds."
    if (seconds >= 60) out += counted(seconds / 60 % 60, "minute") + ", ";
    return out + counted(seconds % 60, "second") + ".";
}

// Searches the direction's entries in turn for one that lies on the cell's row or column and spans
// it. A cell out of range gives 0, as does one without a word that way.
int Narration::entryOf(bool across, int cell) const {
    const IssueTables& t = game_.tables();
    if (cell < 1 || cell > t.cellCount) return 0;
    const int row = t.row[at(cell)];
    const int column = t.column[at(cell)];
    const int count = across ? t.acrossCount : t.downCount;
    for (int i = 1; i <= count; ++i) {
        const int first = across ? t.acrossFirstCell[at(i)] : t.downFirstCell[at(i)];
        const int length = across ? t.acrossLength[at(i)] : t.downLength[at(i)];
        const int firstRow = t.row[at(first)];
        const int firstColumn = t.column[at(first)];
        // The end is exclusive: a word of 4 letters from column 3 holds columns 3 to 6.
        const bool holds = across ? row == firstRow && column >= firstColumn && column < firstColumn + length
                                  : column == firstColumn && row >= firstRow && row < firstRow + length;
        if (holds) return i;
    }
    return 0;
}

std::string Narration::wordText(bool across, int index) const {
    const IssueTables& t = game_.tables();
    const IssueContent& content = game_.issue().content();
    const auto& clues = across ? content.acrossClues : content.downClues;
    // Entries count from 1 but the clue list from 0, hence the index - 1 below. An index out of
    // range gives an empty text, which say drops.
    if (index < 1 || index > static_cast<int>(clues.size())) return {};
    const int first = across ? t.acrossFirstCell[at(index)] : t.downFirstCell[at(index)];
    const int length = across ? t.acrossLength[at(index)] : t.downLength[at(index)];
    std::string out = std::to_string(across ? t.acrossNumbers[at(index)] : t.downNumbers[at(index)]) +
                      (across ? " Across, " : " Down, ");
    // Periods and commas at the clue's end are taken off, since a comma and the length follow:
    // "Banner on a pole." is told as "Banner on a pole, 4 letters: ".
    std::string clue = trimmed(clues[at(index - 1)]);
    while (!clue.empty() && (clue.back() == '.' || clue.back() == ',')) clue.pop_back();
    out += clue + ", " + std::to_string(length) + (length == 1 ? " letter: " : " letters: ");
    for (int k = 0; k < length; ++k) {
        // Cells of an across word have consecutive numbers; for a down word each row's cell is
        // looked up by its place on the board.
        const int cell = across ? first + k : t.cellOf(t.row[at(first)] + k, t.column[at(first)]);
        const std::string& letter = game_.cellLetters(cell);
        if (k > 0) out += ", ";
        out += letter.empty() ? "blank" : letter;
    }
    return out + ".";
}

std::string Narration::squareText(int cell) const {
    const IssueTables& t = game_.tables();
    if (cell < 1 || cell > t.cellCount) return {};
    // top and left are the board row and column just before the puzzle's first, so with top 3 a
    // cell on board row 4 is in row 1.
    std::string out = "Row " + std::to_string(t.row[at(cell)] - t.top) + ", column " +
                      std::to_string(t.column[at(cell)] - t.left) + ", ";
    const std::string& letter = game_.cellLetters(cell);
    out += letter.empty() ? "empty" : letter;
    // Gathered apart from the rest so that "and" stands just between two clues and "in" is left
    // out when the square belongs to no word.
    std::string clues;
    if (const int across = entryOf(true, cell)) clues += std::to_string(t.acrossNumbers[at(across)]) + " Across";
    if (const int down = entryOf(false, cell)) {
        if (!clues.empty()) clues += " and ";
        clues += std::to_string(t.downNumbers[at(down)]) + " Down";
    }
    if (!clues.empty()) out += ", in " + clues;
    return out + ".";
}

std::string Narration::cursorWordText() const {
    const bool across = game_.acrossActive != 0;
    if (const int entry = entryOf(across, game_.currentCell)) return wordText(across, entry);
    if (const int entry = entryOf(!across, game_.currentCell)) return wordText(!across, entry);
    return {};
}

// Dropping empty texts here lets callers pass on the result of wordText or squareText without
// checking it.
void Narration::say(std::string text) {
    if (!text.empty()) said_.push_back(std::move(text));
}

// The exchange leaves the queue empty, so a sentence is handed out once.
std::vector<std::string> Narration::take() { return std::exchange(said_, {}); }

// Added (behaviour 50): the screen, the cursor's square and word, the letters and the clues, told in words.
void Narration::shown(ShownScreen screen, std::span<const std::string_view> lines) {
    // Kept before screen_ is overwritten, because the play screen and the rebus entry are told
    // differently according to the screen they follow.
    const ShownScreen before = screen_;
    screen_ = screen;
    switch (screen) {
    case ShownScreen::title: say("Title screen. " + sentences(lines)); break;
    case ShownScreen::play:
        if (before == ShownScreen::solution) {
            say("The solution is closed.");
            break;
        }
        // What the entry did is told as the key's event.
        if (before == ShownScreen::rebusEntry) break;
        say("The play screen.");
        say(cursorWordText());
        say(squareText(game_.currentCell));
        break;
    case ShownScreen::saveQuestion:
    case ShownScreen::resumeQuestion: say("Question: " + joined(lines)); break;
    case ShownScreen::solution: {
        // Mended (behaviour 111): the solution is said whatever the grid's size, a rebus square's answer whole.
        if (!game_.issue().content().hasSolution) {
            // The issue holds no answers of its own here, so the lines given with the screen are
            // what is told.
            say("The solution. " + sentences(lines));
            break;
        }
        // The solution row by row, as the puzzle's own rows, its words
        // apart where a black square stands.
        const IssueTables& t = game_.tables();
        std::string text = "The solution, row by row:";
        for (int r = 1; r <= t.height; ++r) {
            std::string words;
            // Set by a black square and spent at the next letter, so a run of black squares makes
            // one space and those at either end of a row make none: C A T, two black squares, D O
            // G gives "CAT DOG".
            bool gap = false;
            for (int c = 1; c <= t.width; ++c) {
                const int cell = t.cellOf(t.top + r, t.left + c);
                if (cell == 0) {
                    gap = true;
                    continue;
                }
                if (gap && !words.empty()) words += ' ';
                gap = false;
                // A square of more than one character is told in brackets, apart from its neighbours.
                const std::string answer = game_.issue().answer(cell);
                // Characters are counted, not bytes: an answer "É" is two bytes long yet goes
                // without brackets.
                words += characters(answer) > 1 ? "(" + answer + ")" : answer;
            }
            text += " row " + std::to_string(r) + ", " + words + ".";
        }
        say(text + " " + sentences(lines));
        break;
    }
    case ShownScreen::exit: say("Exit screen. " + sentences(lines)); break;
    case ShownScreen::rebusEntry: {
        // Added (behaviour 112): the rebus entry as it opens, then what it holds after each key.
        if (before != ShownScreen::rebusEntry)
            say("Rebus entry: type the square's letters, digits or signs; Enter puts them in the square, Esc leaves "
                "it as it was.");
        const std::string held = joined(lines);
        // joined has trimmed the end, so a prompt with nothing after it ends in its colon:
        // "Letters:" is told as "Letters: empty."
        say(held.ends_with(':') ? held + " empty." : held + ".");
        break;
    }
    }
    // Reached from each case above, since their breaks leave just the switch. Recording the
    // cursor's word here keeps the first move within it from telling the word again.
    const bool across = game_.acrossActive != 0;
    toldAcross_ = entryOf(across, game_.currentCell) != 0 ? across : !across;
    toldEntry_ = entryOf(toldAcross_, game_.currentCell);
}

// Added (behaviour 114): "\"Q\" is no answer: Y or N."
void Narration::refused(std::string_view key, std::string_view answers) {
    // Each character of answers is one key: "YN" becomes "Y or N".
    std::string choices;
    for (const char answer : answers) {
        if (!choices.empty()) choices += " or ";
        choices += answer;
    }
    // A space, a control key or a key of more than one byte is not quoted, as it would be unclear
    // or silent when read aloud.
    const bool printable = key.size() == 1 && key[0] > ' ' && key[0] < 127;
    say((printable ? "\"" + std::string(key) + "\" is" : std::string("That key is")) + " no answer: " + choices + ".");
}

void Narration::played(PlayEvent event) {
    const int cell = game_.currentCell;
    const bool across = game_.acrossActive != 0;
    switch (event) {
    case PlayEvent::moved: {
        // Into another word: the word first, then the square.
        const bool wordAcross = entryOf(across, cell) != 0 ? across : !across;
        const int entry = entryOf(wordAcross, cell);
        // The direction is compared as well as the index, because an across and a down entry can
        // both have index 3.
        if (entry != 0 && (entry != toldEntry_ || wordAcross != toldAcross_)) say(wordText(wordAcross, entry));
        // Updated even when no word was told: on a square without a word the entry becomes 0, so
        // stepping back into the word tells it again.
        toldAcross_ = wordAcross;
        toldEntry_ = entry;
        say(squareText(cell));
        break;
    }
    case PlayEvent::letter:
        say(game_.pressedKey + " typed.");
        // With the aids the cursor has moved on: where to, as after a move.
        if (game_.aidsOn == 1) played(PlayEvent::moved);
        break;
    // Added (behaviour 92): the page says what an aid did: a wrong letter, a word revealed, the grid solved.
    case PlayEvent::aid: say(game_.aidsMessage + "."); break;
    case PlayEvent::emptied: say("Square emptied."); break;
    case PlayEvent::rebusLeft: say("Rebus entry left: the square is as it was."); break;
    case PlayEvent::clueStepped:
    // The word comes from the game's clue index for the active direction, not from a search at the
    // cursor's square.
    case PlayEvent::directionSwitched: say(wordText(across, across ? game_.acrossIndex : game_.downIndex)); break;
    case PlayEvent::ignored: {
        const std::string& key = game_.pressedKey;
        if (key == crossingWordKey) {
            // The other way from the cursor's word.
            const bool other = entryOf(across, cell) != 0 ? !across : across;
            const int entry = entryOf(other, cell);
            say(entry != 0 ? "Crossing: " + wordText(other, entry) : "No word crosses here.");
        } else if (key == whereKey) {
            say(squareText(cell));
            say(cursorWordText());
            if (game_.aidsOn == 1) say(timeSpentText(game_.clockMilliseconds));
        } else if (key.size() == 1 && key[0] > ' ' && key[0] < 127) {
            say("\"" + key + "\" does nothing here.");
        } else {
            say("That key does nothing here.");
        }
        break;
    }
    }
}

}  // namespace kwirl
