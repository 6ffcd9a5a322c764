// The plain-text .xd format that constructors write by hand: metadata lines
// ("Title: ..."), the grid (one line a row, '#' or '.' a black square), the
// clues ("A1. Clue text ~ ANSWER"), then notes. Sections follow one another
// after blank lines, or under "## Metadata", "## Grid", "## Clues" and
// "## Notes" headings.
#include <algorithm>
#include <cctype>

#include "formats/crossword_reader.hpp"
#include "frontend/messages.hpp"

namespace kwirl {

namespace {

// A refusal travels as a value, not an exception: the crossword in the reading keeps its defaults
// and `refusal` holds the reason.
CrosswordReading refused(std::string why) {
    CrosswordReading reading;
    reading.refusal = std::move(why);
    return reading;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII UTF-8 text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips spaces and tabs only, and returns a view into the same text, so the caller's bytes must
// outlive the result.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A grid row: squares only, no blanks.
bool looksLikeGridRow(std::string_view line) {
    // Wider than what a square may finally hold: 'a', '7' and '_' pass here, and readXd refuses
    // them later with their row and column. A line such as "Title: X" fails on its colon and
    // space.
    return !line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '#' || c == '.' || c == '_';
    });
}

struct ClueLine {
    bool across = true;
    int number = 0;
    std::string text;
    std::string answer;
    bool hasAnswer = false;
};

// "A1. text ~ ANSWER" (the answer may be left off).
std::optional<ClueLine> clueLine(std::string_view line) {
    // The shortest clue is three characters, as in "A1.", which has an empty text.
    if (line.size() < 3 || (line[0] != 'A' && line[0] != 'D')) return std::nullopt;
    // `digits` ends as the index just past the number. For "A12. Foo" it stops at 3, where the dot
    // must be, and the number is the two characters from index 1. The limit of 7 allows six digits
    // at most, so std::stoi below cannot overflow an int.
    std::size_t digits = 1;
    while (digits < line.size() && digits < 7 && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits == 1 || digits >= line.size() || line[digits] != '.') return std::nullopt;
    ClueLine clue;
    clue.across = line[0] == 'A';
    clue.number = std::stoi(std::string(line.substr(1, digits - 1)));
    std::string_view rest = trimmed(line.substr(digits + 1));
    // The last separator counts, so a clue may itself contain one: "a ~ b ~ CAT" gives the text "a
    // ~ b" and the answer "CAT". A tilde without a space on both sides stays in the text.
    const std::size_t tilde = rest.rfind(" ~ ");
    if (tilde != std::string_view::npos) {
        clue.answer = std::string(trimmed(rest.substr(tilde + 3)));
        clue.hasAnswer = true;
        rest = trimmed(rest.substr(0, tilde));
    }
    clue.text = std::string(rest);
    return clue;
}

}  // namespace

// Works in two passes: the loop sorts lines into metadata, rows, clues and notes, then the checks
// below run on the whole grid. Clues can only be compared with the grid after that, since headings
// allow them to come before it.
CrosswordReading readXd(std::string_view bytes) {
    // A leading byte order mark would otherwise stick to the first line and spoil its key, grid
    // row or heading.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (!isUtf8(bytes)) return refused("it is not an .xd file (it is not UTF-8 text)");

    enum class Section { Automatic, Metadata, Grid, Clues, Notes, Other };
    // Stays Automatic until the first heading; from then on headings alone decide, and `stage` is
    // no longer consulted.
    Section heading = Section::Automatic;
    // Without headings: metadata, then the grid, then the clues, then notes.
    enum class Stage { Metadata, Grid, AfterGrid, Clues, Notes };
    // Only moves forward, so a section once left is not entered again.
    Stage stage = Stage::Metadata;

    CrosswordFile crossword;
    std::vector<ClueLine> clues;
    std::string notes;
    // Used only under a "## Grid" heading; without headings, Stage::AfterGrid does this work.
    bool gridEnded = false;
    std::size_t lineNumber = 0;

    // Returns false only for a line without a colon. Unknown keys are accepted and dropped, and a
    // repeated key replaces the earlier value. The first colon splits, so "Title: A: B" has the
    // value "A: B".
    const auto metadata = [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return false;
        const std::string key = lowered(trimmed(line.substr(0, colon)));
        const std::string value(trimmed(line.substr(colon + 1)));
        if (key == "title")
            crossword.title = value;
        else if (key == "author")
            crossword.author = value;
        else if (key == "copyright")
            crossword.copyright = value;
        else if (key == "date")
            crossword.date = value;
        else if (key == "notes" || key == "description")
            crossword.notes = value;
        return true;
    };
    const auto addNote = [&](std::string_view line) {
        if (line.empty()) return;
        if (!notes.empty()) notes += ' ';
        notes += line;
    };

    std::size_t at = 0;
    // Ends because `at` becomes size + 1 after the last line. With `<=`, empty input or a final
    // newline yields one more empty line, which is harmless.
    while (at <= bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trimmed(line);

        if (line.substr(0, 3) == "## ") {
            const std::string name = lowered(trimmed(line.substr(3)));
            heading = name == "metadata" ? Section::Metadata
                      : name == "grid"   ? Section::Grid
                      : name == "clues"  ? Section::Clues
                      : name == "notes"  ? Section::Notes
                                         : Section::Other;
            // A second grid heading cannot extend a grid that already has rows: the next non-blank
            // line under it is refused.
            if (heading == Section::Grid && !crossword.rows.empty()) gridEnded = true;
            continue;
        }
        // Every case but Automatic ends in `continue`, which moves on to the next line of the
        // file.
        switch (heading) {
        case Section::Metadata:
            if (!line.empty()) metadata(line);
            continue;
        case Section::Grid:
            if (line.empty()) {
                // Blank lines before the first row are skipped; one after it closes the grid.
                if (!crossword.rows.empty()) gridEnded = true;
            } else if (gridEnded || !looksLikeGridRow(line)) {
                return refused("its grid has a line that is not a grid row (line " + std::to_string(lineNumber) + ")");
            } else {
                crossword.rows.emplace_back(line);
            }
            continue;
        case Section::Clues:
            if (!line.empty()) {
                const auto clue = clueLine(line);
                if (!clue)
                    return refused("its clue on line " + std::to_string(lineNumber) +
                                   " is not written as \"A1. text ~ ANSWER\"");
                clues.push_back(*clue);
            }
            continue;
        case Section::Notes: addNote(line); continue;
        case Section::Other: continue;
        case Section::Automatic: break;
        }
        // No headings: each line's form says where it belongs.
        if (line.empty()) {
            // Only the grid is ended by a blank line; between metadata lines, clues or notes it
            // means nothing.
            if (stage == Stage::Grid) stage = Stage::AfterGrid;
            continue;
        }
        if (stage == Stage::Metadata) {
            if (looksLikeGridRow(line)) {
                // No `continue` here: this line is already the first row and must fall through to
                // the grid step below.
                stage = Stage::Grid;
            } else {
                if (!metadata(line))
                    return refused("its line " + std::to_string(lineNumber) +
                                   " is neither metadata (\"Title: ...\") nor a grid row");
                continue;
            }
        }
        if (stage == Stage::Grid) {
            if (!looksLikeGridRow(line))
                return refused("its grid has a line that is not a grid row (line " + std::to_string(lineNumber) + ")");
            crossword.rows.emplace_back(line);
            continue;
        }
        if (stage == Stage::AfterGrid || stage == Stage::Clues) {
            if (const auto clue = clueLine(line)) {
                clues.push_back(*clue);
                stage = Stage::Clues;
                continue;
            }
            if (stage == Stage::AfterGrid)
                return refused("its line " + std::to_string(lineNumber) +
                               " after the grid is not a clue (\"A1. text ~ ANSWER\")");
            // The first non-clue after at least one clue starts the notes. Later lines all join
            // them, even those shaped like clues.
            stage = Stage::Notes;
        }
        addNote(line);
    }
    // Notes from a metadata line come first, then those collected from the body, with a space
    // between only when both exist.
    crossword.notes = crossword.notes.empty() ? notes : notes.empty() ? crossword.notes : crossword.notes + " " + notes;

    if (crossword.rows.empty()) return refused("it has no grid");
    crossword.height = static_cast<int>(crossword.rows.size());
    crossword.width = static_cast<int>(crossword.rows.front().size());
    // The longest row sets the width, so any shorter row fails the length check below, and the
    // size check sees the true extent.
    for (const std::string& row : crossword.rows)
        crossword.width = std::max(crossword.width, static_cast<int>(row.size()));
    if (const std::string refusal = sizeRefusal(crossword.width, crossword.height); !refusal.empty())
        return refused(refusal);
    for (std::size_t r = 0; r < crossword.rows.size(); ++r) {
        std::string& row = crossword.rows[r];
        if (static_cast<int>(row.size()) != crossword.width) return refused("its grid rows differ in length");
        for (std::size_t c = 0; c < row.size(); ++c) {
            char& square = row[c];
            // Both spellings of a black square become '#' in the stored row, so the entries are
            // computed from one form.
            if (square == '.') square = '#';
            if (square != '#' && (square < 'A' || square > 'Z'))
                return refused("its grid has " + quotedForMessage(std::string_view(&square, 1)) + " at row " +
                               std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                               "; kwirl plays letters A to Z only");
        }
    }

    // Each clue's answer, where it gives one, is what the grid reads there.
    const auto entries = crosswordEntries(crossword.rows);
    std::vector<NumberedClue> numbered;
    for (const ClueLine& clue : clues) {
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const CrosswordEntry& e) {
            return e.number == clue.number && e.across == clue.across;
        });
        // A clue matching no entry is not refused here; it is still handed on to finishCrossword.
        if (clue.hasAnswer && entry != entries.end()) {
            // An across entry steps through columns, a down entry through rows: one of length 3
            // starting at row 2 reads rows 2, 3 and 4 of its column. The comparison is exact, so
            // "cat" does not match CAT.
            std::string reads;
            for (int k = 0; k < entry->length; ++k)
                reads += crossword.rows[static_cast<std::size_t>(entry->row + (clue.across ? 0 : k))]
                                       [static_cast<std::size_t>(entry->column + (clue.across ? k : 0))];
            if (reads != clue.answer)
                return refused("its clue for " + std::to_string(clue.number) + (clue.across ? " Across" : " Down") +
                               " gives the answer " + quotedForMessage(clue.answer) + " where its grid reads " + reads);
        }
        // The answer has served its purpose and is left out; the letters come from the grid.
        numbered.push_back({clue.number, clue.across, clue.text});
    }
    // Must come before the move below, as it works on `crossword` itself; an empty string means it
    // was accepted.
    if (std::string refusal = finishCrossword(crossword, numbered); !refusal.empty()) return refused(refusal);
    CrosswordReading reading;
    reading.crossword = std::move(crossword);
    return reading;
}

}  // namespace kwirl
