#pragma once
// What the crossword reader targets check of every reading, whatever the
// bytes: a refusal is one line; a crossword that is read is one the game
// can play (a grid of up to 13x13 squares, '#' or a letter A to Z in each,
// one clue for each entry of its numbering, texts in well-formed UTF-8),
// and the issue it makes passes the game's own checks and builds.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "formats/crossword_reader.hpp"
#include "play/issue.hpp"

namespace kwirl::fuzz {

[[noreturn]] inline void readerFailed(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline void checkReading(const char* target, const CrosswordReading& reading) {
    if (!reading.crossword) {
        if (reading.refusal.empty() || reading.refusal.find('\n') != std::string::npos)
            readerFailed(target, "a refusal that is not one line");
        if (!isUtf8(reading.refusal)) readerFailed(target, "a refusal that is not UTF-8");
        return;
    }
    const CrosswordFile& c = *reading.crossword;
    if (c.width < 1 || c.height < 1 || c.width > largestCrossword || c.height > largestCrossword)
        readerFailed(target, "a grid of a size the game does not play");
    if (static_cast<int>(c.rows.size()) != c.height) readerFailed(target, "rows other than its height");
    for (const std::string& row : c.rows) {
        if (static_cast<int>(row.size()) != c.width) readerFailed(target, "a row other than its width");
        for (const char square : row)
            if (square != '#' && (square < 'A' || square > 'Z')) readerFailed(target, "a square not '#' or A to Z");
    }
    const auto entries = crosswordEntries(c.rows);
    std::size_t across = 0;
    std::size_t down = 0;
    for (const CrosswordEntry& entry : entries) {
        const auto& list = entry.across ? c.across : c.down;
        std::size_t& i = entry.across ? across : down;
        if (i >= list.size() || list[i].number != entry.number) readerFailed(target, "clues not matched to the grid");
        ++i;
    }
    if (across != c.across.size() || down != c.down.size()) readerFailed(target, "clues the grid does not number");
    for (const auto* list : {&c.across, &c.down})
        for (const CrosswordClue& clue : *list)
            if (!isUtf8(clue.text)) readerFailed(target, "a clue that is not UTF-8");
    for (const std::string* text : {&c.title, &c.author, &c.copyright, &c.date, &c.notes})
        if (!isUtf8(*text)) readerFailed(target, "a text that is not UTF-8");
    const IssueContent content = issueContent(c, "fuzz");
    if (!issueProblem(content)) {
        const Issue issue(content);
        if (issue.tables().cellCount < 1) readerFailed(target, "an issue without a white cell");
    }
}

}  // namespace kwirl::fuzz
