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

// The general tables agree with the built-in grid's own, entry for entry.
static_assert([] {
    for (int cell = 1; cell <= cellCount; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        if (builtInTables.row[i] != cellRow(cell) || builtInTables.column[i] != cellColumn(cell)) return false;
        if (builtInTables.up[i] != moveTables.up[i] || builtInTables.down[i] != moveTables.down[i] ||
            builtInTables.right[i] != moveTables.right[i] || builtInTables.left_[i] != moveTables.left[i])
            return false;
    }
    for (int index = 1; index <= clueCount; ++index)
        if (builtInTables.acrossNumbers[static_cast<std::size_t>(index)] != acrossNumbers(index) ||
            builtInTables.downNumbers[static_cast<std::size_t>(index)] != downNumbers(index))
            return false;
    return builtInTables.cellCount == cellCount && builtInTables.acrossCount == clueCount &&
           builtInTables.downCount == clueCount && builtInTables.numberCount == 50;
}());

std::optional<std::string> issueProblem(const IssueContent& content) {
    const int w = content.width;
    const int h = content.height;
    if (w < 1 || h < 1 || w > boardSize || h > boardSize) {
        return "kwirl plays crosswords of up to 13\u00d713 squares; this one is " + std::to_string(w) + "\u00d7" +
               std::to_string(h);
    }
    if (content.squares.size() != static_cast<std::size_t>(w * h))
        return "the grid has " + std::to_string(content.squares.size()) + " squares, not " + std::to_string(w * h);
    for (char square : content.squares)
        if (square != '#' && (square < 'A' || square > 'Z'))
            return "a square holds something other than a letter A to Z or a block";
    const IssueTables t = makeIssueTables(w, h, content.squares);
    if (t.acrossCount == 0 || t.downCount == 0) return "the grid has no Across or no Down entry";
    if (t.numberCount > maxClueNumber)
        return "kwirl shows clue numbers up to 99; this grid has " + std::to_string(t.numberCount);
    if (content.acrossClues.size() != static_cast<std::size_t>(t.acrossCount))
        return "the grid has " + std::to_string(t.acrossCount) + " Across entries but " +
               std::to_string(content.acrossClues.size()) + " Across clues";
    if (content.downClues.size() != static_cast<std::size_t>(t.downCount))
        return "the grid has " + std::to_string(t.downCount) + " Down entries but " +
               std::to_string(content.downClues.size()) + " Down clues";
    for (const auto* clues : {&content.acrossClues, &content.downClues})
        for (const auto& clue : *clues) {
            const std::string shown = codePage437(clue);
            if (wrapText(shown, panelTextWidth).size() + 1 > panelLineCount)
                return "a clue of " + std::to_string(shown.size()) + " characters is too long to show whole";
        }
    return std::nullopt;
}

namespace {
IssueContent checked(IssueContent content) {
    if (auto problem = issueProblem(content)) throw std::invalid_argument(*problem);
    return content;
}
}  // namespace

Issue::Issue(IssueContent content) : content_(checked(std::move(content))) {
    tables_ = makeIssueTables(content_.width, content_.height, content_.squares);
    sixPattern_ = hasBuiltInPattern(tables_);
    for (int row = 1; row <= boardSize; ++row)
        solutionRows_[static_cast<std::size_t>(row - 1)] = solutionRowText(tables_, row);
    const IssueContent& six = builtInIssue().content();
    // Added (behaviour 59): issue 6 exported and opened again shows issue 6's title, header and banner.
    issueSix_ = content_.width == six.width && content_.height == six.height && content_.squares == six.squares &&
                content_.acrossClues == six.acrossClues && content_.downClues == six.downClues;
}

Issue::Issue(IssueContent content, const IssueTables& tables)
    : content_(std::move(content)), tables_(tables), builtIn_(true), issueSix_(true), sixPattern_(true) {
    for (int row = 1; row <= boardSize; ++row)
        solutionRows_[static_cast<std::size_t>(row - 1)] = solutionRowTexts[static_cast<std::size_t>(row - 1)];
}

const IssueContent& Issue::shownTexts() const { return issueSix_ ? builtInIssue().content() : content_; }

const Issue& builtInIssue() {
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
        return Issue(std::move(content), builtInTables);
    }();
    return issue;
}

namespace {
// Each text preceded by its length, so that no two different contents run together into the same bytes.
void addText(std::string& out, std::string_view text) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((text.size() >> shift) & 0xFF);
    out.append(text);
}
}  // namespace

std::string issueKey(const IssueContent& content) {
    // Mended (behaviour 69): the key is SHA-256 of the whole content, rebus squares, marks and a missing solution
    // included; 128 bits of it name the file, so no two crosswords can be made to share one.
    std::string bytes = "kwirl issue 2";
    addText(bytes, std::to_string(content.width) + "x" + std::to_string(content.height));
    addText(bytes, content.squares);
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
    addText(bytes, std::string(content.marks.begin(), content.marks.end()));
    addText(bytes, content.hasSolution ? "solution" : "no solution");
    return sha256Hex(bytes).substr(0, 32);
}

std::string formerIssueKey(const IssueContent& content) {
    // FNV-1a over the content as the earlier program hashed it (the texts
    // length-prefixed); kept only to find the progress files it named.
    std::uint64_t hash = 14695981039346656037ULL;
    auto addByte = [&](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    auto addText = [&](std::string_view text) {
        for (int shift = 0; shift < 32; shift += 8) addByte(static_cast<unsigned char>(text.size() >> shift));
        for (char c : text) addByte(static_cast<unsigned char>(c));
    };
    addByte(static_cast<unsigned char>(content.width));
    addByte(static_cast<unsigned char>(content.height));
    addText(content.squares);
    for (const auto& clue : content.acrossClues) addText(clue);
    addByte(0xFF);
    for (const auto& clue : content.downClues) addText(clue);
    addText(content.label);
    addText(content.date);
    addText(content.title);
    addText(content.notice);
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

}  // namespace kwirl
