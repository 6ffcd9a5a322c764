#include "formats/puz.hpp"

#include <array>
#include <vector>

#include "formats/text_encoding.hpp"
#include "play/puzzle.hpp"
#include "render/notice.hpp"

namespace kwirl {

namespace {

// Issue 6's title line, as its title screen shows it.
constexpr std::string_view titleText = "VELTROSIA Crossword";

constexpr std::size_t headerSize = 0x34;
// Width, height, clue count, puzzle type and scrambled tag: the bytes the
// CIB checksum covers.
constexpr std::size_t cibOffset = 0x2C;
constexpr std::size_t cibSize = 8;

void putShort(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// The clue texts in file order: by clue number, Across before Down when a
// number begins both.
std::vector<std::string> cluesInFileOrder(const Issue& issue) {
    const IssueTables& t = issue.tables();
    const IssueContent& content = issue.content();
    std::vector<std::string> clues;
    int across = 1;
    int down = 1;
    while (across <= t.acrossCount || down <= t.downCount) {
        const auto a = static_cast<std::size_t>(across);
        const auto d = static_cast<std::size_t>(down);
        if (down > t.downCount || (across <= t.acrossCount && t.acrossNumbers[a] <= t.downNumbers[d]))
            clues.push_back(windows1252FromUtf8(content.acrossClues[static_cast<std::size_t>(across++ - 1)]));
        else
            clues.push_back(windows1252FromUtf8(content.downClues[static_cast<std::size_t>(down++ - 1)]));
    }
    return clues;
}

// The title, author and copyright strings: issue 6's own, or an opened
// crossword's label, notice and date as the game shows them.
std::array<std::string, 3> headerStrings(const Issue& issue) {
    if (issue.builtIn()) return {std::string(titleText), std::string(authorName), std::string(noticeLine)};
    const IssueContent& content = issue.content();
    return {windows1252FromUtf8(content.label), windows1252FromUtf8(content.notice), windows1252FromUtf8(content.date)};
}

// The checksum of the strings: title, author and copyright with their NUL
// when not empty, each clue without it; the notes are empty and add nothing.
std::uint16_t textChecksum(const std::array<std::string, 3>& header, const std::vector<std::string>& clues,
                           std::uint16_t sum) {
    for (const std::string& field : header)
        if (!field.empty()) sum = puzChecksum(field + '\0', sum);
    for (const std::string& clue : clues) sum = puzChecksum(clue, sum);
    return sum;
}

}  // namespace

std::string issueAsPuz(const std::optional<SavedProgress>& saved, const Issue& issue) {
    const IssueContent& content = issue.content();
    std::string solution;
    std::string fill;
    for (int r = 1; r <= content.height; ++r)
        for (int c = 1; c <= content.width; ++c) {
            const int cell = puzzleCellAt(issue, r, c);
            const char answer = solutionLetter(r, c, issue);
            solution += cell == 0 ? '.' : answer;
            const char letter = cell != 0 && saved ? saved->letters[static_cast<std::size_t>(cell)] : '\0';
            fill += cell == 0 ? '.' : letter == '\0' ? '-' : letter;
        }
    const auto clues = cluesInFileOrder(issue);
    const auto header = headerStrings(issue);

    std::string bytes(headerSize, '\0');
    bytes.replace(0x02, 12, std::string_view("ACROSS&DOWN\0", 12));
    bytes.replace(0x18, 4, std::string_view("1.3\0", 4));
    bytes[0x2C] = static_cast<char>(content.width);
    bytes[0x2D] = static_cast<char>(content.height);
    putShort(bytes, 0x2E, static_cast<std::uint16_t>(clues.size()));
    putShort(bytes, 0x30, 0x0001);  // an ordinary puzzle
    putShort(bytes, 0x32, 0x0000);  // not scrambled

    const std::uint16_t cib = puzChecksum(std::string_view(bytes).substr(cibOffset, cibSize));
    const std::uint16_t solutionSum = puzChecksum(solution);
    const std::uint16_t fillSum = puzChecksum(fill);
    const std::uint16_t textSum = textChecksum(header, clues, 0);
    putShort(bytes, 0x0E, cib);
    putShort(bytes, 0x00, textChecksum(header, clues, puzChecksum(fill, puzChecksum(solution, cib))));
    // The four checksums masked with "ICHEATED": low bytes at 0x10, high bytes at 0x14.
    constexpr std::string_view mask = "ICHEATED";
    const std::array<std::uint16_t, 4> masked = {cib, solutionSum, fillSum, textSum};
    for (std::size_t i = 0; i < masked.size(); ++i) {
        bytes[0x10 + i] = static_cast<char>(mask[i] ^ (masked[i] & 0xFF));
        bytes[0x14 + i] = static_cast<char>(mask[4 + i] ^ (masked[i] >> 8));
    }

    bytes += solution;
    bytes += fill;
    for (const std::string& text : header) (bytes += text) += '\0';
    for (const std::string& clue : clues) (bytes += clue) += '\0';
    bytes += '\0';  // the notes, empty
    return bytes;
}

int exportPuz(const std::string& file, const std::filesystem::path& workingDirectory, std::ostream& standardOutput,
              std::ostream& errors, const std::optional<std::filesystem::path>& userFolder, const Issue& issue) {
    std::optional<SavedProgress> saved;
    if (!progressForExport(workingDirectory, userFolder, errors, saved, issue)) return 1;
    return writeExport(file, issueAsPuz(saved, issue), standardOutput, errors);
}

}  // namespace kwirl
