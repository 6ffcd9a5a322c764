#include "formats/puz.hpp"

#include <array>

#include "play/puzzle.hpp"
#include "play/puzzle_content.hpp"
#include "render/notice.hpp"

namespace kwirl {

namespace {

// The title screen's title line.
constexpr std::string_view titleText = "VELTROSIA Crossword";

// The program's texts are code page 437 bytes; below 128 that is ASCII and
// the same as Latin-1, so they go into the file unchanged.
constexpr bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 128) return false;
    return true;
}
constexpr bool allAscii(const std::array<std::string_view, clueCount>& texts) {
    for (const auto text : texts)
        if (!isAscii(text)) return false;
    return true;
}
static_assert(isAscii(titleText) && isAscii(authorName) && isAscii(noticeLine));
static_assert(allAscii(acrossClueTexts) && allAscii(downClueTexts));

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
std::array<std::string_view, 2 * clueCount> cluesInFileOrder() {
    std::array<std::string_view, 2 * clueCount> clues{};
    std::size_t next = 0;
    int across = 1;
    int down = 1;
    while (across <= clueCount || down <= clueCount) {
        if (down > clueCount || (across <= clueCount && acrossNumbers(across) <= downNumbers(down)))
            clues[next++] = acrossClueTexts[static_cast<std::size_t>(across++ - 1)];
        else
            clues[next++] = downClueTexts[static_cast<std::size_t>(down++ - 1)];
    }
    return clues;
}

// The checksum of the strings: title, author and copyright with their NUL
// when not empty, each clue without it; the notes are empty and add nothing.
std::uint16_t textChecksum(const std::array<std::string_view, 2 * clueCount>& clues, std::uint16_t sum) {
    for (const std::string_view field : {titleText, authorName, noticeLine})
        if (!field.empty()) sum = puzChecksum(std::string(field) + '\0', sum);
    for (const std::string_view clue : clues) sum = puzChecksum(clue, sum);
    return sum;
}

}  // namespace

std::uint16_t puzChecksum(std::string_view bytes, std::uint16_t sum) {
    for (const char c : bytes) {
        sum = static_cast<std::uint16_t>((sum >> 1) | ((sum & 1) << 15));
        sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(c));
    }
    return sum;
}

std::string issueAsPuz(const std::optional<SavedProgress>& saved) {
    std::string solution;
    std::string fill;
    for (int r = 1; r <= gridSize; ++r)
        for (int c = 1; c <= gridSize; ++c) {
            const int cell = cellAt(r, c);
            const char answer = solutionLetter(r, c);
            solution += cell == 0 ? '.' : answer;
            const char letter = cell != 0 && saved ? saved->letters[static_cast<std::size_t>(cell)] : '\0';
            fill += cell == 0 ? '.' : letter == '\0' ? '-' : letter;
        }
    const auto clues = cluesInFileOrder();

    std::string bytes(headerSize, '\0');
    bytes.replace(0x02, 12, std::string_view("ACROSS&DOWN\0", 12));
    bytes.replace(0x18, 4, std::string_view("1.3\0", 4));
    bytes[0x2C] = static_cast<char>(gridSize);
    bytes[0x2D] = static_cast<char>(gridSize);
    putShort(bytes, 0x2E, static_cast<std::uint16_t>(clues.size()));
    putShort(bytes, 0x30, 0x0001);  // an ordinary puzzle
    putShort(bytes, 0x32, 0x0000);  // not scrambled

    const std::uint16_t cib = puzChecksum(std::string_view(bytes).substr(cibOffset, cibSize));
    const std::uint16_t solutionSum = puzChecksum(solution);
    const std::uint16_t fillSum = puzChecksum(fill);
    const std::uint16_t textSum = textChecksum(clues, 0);
    putShort(bytes, 0x0E, cib);
    putShort(bytes, 0x00, textChecksum(clues, puzChecksum(fill, puzChecksum(solution, cib))));
    // The four checksums masked with "ICHEATED": low bytes at 0x10, high bytes at 0x14.
    constexpr std::string_view mask = "ICHEATED";
    const std::array<std::uint16_t, 4> masked = {cib, solutionSum, fillSum, textSum};
    for (std::size_t i = 0; i < masked.size(); ++i) {
        bytes[0x10 + i] = static_cast<char>(mask[i] ^ (masked[i] & 0xFF));
        bytes[0x14 + i] = static_cast<char>(mask[4 + i] ^ (masked[i] >> 8));
    }

    bytes += solution;
    bytes += fill;
    for (const std::string_view text : {titleText, authorName, noticeLine}) (bytes += text) += '\0';
    for (const std::string_view clue : clues) (bytes += clue) += '\0';
    bytes += '\0';  // the notes, empty
    return bytes;
}

int exportPuz(const std::string& file, const std::filesystem::path& workingDirectory, std::ostream& standardOutput,
              std::ostream& errors, const std::optional<std::filesystem::path>& userFolder) {
    std::optional<SavedProgress> saved;
    if (!progressForExport(workingDirectory, userFolder, errors, saved)) return 1;
    return writeExport(file, issueAsPuz(saved), standardOutput, errors);
}

}  // namespace kwirl
