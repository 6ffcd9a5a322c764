#pragma once
// What the crossword reader targets check of every reading, whatever the
// bytes: a refusal is one line of UTF-8; a crossword that is read makes an
// issue of a size the readers read (up to 25x25), '#', a letter A to Z or
// a rebus square's '*' in each square, one clue for each entry of the
// grid's numbering, texts in well-formed UTF-8; and when the issue passes
// the game's own check it builds.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "formats/crossword_reader.hpp"
#include "formats/text_encoding.hpp"
#include "play/grid_entries.hpp"
#include "play/issue.hpp"

namespace kwirl::fuzz {

[[noreturn]] inline void readerFailed(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline void checkReading(const char* target, FileReading file) {
    const CrosswordReading reading = crosswordIssue(std::move(file), "fuzz");
    if (!reading.issue) {
        if (reading.refusal.empty() || reading.refusal.find('\n') != std::string::npos)
            readerFailed(target, "a refusal that is not one line");
        if (!isUtf8(reading.refusal)) readerFailed(target, "a refusal that is not UTF-8");
        return;
    }
    const IssueContent& c = *reading.issue;
    if (c.width < 1 || c.height < 1 || c.width > maxGridSize || c.height > maxGridSize)
        readerFailed(target, "a grid of a size the readers do not read");
    const auto squares = static_cast<std::size_t>(c.width * c.height);
    if (c.squares.size() != squares) readerFailed(target, "squares other than its width by its height");
    if (!c.rebus.empty() && c.rebus.size() != squares) readerFailed(target, "rebus answers not one a square");
    if (!c.marks.empty() && c.marks.size() != squares) readerFailed(target, "marks not one a square");
    for (std::size_t i = 0; i < squares; ++i) {
        const char square = c.squares[i];
        const bool rebus = !c.rebus.empty() && !c.rebus[i].empty();
        if (square != '#' && (square < 'A' || square > 'Z') && !(square == '*' && rebus))
            readerFailed(target, "a square not '#', A to Z or a rebus square");
    }
    const auto entries = gridEntries(c.width, c.height, c.squares, c.marks);
    std::size_t across = 0;
    std::size_t down = 0;
    for (const GridEntry& entry : entries) ++(entry.across ? across : down);
    if (across != c.acrossClues.size() || down != c.downClues.size())
        readerFailed(target, "clues other than the grid's entries");
    for (const auto* list : {&c.acrossClues, &c.downClues})
        for (const std::string& clue : *list)
            if (!isUtf8(clue)) readerFailed(target, "a clue that is not UTF-8");
    for (const std::string* text : {&c.label, &c.date, &c.title, &c.notice})
        if (!isUtf8(*text)) readerFailed(target, "a text that is not UTF-8");
    if (!issueProblem(c)) {
        const Issue issue(c);
        if (issue.tables().cellCount < 1) readerFailed(target, "an issue without a white cell");
    }
}

}  // namespace kwirl::fuzz
