#pragma once
// Reading crossword files that other programs write: Across Lite .puz, .ipuz
// and the plain-text .xd. Each reader turns the file into one plain
// CrosswordFile, or refuses it with one line that says what is wrong; the
// checks they share (the size kwirl plays, letters A to Z only, one clue
// for each entry of the grid's numbering) are made here for all of them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "play/issue.hpp"

namespace kwirl {

// The largest grid kwirl plays, in squares each way.
inline constexpr int largestCrossword = 13;

struct CrosswordClue {
    int number = 0;
    std::string text;  // UTF-8
};

// A crossword as a file gives it. Texts are UTF-8, clue texts without their
// numbers; the clues of each direction are in order of clue number, one for
// each entry of the grid's standard numbering.
struct CrosswordFile {
    int width = 0;
    int height = 0;
    // `height` rows of `width` squares: '#' a black square, 'A' to 'Z' the
    // solution letter of a white cell.
    std::vector<std::string> rows;
    std::vector<CrosswordClue> across;
    std::vector<CrosswordClue> down;
    std::string title;
    std::string author;
    std::string copyright;
    std::string date;
    std::string notes;
};

// What reading a file gave: the crossword, or why not.
struct CrosswordReading {
    std::optional<CrosswordFile> crossword;
    // Why the file is refused, one line without the file's name; empty when read.
    std::string refusal;
    // What the file holds that kwirl does not show (circled squares, a
    // timer, ...), for one line of notice; empty when nothing is left out.
    std::vector<std::string> ignored;
};

// One entry of the standard numbering: a run of two or more white cells
// along a row (Across) or down a column, numbered in reading order.
struct CrosswordEntry {
    int number = 0;
    bool across = true;
    int row = 0;  // 0-based, of the first cell
    int column = 0;
    int length = 0;
};

// The entries of a grid of '#' and other squares, by clue number, Across
// before Down where a number begins both.
std::vector<CrosswordEntry> crosswordEntries(const std::vector<std::string>& rows);

// The readers, on a file's bytes.
CrosswordReading readPuz(std::string_view bytes);
CrosswordReading readIpuz(std::string_view bytes);
CrosswordReading readXd(std::string_view bytes);

// Reads bytes in the format their content shows (the .puz magic, a JSON
// object, else .xd text when `name` ends in ".xd").
CrosswordReading readCrossword(std::string_view bytes, std::string_view name);

// A crossword file read from disk, with its messages as whole lines naming
// the file (quoted): `refusal` when it cannot be played, `notice` for what
// is left out of one that can. Lines end without a newline.
struct OpenedCrossword {
    std::optional<CrosswordFile> crossword;
    std::optional<IssueContent> issue;  // with the crossword, the issue it makes
    std::string refusal;
    std::string notice;
};
OpenedCrossword openCrosswordFile(const std::filesystem::path& file);

// The issue a crossword makes: its grid and clues; the title screen's
// label is the file's title (`fallbackLabel`, the file's name, when it has
// none), its date the file's date (else its copyright), the title box's
// second line and the banner the author (else the copyright); the box's
// first line stays the publication's name.
IssueContent issueContent(const CrosswordFile& crossword, std::string_view fallbackLabel);

// The same for bytes that came from elsewhere (a browser's file), under `name`.
OpenedCrossword openCrosswordBytes(std::string_view bytes, std::string_view name);

// Shared by the readers ------------------------------------------------------

// The refusal of a grid larger than kwirl plays, or empty.
std::string sizeRefusal(int width, int height);

// Checks what every reader must hold and fills the clue lists from
// `numbered` (clue number and direction to text, in any order): every entry
// of the numbering has exactly one clue, no clue lacks its entry. Returns
// the refusal, or empty.
struct NumberedClue {
    int number = 0;
    bool across = true;
    std::string text;
};
std::string finishCrossword(CrosswordFile& crossword, const std::vector<NumberedClue>& numbered);

// Windows-1252 text as UTF-8 (the bytes no character stands for become U+FFFD).
std::string utf8FromWindows1252(std::string_view text);
// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view text);

}  // namespace kwirl
