// The plain-text .xd format that constructors write by hand: metadata lines
// ("Title: ...", "Rebus: 1=HEART 2=STAR", "Special: circle"), the grid (one
// line a row, one character a square: '#' or '.' a block, a capital its
// letter, a small letter a special square, a digit, sign or other character
// a rebus key), the clues ("A1. Clue text ~ ANSWER", with hint and metadata
// lines such as "A1 ^Hint: ..." under them), then notes. Sections follow
// one another after blank lines, or under "## Metadata", "## Grid",
// "## Clues" and "## Notes" headings. Lines may end in CRLF.
#include <algorithm>
#include <cctype>
#include <map>

#include "formats/crossword_reader.hpp"
#include "formats/text_encoding.hpp"
#include "play/grid_entries.hpp"

namespace kwirl {

namespace {

// Strips spaces and tabs only, and returns a view into the same text, so the caller's bytes must
// outlive the result.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The characters of a line of UTF-8, each as its bytes.
std::vector<std::string> characters(std::string_view line) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < line.size();) {
        const auto lead = static_cast<unsigned char>(line[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.emplace_back(line.substr(at, length));
        at += length;
    }
    return out;
}

// A grid row: squares only, no blanks, and not a "key: value" line.
bool looksLikeGridRow(std::string_view line) {
    return !line.empty() && line.find_first_of(" \t") == std::string_view::npos &&
           line.find(':') == std::string_view::npos;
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

// A line under a clue that gives its hint or other metadata: "A1 ^Hint: ...".
bool clueMetadataLine(std::string_view line) {
    if (line.size() < 3 || (line[0] != 'A' && line[0] != 'D')) return false;
    std::size_t at = 1;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
    if (at == 1) return false;
    while (at < line.size() && line[at] == ' ') ++at;
    return at < line.size() && line[at] == '^';
}

}  // namespace

FileReading readXd(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (!isUtf8(bytes)) return refusedReading("it is not an .xd file (it is not UTF-8 text)");

    enum class Section { Automatic, Metadata, Grid, Clues, Notes, Other };
    Section heading = Section::Automatic;
    // Without headings: metadata, then the grid, then the clues, then notes.
    enum class Stage { Metadata, Grid, AfterGrid, Clues, Notes };
    Stage stage = Stage::Metadata;

    CrosswordFile crossword;
    std::vector<std::vector<std::string>> rows;
    std::vector<ClueLine> clues;
    std::map<std::string, std::string> rebusKeys;
    std::string special;
    std::string notes;
    bool gridEnded = false;
    bool hints = false;
    std::size_t lineNumber = 0;
    // The first line whose form is wrong: said only once the grid's size is
    // known to be one kwirl plays, so that a large file is refused for its size.
    std::string formFault;
    const auto fault = [&](std::string why) {
        if (formFault.empty()) formFault = std::move(why);
    };

    const auto metadata = [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return false;
        const std::string key = asciiLowercase(trimmed(line.substr(0, colon)));
        const std::string value(trimmed(line.substr(colon + 1)));
        if (key == "title") {
            crossword.title = value;
        } else if (key == "author") {
            crossword.author = value;
        } else if (key == "copyright") {
            crossword.copyright = value;
        } else if (key == "date") {
            crossword.date = value;
        } else if (key == "notes" || key == "description") {
            crossword.notes = value;
        } else if (key == "special") {
            special = asciiLowercase(value);
        } else if (key == "rebus") {
            // Added (behaviour 78): Rebus: keys of digits, signs or any character ("1=HEART ❶=TEN").
            std::string list = value;
            std::replace(list.begin(), list.end(), ',', ' ');
            std::size_t at = 0;
            while (at < list.size()) {
                const std::size_t end = std::min(list.find(' ', at), list.size());
                const std::string_view pair = std::string_view(list).substr(at, end - at);
                at = end + 1;
                if (pair.empty()) continue;
                const auto keyCharacters = characters(pair);
                const std::size_t equals = keyCharacters.empty() ? 0 : keyCharacters.front().size();
                if (equals >= pair.size() || pair[equals] != '=' || equals + 1 >= pair.size()) {
                    fault("its Rebus line has " + excerpt(pair) + ", not a key and its answer (\"1=HEART\")");
                    continue;
                }
                std::string answer(pair.substr(equals + 1));
                for (char& c : answer)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                rebusKeys[std::string(pair.substr(0, equals))] = answer;
            }
        }
        return true;
    };
    const auto addNote = [&](std::string_view line) {
        if (line.empty()) return;
        if (!notes.empty()) notes += ' ';
        notes += line;
    };
    const auto clue = [&](std::string_view line) {
        if (const auto read = clueLine(line)) {
            clues.push_back(*read);
            return true;
        }
        // Added (behaviour 82): hint and metadata lines under a clue ("A1 ^Hint: ...") are read and passed over.
        if (clueMetadataLine(line)) {
            hints = true;
            return true;
        }
        return false;
    };

    std::size_t at = 0;
    while (at <= bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trimmed(line);
        const std::string where = " (line " + std::to_string(lineNumber) + ")";

        if (line.substr(0, 3) == "## ") {
            const std::string name = asciiLowercase(trimmed(line.substr(3)));
            heading = name == "metadata" ? Section::Metadata
                      : name == "grid"   ? Section::Grid
                      : name == "clues"  ? Section::Clues
                      : name == "notes"  ? Section::Notes
                                         : Section::Other;
            if (heading == Section::Grid && !rows.empty()) gridEnded = true;
            continue;
        }
        switch (heading) {
        case Section::Metadata:
            if (!line.empty()) metadata(line);
            continue;
        case Section::Grid:
            if (line.empty()) {
                if (!rows.empty()) gridEnded = true;
            } else if (gridEnded || !looksLikeGridRow(line)) {
                fault("its grid has a line that is not a grid row" + where);
            } else {
                rows.push_back(characters(line));
            }
            continue;
        case Section::Clues:
            if (!line.empty() && !clue(line))
                fault("its clue on line " + std::to_string(lineNumber) + " is not written as \"A1. text ~ ANSWER\"");
            continue;
        case Section::Notes: addNote(line); continue;
        case Section::Other: continue;
        case Section::Automatic: break;
        }
        // No headings: each line's form says where it belongs.
        if (line.empty()) {
            if (stage == Stage::Grid) stage = Stage::AfterGrid;
            continue;
        }
        if (stage == Stage::Metadata) {
            if (looksLikeGridRow(line)) {
                stage = Stage::Grid;
            } else {
                if (!metadata(line))
                    fault("its line " + std::to_string(lineNumber) +
                          " is neither metadata (\"Title: ...\") nor a grid row");
                continue;
            }
        }
        if (stage == Stage::Grid) {
            if (!looksLikeGridRow(line))
                fault("its grid has a line that is not a grid row" + where);
            else
                rows.push_back(characters(line));
            continue;
        }
        if (stage == Stage::AfterGrid || stage == Stage::Clues) {
            if (clue(line)) {
                stage = Stage::Clues;
                continue;
            }
            if (stage == Stage::AfterGrid) {
                fault("its line " + std::to_string(lineNumber) +
                      " after the grid is not a clue (\"A1. text ~ ANSWER\")");
                continue;
            }
            stage = Stage::Notes;
        }
        addNote(line);
    }
    crossword.notes = crossword.notes.empty() ? notes : notes.empty() ? crossword.notes : crossword.notes + " " + notes;

    // Mended (behaviour 82): the grid's size is checked before the form of the file's lines.
    if (rows.empty()) return refusedReading(formFault.empty() ? "it has no grid" : formFault);
    crossword.height = static_cast<int>(rows.size());
    crossword.width = 0;
    for (const auto& row : rows) crossword.width = std::max(crossword.width, static_cast<int>(row.size()));
    if (const std::string refusal = sizeRefusal(crossword.width, crossword.height); !refusal.empty())
        return refusedReading(refusal);
    if (!formFault.empty()) return refusedReading(formFault);

    // The squares: a block, a letter, a small letter (special: circled or
    // shaded, as the Special line says), or a rebus key.
    const auto w = static_cast<std::size_t>(crossword.width);
    const std::uint8_t specialMark = special == "shaded" || special == "shade" ? markShade : markCircle;
    crossword.squares.assign(w * rows.size(), '#');
    std::vector<std::string> rebus(w * rows.size());
    std::vector<std::uint8_t> marks(w * rows.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != w) return refusedReading("its grid rows differ in length");
        for (std::size_t c = 0; c < w; ++c) {
            const std::string& square = rows[r][c];
            const std::size_t i = r * w + c;
            const auto key = rebusKeys.find(square);
            const bool small = square.size() == 1 && square[0] >= 'a' && square[0] <= 'z';
            // Added (behaviour 79): small letters are special squares, circled or (Special: shaded) shaded.
            if (small) marks[i] = specialMark;
            if (key != rebusKeys.end()) {
                rebus[i] = key->second;
                crossword.squares[i] = '*';
            } else if (square == "#" || square == "." || square == "_") {
                crossword.squares[i] = '#';
            } else if (square.size() == 1 && ((square[0] >= 'A' && square[0] <= 'Z') || small)) {
                crossword.squares[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(square[0])));
            } else {
                // A digit or sign with no key in the Rebus line is its own answer.
                rebus[i] = square;
                crossword.squares[i] = '*';
            }
        }
    }
    if (std::any_of(rebus.begin(), rebus.end(), [](const std::string& a) { return !a.empty(); }))
        crossword.rebus = std::move(rebus);
    if (std::any_of(marks.begin(), marks.end(), [](std::uint8_t m) { return m != 0; }))
        crossword.marks = std::move(marks);

    // Each clue's answer, where it gives one, is what the grid reads there.
    const auto entries = gridEntries(crossword.width, crossword.height, crossword.squares);
    for (const ClueLine& line : clues) {
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const GridEntry& e) {
            return e.number == line.number && e.across == line.across;
        });
        if (line.hasAnswer && entry != entries.end()) {
            std::string reads;
            for (int k = 0; k < entry->length; ++k) {
                const std::size_t i = static_cast<std::size_t>(entry->row + (line.across ? 0 : k)) * w +
                                      static_cast<std::size_t>(entry->column + (line.across ? k : 0));
                reads += crossword.rebus.empty() || crossword.rebus[i].empty() ? std::string(1, crossword.squares[i])
                                                                               : crossword.rebus[i];
            }
            std::string answer = line.answer;
            for (char& c : answer)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (reads != answer)
                return refusedReading("its clue for " + std::to_string(line.number) +
                                      (line.across ? " Across" : " Down") + " gives the answer " +
                                      excerpt(line.answer) + " where its grid reads " + excerpt(reads));
        }
        crossword.clues.push_back({line.across, std::to_string(line.number), line.text, {}, {}});
    }
    FileReading reading;
    if (hints) reading.ignored.emplace_back("its hints");
    reading.file = std::move(crossword);
    return reading;
}

}  // namespace kwirl
