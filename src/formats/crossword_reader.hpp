#pragma once
// Reading crossword files that other programs write: Across Lite .puz,
// .ipuz, the plain-text .xd and Crossword Compiler's .jpz. Each reader only
// reads: it turns the file into one plain CrosswordFile (the squares, their
// marks, the clues as the file labels them), or refuses it with one line
// that says what is wrong. The shared conversion (crossword_conversion.cpp)
// places the clues on the grid's one numbering (gridEntries) and makes the
// issue; the game's own check (issueProblem) is the one check of what it
// plays.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "play/issue.hpp"

namespace kwirl {

// A clue as the file writes it.
struct FileClue {
    bool across = true;
    // The clue's label as the file writes its number ("5", "2-3"); empty:
    // the clue belongs to the entry at its place in its direction's list.
    std::string label;
    std::string text;         // UTF-8, without its label
    std::string enumeration;  // the word lengths the file gives beside the text ("4,2,5"), or empty
    // The squares the file says the clue's answer fills, (row, column) from
    // 0, in order; empty when it does not say. A clue that gives them is
    // placed by them.
    std::vector<std::pair<int, int>> cells;
};

// A crossword as a file gives it.
struct CrosswordFile {
    int width = 0;
    int height = 0;
    // Row by row, width * height: '#' a block, else the solution's letter
    // ('A' to 'Z'), or any other character where `rebus` holds the answer or
    // the file has no solution.
    std::string squares;
    // Per square (or empty: none): the whole answer of a square whose answer
    // is not one letter A to Z, upper-case ("HEART", "1", "&").
    std::vector<std::string> rebus;
    // Per square (or empty: none): SquareMark bits (circles, shading, bars).
    std::vector<std::uint8_t> marks;
    bool hasSolution = true;
    std::vector<FileClue> clues;  // in the file's order
    std::string title;            // texts in UTF-8
    std::string author;
    std::string copyright;
    std::string date;
    std::string notes;
};

// What a reader made of a file's bytes: the crossword, or why not.
struct FileReading {
    std::optional<CrosswordFile> file;
    // Why the file is refused, one line without the file's name; empty when read.
    std::string refusal;
    // What the file holds that kwirl does not show (a timer, ...), for one
    // line of notice; empty when nothing is left out.
    std::vector<std::string> ignored;
};

// The readers, on a file's bytes.
FileReading readPuz(std::string_view bytes);
FileReading readIpuz(std::string_view bytes);
FileReading readXd(std::string_view bytes);
// The XML of a .jpz, or the zip archive that holds it.
FileReading readJpz(std::string_view bytes);

// Reads bytes in the format their content shows (the .puz magic, a JSON
// object, a zip archive or XML, else .xd text when `name` ends in ".xd").
FileReading readCrosswordFile(std::string_view bytes, std::string_view name);

// A crossword read and made into the issue it plays as, before the game's
// check: the clues placed on the grid's numbering, one for each entry; the
// title screen's label is the file's title (`fallbackLabel`, the file's
// name, when it has none), its date the file's date (else its copyright),
// the title box's second line and the banner the author (else the
// copyright); the box's first line stays the publication's name.
struct CrosswordReading {
    std::optional<IssueContent> issue;
    std::string refusal;
    std::vector<std::string> ignored;
};
CrosswordReading crosswordIssue(FileReading reading, std::string_view fallbackLabel);
// readCrosswordFile, then crosswordIssue under the file's name without its folders and extension.
CrosswordReading readCrossword(std::string_view bytes, std::string_view name);

// A crossword file opened to play: the issue that passed the game's check
// (made once, with its tables), or the refusal, with its messages as whole lines naming the file
// (quoted): `refusal` when it cannot be played, `notice` for what is left
// out of one that can. Lines end without a newline.
struct OpenedCrossword {
    std::optional<Issue> issue;
    std::string refusal;
    std::string notice;
};
OpenedCrossword openCrosswordFile(const std::filesystem::path& file);
// The same for bytes that came from elsewhere (a browser's file), under `name`.
OpenedCrossword openCrosswordBytes(std::string_view bytes, std::string_view name);

// Shared by the readers ------------------------------------------------------

// A reading that refuses the file, for `why`.
FileReading refusedReading(std::string why);

// The refusal of a grid the game cannot play for its size (gridSizeProblem),
// or empty: the readers refuse it before anything else of the file is
// looked at, so that no file makes them hold more than maxGridSize squares
// each way.
std::string sizeRefusal(int width, int height);

// "row 3, column 4" of a square counted from 0.
std::string squareName(int row, int column);

}  // namespace kwirl
