// The conversion every reader shares: a CrosswordFile's clues placed on the
// grid's one numbering (play/grid_entries.hpp) and the issue it makes. The
// readers read; the game's issueProblem is the check of what it plays.
#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "formats/crossword_reader.hpp"
#include "formats/text_encoding.hpp"
#include "play/grid_entries.hpp"

namespace kwirl {

namespace {

std::string clueName(int number, bool across) { return std::to_string(number) + (across ? " Across" : " Down"); }

// The number a label begins with ("2-3": 2), or nothing.
std::optional<int> leadingNumber(std::string_view label) {
    std::size_t digits = 0;
    while (digits < label.size() && digits < 6 && std::isdigit(static_cast<unsigned char>(label[digits]))) ++digits;
    if (digits == 0) return std::nullopt;
    return std::stoi(std::string(label.substr(0, digits)));
}

std::vector<std::pair<int, int>> cellsOf(const GridEntry& entry) {
    std::vector<std::pair<int, int>> cells;
    for (int k = 0; k < entry.length; ++k)
        cells.emplace_back(entry.row + (entry.across ? 0 : k), entry.column + (entry.across ? k : 0));
    return cells;
}

// A clue's text as the game shows it, with the word lengths the file gives
// beside it, unless the text already ends with them.
std::string shownClue(const FileClue& clue) {
    std::string text = readerText(clue.text);
    if (!clue.enumeration.empty()) {
        const std::string lengths = "(" + clue.enumeration + ")";
        const bool written =
            text.size() >= lengths.size() && text.compare(text.size() - lengths.size(), lengths.size(), lengths) == 0;
        // Added (behaviour 81): a cryptic clue's word lengths are shown after it, "(4,2,5)".
        if (!written) text += (text.empty() ? "" : " ") + lengths;
    }
    return text;
}

}  // namespace

std::string sizeRefusal(int width, int height) {
    if (width < 1 || height < 1)
        return "its grid is " + std::to_string(width) + "\u00d7" + std::to_string(height) + " squares";
    return gridSizeProblem(width, height).value_or("");
}

FileReading refusedReading(std::string why) {
    FileReading reading;
    reading.refusal = std::move(why);
    return reading;
}

std::string squareName(int row, int column) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

CrosswordReading crosswordIssue(FileReading reading, std::string_view fallbackLabel) {
    CrosswordReading out;
    out.ignored = std::move(reading.ignored);
    if (!reading.file) {
        out.refusal = std::move(reading.refusal);
        return out;
    }
    CrosswordFile& file = *reading.file;
    const auto refused = [&](std::string why) {
        out.issue.reset();
        out.refusal = std::move(why);
        return out;
    };
    const auto squares = static_cast<std::size_t>(file.width) * static_cast<std::size_t>(file.height);
    if (const std::string size = sizeRefusal(file.width, file.height); !size.empty()) return refused(size);
    if (file.squares.size() != squares || (!file.rebus.empty() && file.rebus.size() != squares) ||
        (!file.marks.empty() && file.marks.size() != squares))
        return refused("its grid is not whole");

    const auto entries = gridEntries(file.width, file.height, file.squares, file.marks);
    const bool barred = std::any_of(file.marks.begin(), file.marks.end(),
                                    [](std::uint8_t m) { return (m & (barRight | barBelow)) != 0; });

    // Each clue to its entry: by the squares it gives, else by its number,
    // else by its place in its direction's list.
    std::map<std::size_t, std::string> clueOf;  // entry index to clue text
    // The squares of clues that run on past their entry, to the entry they belong to.
    std::map<std::pair<int, int>, std::string> linkedSquares;
    std::size_t acrossPlace = 0;
    std::size_t downPlace = 0;
    for (const FileClue& clue : file.clues) {
        std::size_t& place = clue.across ? acrossPlace : downPlace;
        std::optional<std::size_t> entry;
        const auto find = [&](auto&& matches) {
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (matches(entries[i])) return std::optional<std::size_t>(i);
            return std::optional<std::size_t>();
        };
        const std::optional<int> number = leadingNumber(clue.label);
        std::string name = number ? clueName(*number, clue.across) : (clue.across ? "an Across clue" : "a Down clue");
        if (!clue.cells.empty()) {
            // Added (behaviour 83): a clue that gives its squares is placed by them, whatever its label says.
            entry = find([&](const GridEntry& e) {
                return e.row == clue.cells.front().first && e.column == clue.cells.front().second &&
                       e.across == clue.across;
            });
            if (!entry)
                entry = find([&](const GridEntry& e) {
                    return e.row == clue.cells.front().first && e.column == clue.cells.front().second;
                });
            if (!entry)
                return refused("its clue " + excerpt(clue.label) + " gives squares from " +
                               squareName(clue.cells.front().first, clue.cells.front().second) +
                               ", where no entry of its grid begins");
            const auto own = cellsOf(entries[*entry]);
            name = clueName(entries[*entry].number, entries[*entry].across);
            for (const auto& square : clue.cells)
                if (std::find(own.begin(), own.end(), square) == own.end()) linkedSquares.emplace(square, name);
        } else if (number && clue.label.find_first_not_of("0123456789") == std::string::npos) {
            entry = find([&](const GridEntry& e) { return e.number == *number && e.across == clue.across; });
        } else if (number) {
            // A label such as "2-3" or "2/3 Down" names the entry it begins at.
            entry = find([&](const GridEntry& e) { return e.number == *number && e.across == clue.across; });
        } else {
            std::size_t seen = 0;
            entry = find([&](const GridEntry& e) { return e.across == clue.across && seen++ == place; });
            if (!entry)
                return refused(std::string("it has more ") + (clue.across ? "Across" : "Down") +
                               " clues than its grid has entries");
        }
        ++place;
        if (!entry) {
            // Mended (behaviour 85): a barred grid is not said to lack the number of a clue that its bars place.
            if (barred) return refused("its clue for " + name + " is not an entry of its grid as its bars divide it");
            return refused("it has a clue for " + name + ", which its grid does not number");
        }
        if (!clueOf.emplace(*entry, shownClue(clue)).second)
            return refused("it has two clues for " + clueName(entries[*entry].number, entries[*entry].across));
    }

    IssueContent issue;
    issue.width = file.width;
    issue.height = file.height;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const GridEntry& entry = entries[i];
        auto clue = clueOf.find(i);
        std::string text;
        if (clue != clueOf.end()) {
            text = clue->second;
        } else {
            // An entry that a linked clue's squares run into, and that the file
            // gives no clue of its own, sends the player to that clue.
            const auto own = cellsOf(entry);
            const auto linked = std::find_if(own.begin(), own.end(),
                                             [&](const auto& square) { return linkedSquares.count(square) != 0; });
            if (linked == own.end()) return refused("it has no clue for " + clueName(entry.number, entry.across));
            text = "See " + linkedSquares[*linked];
        }
        (entry.across ? issue.acrossClues : issue.downClues).push_back(std::move(text));
    }

    // The squares: a letter, or a rebus square's answer.
    issue.squares = file.squares;
    bool anyRebus = false;
    if (file.hasSolution) {
        if (!file.rebus.empty()) issue.rebus.assign(squares, std::string());
        for (std::size_t at = 0; at < squares; ++at) {
            const char square = file.squares[at];
            if (square == '#') continue;
            const std::string& answer = file.rebus.empty() ? std::string() : file.rebus[at];
            if (!answer.empty()) {
                for (const char c : answer)
                    if (c < '!' || c > '~' || (c >= 'a' && c <= 'z'))
                        return refused(
                            "its solution has " + excerpt(answer) + " at " +
                            squareName(static_cast<int>(at) / file.width, static_cast<int>(at) % file.width) +
                            "; kwirl plays letters A to Z, digits and signs");
                issue.rebus[at] = answer;
                anyRebus = true;
                issue.squares[at] = answer[0] >= 'A' && answer[0] <= 'Z' ? answer[0] : '*';
            } else if (square < 'A' || square > 'Z') {
                return refused("its solution has " + excerpt(std::string(1, square)) + " at " +
                               squareName(static_cast<int>(at) / file.width, static_cast<int>(at) % file.width) +
                               "; kwirl plays letters A to Z, digits and signs");
            }
        }
    } else {
        // Added (behaviour 80): a crossword that came without its solution plays; it judges no letter.
        for (char& square : issue.squares)
            if (square != '#') square = 'A';
        issue.hasSolution = false;
    }
    if (!anyRebus) issue.rebus.clear();
    if (std::any_of(file.marks.begin(), file.marks.end(), [](std::uint8_t m) { return m != 0; }))
        issue.marks = file.marks;

    issue.label = readerText(file.title.empty() ? fallbackLabel : file.title);
    issue.date = readerText(file.date.empty() ? file.copyright : file.date);
    const std::string& notice = file.author.empty() ? file.copyright : file.author;
    if (readerText(notice) != issue.date) issue.notice = readerText(notice);
    out.issue = std::move(issue);
    return out;
}

}  // namespace kwirl
