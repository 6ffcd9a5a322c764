/*
 * Turns the content of a crossword into an issue the game can play, and gives it a stable key.
 * problemOf checks the content step by step and, once sizes and squares hold, has makeIssueTables
 * derive the tables that the clue counts are then compared with. Both Issue constructors go
 * through that check and keep the tables it made; the public one then compares the content with
 * the built-in issue. The keys are hashed from the content alone: issueKey for the present name,
 * formerIssueKey for the older one.
 */
#include "play/issue.hpp"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "platform/sha256.hpp"
#include "play/builtin_issue.hpp"
#include "play/side_panel.hpp"
#include "render/code_page.hpp"
#include "render/notice.hpp"

namespace kwirl {

// Works in three passes that must keep their order: number the white cells, lay the entries over
// them, then find the move targets. The later passes look cells up in the cellAt that the first
// one fills. `squares` must hold width * height characters and neither side may exceed
// maxGridSize, since nothing here checks the indexes against them.
IssueTables makeIssueTables(int width, int height, std::string_view squares, std::span<const std::uint8_t> marks) {
    IssueTables t{};
    t.width = width;
    t.height = height;
    // One side over 13 is enough to make the board the puzzle itself: 15 by 10 gives 15 columns
    // and 10 rows, with top and left 0.
    if (width > boardSize || height > boardSize) {
        t.boardColumns = width;
        t.boardRows = height;
    }
    // An odd remainder goes below and to the right: a puzzle 6 high has (13 - 6) / 2 = 3 black
    // rows above it and 4 below.
    t.top = (t.boardRows - height) / 2;
    t.left = (t.boardColumns - width) / 2;
    auto at = [](int v) { return static_cast<std::size_t>(v); };
    auto square = [&](int r, int c) { return at((r - 1) * width + (c - 1)); };  // puzzle coordinates, 1-based
    auto white = [&](int r, int c) {
        return r >= 1 && r <= height && c >= 1 && c <= width && squares[square(r, c)] != '#';
    };
    int cell = 0;
    for (int r = 1; r <= height; ++r)
        for (int c = 1; c <= width; ++c)
            if (white(r, c)) {
                // Counting starts at 1 because a 0 in cellAt means black, which is also what the
                // untouched border around the puzzle holds.
                const auto i = at(++cell);
                t.row[i] = static_cast<std::uint8_t>(t.top + r);
                t.column[i] = static_cast<std::uint8_t>(t.left + c);
                t.solution[i] = squares[square(r, c)];
                if (square(r, c) < marks.size()) t.marks[i] = marks[square(r, c)];
                t.cellAt[at(t.top + r)][at(t.left + c)] = static_cast<std::uint16_t>(cell);
            }
    t.cellCount = cell;
    for (const GridEntry& entry : gridEntries(width, height, squares, marks)) {
        const int first = t.cellAt[at(t.top + entry.row + 1)][at(t.left + entry.column + 1)];
        t.number[at(first)] = static_cast<std::uint16_t>(entry.number);
        // Entries arrive in rising number order, so the last one leaves the highest number here.
        t.numberCount = entry.number;
        int& count = entry.across ? t.acrossCount : t.downCount;
        // Index 0 means no entry, so the tables have room for indexes 1 to maxClueCount; this
        // stops the index from running past them.
        if (count == maxClueCount) continue;
        const auto index = at(++count);
        (entry.across ? t.acrossNumbers : t.downNumbers)[index] = static_cast<std::uint16_t>(entry.number);
        (entry.across ? t.acrossFirstCell : t.downFirstCell)[index] = static_cast<std::uint16_t>(first);
        (entry.across ? t.acrossLength : t.downLength)[index] = static_cast<std::uint16_t>(entry.length);
        CellTable& through = entry.across ? t.acrossEntry : t.downEntry;
        for (int k = 0; k < entry.length; ++k) {
            const int r = entry.row + 1 + (entry.across ? 0 : k);
            const int c = entry.column + 1 + (entry.across ? k : 0);
            // Stores the clue index, not the printed number: if the Across numbers are 1, 4 and 5,
            // the cells of the entry numbered 4 hold 2.
            through[t.cellAt[at(t.top + r)][at(t.left + c)]] = static_cast<std::uint16_t>(index);
        }
    }
    // Moves step over black squares and wrap within the puzzle's rows and
    // columns; a bar does not stop them.
    auto target = [&](int from, int dr, int dc) {
        // Back from board to puzzle coordinates, so that wrapping happens at the puzzle's edges
        // and not in the black border.
        int r = t.row[at(from)] - t.top;
        int c = t.column[at(from)] - t.left;
        // The loop must end, because the starting square is white and the walk comes back to it at
        // the latest. A white square alone in its row is therefore its own target to the right and
        // left.
        do {
            r += dr;
            c += dc;
            if (r == 0) r = height;
            if (r == height + 1) r = 1;
            if (c == 0) c = width;
            if (c == width + 1) c = 1;
        } while (!white(r, c));
        return t.cellAt[at(t.top + r)][at(t.left + c)];
    };
    for (int from = 1; from <= t.cellCount; ++from) {
        t.up[at(from)] = target(from, -1, 0);
        t.down[at(from)] = target(from, 1, 0);
        t.right[at(from)] = target(from, 0, 1);
        t.left_[at(from)] = target(from, 0, -1);
    }
    return t;
}

namespace {

// The characters a rebus square's answer may hold: printable ASCII but the
// lower-case letters and the space.
bool rebusChar(char c) { return c > ' ' && c <= '~' && !(c >= 'a' && c <= 'z'); }
constexpr std::size_t longestRebus = 12;

// Expects `squares` to hold only '#', '*' and 'A' to 'Z', which problemOf has checked before.
// Either list may be empty; otherwise its length must match first, because the loop uses one index
// for both the rebus list and the squares.
std::optional<std::string> rebusProblem(const IssueContent& content) {
    const std::size_t squares = content.squares.size();
    if (!content.rebus.empty() && content.rebus.size() != squares)
        return "the rebus list has " + std::to_string(content.rebus.size()) + " squares, not " +
               std::to_string(squares);
    if (!content.marks.empty() && content.marks.size() != squares)
        return "the marks list has " + std::to_string(content.marks.size()) + " squares, not " +
               std::to_string(squares);
    for (std::size_t i = 0; i < content.rebus.size(); ++i) {
        const std::string& answer = content.rebus[i];
        const char square = content.squares[i];
        if (answer.empty()) {
            // problemOf lets '*' through as soon as there is a rebus list; here each '*' must also
            // have an answer of its own.
            if (square == '*') return "a square holds something other than a letter A to Z or a block";
            continue;
        }
        if (square == '#') return "a black square has a rebus";
        if (answer.size() > longestRebus)
            return "a rebus of " + std::to_string(answer.size()) + " characters is longer than " +
                   std::to_string(longestRebus);
        for (char c : answer)
            if (!rebusChar(c)) return "a rebus holds something other than capitals, digits and signs";
        // "HEART" needs 'H' in its square, while "7UP" needs '*' because it does not begin with a
        // letter.
        const char first = answer[0] >= 'A' && answer[0] <= 'Z' ? answer[0] : '*';
        if (square != first) return "a rebus square's letter is not the rebus's first";
    }
    return std::nullopt;
}

}  // namespace

namespace {

// issueProblem's check, leaving the tables it made in `made` when it gets that far.
std::optional<std::string> problemOf(const IssueContent& content, IssueTables& made);

}  // namespace

// The tables are thrown away here; the constructor calls problemOf itself so that it can keep them
// without building them twice.
std::optional<std::string> issueProblem(const IssueContent& content) {
    IssueTables made;
    return problemOf(content, made);
}

std::optional<std::string> gridSizeProblem(int width, int height) {
    // Added (behaviour 100): crosswords of up to 25 by 25 squares play, the squares smaller beyond 13.
    if (width >= 1 && height >= 1 && width <= maxGridSize && height <= maxGridSize) return std::nullopt;
    return "kwirl plays crosswords of up to " + std::to_string(maxGridSize) + "\u00d7" + std::to_string(maxGridSize) +
           " squares; this one is " + std::to_string(width) + "\u00d7" + std::to_string(height);
}

namespace {

// `made` is filled only once the size, the squares and the rebus and marks lists have passed, and
// it may be filled even when a problem with the clues is returned.
std::optional<std::string> problemOf(const IssueContent& content, IssueTables& made) {
    const int w = content.width;
    const int h = content.height;
    // The size must be checked first: it keeps w * h positive and small, so the product and its
    // conversion to std::size_t below are sound.
    if (auto size = gridSizeProblem(w, h)) return size;
    if (content.squares.size() != static_cast<std::size_t>(w * h))
        return "the grid has " + std::to_string(content.squares.size()) + " squares, not " + std::to_string(w * h);
    for (char square : content.squares)
        if (square != '#' && (square != '*' || content.rebus.empty()) && (square < 'A' || square > 'Z'))
            return "a square holds something other than a letter A to Z or a block";
    if (auto problem = rebusProblem(content)) return problem;
    made = makeIssueTables(w, h, content.squares, content.marks);
    const IssueTables& t = made;
    if (t.acrossCount == 0 || t.downCount == 0) return "the grid has no Across or no Down entry";
    if (content.acrossClues.size() != static_cast<std::size_t>(t.acrossCount))
        return "the grid has " + std::to_string(t.acrossCount) + " Across entries but " +
               std::to_string(content.acrossClues.size()) + " Across clues";
    if (content.downClues.size() != static_cast<std::size_t>(t.downCount))
        return "the grid has " + std::to_string(t.downCount) + " Down entries but " +
               std::to_string(content.downClues.size()) + " Down clues";
    for (const auto* clues : {&content.acrossClues, &content.downClues})
        for (const auto& clue : *clues) {
            // The clue is measured after conversion to code page 437, the form the game draws, and
            // not by its UTF-8 bytes.
            const std::string shown = codePage437(clue);
            // One panel line is held back from the clue: text that wraps to panelLineCount lines
            // is refused, and panelLineCount - 1 is the most that passes.
            if (wrapText(shown, panelTextWidth).size() + 1 > panelLineCount)
                return "a clue of " + std::to_string(shown.size()) + " characters is too long to show whole";
        }
    return std::nullopt;
}

}  // namespace

// Moves the content in before checking it, so the tables are made from the copy the issue keeps. A
// problem throws, and no Issue then exists with tables that do not fit its content.
Issue::Issue(IssueContent content, BuiltIn) : content_(std::move(content)) {
    if (auto problem = problemOf(content_, tables_)) throw std::invalid_argument(*problem);
    sixPattern_ = hasBuiltInPattern(tables_);
    // isRebus reads both the content and the tables, so this has to come after problemOf has
    // filled them.
    for (int cell = 1; cell <= tables_.cellCount; ++cell) hasRebus_ = hasRebus_ || isRebus(cell);
}

Issue::Issue(IssueContent content) : Issue(std::move(content), BuiltIn{}) {
    // Only the size, squares and clues are compared below; a differing label, date, title or
    // notice does not stop a crossword from counting as issue 6.
    const IssueContent& six = builtInIssue().content();
    // Added (behaviour 59): issue 6 exported and opened again shows issue 6's title, header and banner.
    issueSix_ = content_.width == six.width && content_.height == six.height && content_.squares == six.squares &&
                content_.acrossClues == six.acrossClues && content_.downClues == six.downClues;
}

// `cell` must be from 1 to cellCount. For a square with the rebus "HEART" the tables hold just
// 'H', so the list is asked first; an empty list or an empty string in it falls back to the single
// letter.
std::string Issue::answer(int cell) const {
    const std::size_t square = tables_.squareOf(cell);
    if (square < content_.rebus.size() && !content_.rebus[square].empty()) return content_.rebus[square];
    return std::string(1, tables_.solution[static_cast<std::size_t>(cell)]);
}

bool Issue::isRebus(int cell) const {
    const std::string whole = answer(cell);
    // Judged by the answer, not by the presence of a list entry: "A" given as a rebus is still an
    // ordinary square, while "1" is a rebus square.
    return whole.size() != 1 || whole[0] < 'A' || whole[0] > 'Z';
}

// An empty key_ means not hashed yet, which works because a finished key has 32 digits. The
// content does not change after construction, so the stored key stays right. The reference lasts
// as long as the Issue.
const std::string& Issue::key() const {
    if (key_.empty()) key_ = issueKey(content_);
    return key_;
}

const IssueContent& Issue::shownTexts() const { return issueSix_ ? builtInIssue().content() : content_; }

const Issue& builtInIssue() {
    // Built at the first call and kept until the program ends, so references to it or to its
    // content may be held.
    static const Issue issue = [] {
        IssueContent content;
        content.width = gridSize;
        content.height = gridSize;
        content.squares.assign(builtInSquares.begin(), builtInSquares.end());
        for (auto clue : acrossClueTexts) content.acrossClues.emplace_back(clue);
        for (auto clue : downClueTexts) content.downClues.emplace_back(clue);
        content.label = builtInLabel;
        content.date = builtInDate;
        content.title = publicationTitle;
        content.notice = noticeLine;
        // The private constructor is needed here: the public one calls builtInIssue, which would
        // enter this initialisation again before it has finished.
        Issue six(std::move(content), Issue::BuiltIn{});
        // Both flags are set by hand because the private constructor makes no comparison with
        // issue 6.
        six.builtIn_ = true;
        six.issueSix_ = true;
        return six;
    }();
    return issue;
}

namespace {
// Each text preceded by its length, so that no two different contents run together into the same bytes.
void addText(std::string& out, std::string_view text) {
    // The length takes four bytes, lowest first: a text of 300 bytes is preceded by 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((text.size() >> shift) & 0xFF);
    out.append(text);
}
}  // namespace

// Progress files are named after this key, so a change to the opening string, the order of the
// fields or their form gives every crossword a new key and leaves its saved progress under the old
// name.
std::string issueKey(const IssueContent& content) {
    // Mended (behaviour 69): the key is SHA-256 of the whole content, rebus squares, marks and a missing solution
    // included; 128 bits of it name the file, so no two crosswords can be made to share one.
    std::string bytes = "kwirl issue 2";
    addText(bytes, std::to_string(content.width) + "x" + std::to_string(content.height));
    addText(bytes, content.squares);
    // The count in front of each list fixes where it ends, so moving the last Across clue to the
    // head of the Down clues changes the key.
    addText(bytes, std::to_string(content.acrossClues.size()));
    for (const auto& clue : content.acrossClues) addText(bytes, clue);
    addText(bytes, std::to_string(content.downClues.size()));
    for (const auto& clue : content.downClues) addText(bytes, clue);
    addText(bytes, content.label);
    addText(bytes, content.date);
    addText(bytes, content.title);
    addText(bytes, content.notice);
    addText(bytes, std::to_string(content.rebus.size()));
    for (const auto& answer : content.rebus) addText(bytes, answer);
    // One byte per square as a single text. An empty list and a list of zeros give different keys,
    // although both draw no marks.
    addText(bytes, std::string(content.marks.begin(), content.marks.end()));
    addText(bytes, content.hasSolution ? "solution" : "no solution");
    return sha256Hex(bytes).substr(0, 32);
}

// The result must stay the same bit for bit, or the older files are no longer found; new fields
// belong in issueKey only.
std::string formerIssueKey(const IssueContent& content) {
    // FNV-1a over the content as the earlier program hashed it (the texts
    // length-prefixed); kept only to find the progress files it named.
    std::uint64_t hash = 14695981039346656037ULL;
    auto addByte = [&](unsigned char byte) {
        // FNV-1a takes the exclusive or before the multiplication. The product wraps at 64 bits,
        // which is well defined for an unsigned type and part of the hash.
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    auto addText = [&](std::string_view text) {
        for (int shift = 0; shift < 32; shift += 8) addByte(static_cast<unsigned char>(text.size() >> shift));
        for (char c : text) addByte(static_cast<unsigned char>(c));
    };
    // One byte each is enough for the width and height, as a playable grid has at most 25 squares
    // a side.
    addByte(static_cast<unsigned char>(content.width));
    addByte(static_cast<unsigned char>(content.height));
    addText(content.squares);
    for (const auto& clue : content.acrossClues) addText(clue);
    // Marks the change from Across to Down, since this key does not include the number of clues in
    // either list.
    addByte(0xFF);
    for (const auto& clue : content.downClues) addText(clue);
    addText(content.label);
    addText(content.date);
    addText(content.title);
    addText(content.notice);
    // What only some crosswords carry counts only where it is there, so that
    // the key of a crossword without it stays as it was.
    if (!content.rebus.empty()) {
        // 0xFE, 0xFD and 0xFC each introduce a different optional part, so that a rebus list, a
        // marks list and a missing solution feed the hash differently.
        addByte(0xFE);
        for (const auto& answer : content.rebus) addText(answer);
    }
    if (!content.marks.empty()) {
        addByte(0xFD);
        for (auto mark : content.marks) addByte(mark);
    }
    if (!content.hasSolution) addByte(0xFC);
    // Sixteen digits and the closing zero; the format pads with leading zeros, so a small hash
    // still gives a name of full length.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

}  // namespace kwirl
