// Across Lite .puz files, versions 1.2 to 2.0: a 0x34-byte header with
// checksums, the solution and the player's fill (one byte a square, '.' a
// black square), then NUL-terminated strings (title, author, copyright, the
// clues in the order of the grid's numbering, the notes) and, after them,
// optional extra sections (rebus tables, circles, a timer).
#include <algorithm>
#include <cstdint>

#include "formats/crossword_reader.hpp"
#include "frontend/messages.hpp"

namespace kwirl {

namespace {

constexpr std::string_view magic{"ACROSS&DOWN\0", 12};
constexpr std::size_t headerSize = 0x34;

// The format's checksum: for each byte, the 16-bit sum turned right by one
// bit, then the byte added.
std::uint16_t puzChecksum(std::string_view bytes, std::uint16_t sum = 0) {
    for (const char c : bytes) {
        sum = static_cast<std::uint16_t>((sum >> 1) | ((sum & 1) << 15));
        sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(c));
    }
    return sum;
}

std::uint16_t shortAt(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

CrosswordReading refused(std::string why) {
    CrosswordReading reading;
    reading.refusal = std::move(why);
    return reading;
}

std::string squareName(int width, std::size_t square) {
    return "row " + std::to_string(static_cast<int>(square) / width + 1) + ", column " +
           std::to_string(static_cast<int>(square) % width + 1);
}

void ignore(CrosswordReading& reading, std::string what) {
    if (std::find(reading.ignored.begin(), reading.ignored.end(), what) == reading.ignored.end())
        reading.ignored.push_back(std::move(what));
}

}  // namespace

CrosswordReading readPuz(std::string_view file) {
    // Some files carry bytes before the header; the header starts two bytes
    // before the magic (its first field is the file's checksum).
    const std::size_t found = file.find(magic);
    if (found == std::string_view::npos || found < 2)
        return refused("it is not an Across Lite .puz file (it has no ACROSS&DOWN header)");
    const std::string_view bytes = file.substr(found - 2);
    if (bytes.size() < headerSize) return refused("it is cut short: its header is not whole");

    const std::string_view version = bytes.substr(0x18, 4);
    const bool versionForm =
        version[0] >= '0' && version[0] <= '9' && version[1] == '.' && version[2] >= '0' && version[2] <= '9';
    const int major = versionForm ? version[0] - '0' : 0;
    const int minor = versionForm ? version[2] - '0' : 0;
    if (!versionForm || major * 10 + minor < 12 || major * 10 + minor > 20) {
        const std::string shown = versionForm ? std::string(version.substr(0, 3)) : quotedForMessage(version);
        return refused("it is a .puz file of version " + shown + "; kwirl reads versions 1.2 to 2.0");
    }

    const int width = static_cast<unsigned char>(bytes[0x2C]);
    const int height = static_cast<unsigned char>(bytes[0x2D]);
    if (const std::string refusal = sizeRefusal(width, height); !refusal.empty()) return refused(refusal);
    if (shortAt(bytes, 0x32) != 0)
        return refused("its solution is scrambled (locked with a key); kwirl needs the solution itself");

    const auto squares = static_cast<std::size_t>(width * height);
    if (bytes.size() < headerSize + 2 * squares) return refused("it is cut short: its grid is not whole");
    const std::string_view solution = bytes.substr(headerSize, squares);
    const std::string_view fill = bytes.substr(headerSize + squares, squares);

    std::size_t at = headerSize + 2 * squares;
    const auto nextString = [&](std::string_view& out) {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string_view::npos) return false;
        out = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string_view title;
    std::string_view author;
    std::string_view copyright;
    if (!nextString(title) || !nextString(author) || !nextString(copyright))
        return refused("it is cut short: its title, author and copyright are not whole");
    const std::size_t fileClues = shortAt(bytes, 0x2E);
    std::vector<std::string_view> clues(fileClues);
    for (std::size_t i = 0; i < fileClues; ++i)
        if (!nextString(clues[i]))
            return refused("it is cut short: it ends in clue " + std::to_string(i + 1) + " of " +
                           std::to_string(fileClues));
    // The notes end with a NUL too, which some writers leave off at the end of the file.
    std::string_view notes;
    if (!nextString(notes)) {
        notes = bytes.substr(at);
        at = bytes.size();
    }

    // The checksums: the header's own, the four parts masked with
    // "ICHEATED", and the whole file's.
    const std::uint16_t cib = puzChecksum(bytes.substr(0x2C, 8));
    const auto stringsSum = [&](std::uint16_t sum) {
        for (const std::string_view field : {title, author, copyright})
            if (!field.empty()) sum = puzChecksum(std::string(field) + '\0', sum);
        for (const std::string_view clue : clues) sum = puzChecksum(clue, sum);
        // Versions before 1.3 leave the notes out of the checksums.
        if (major * 10 + minor >= 13 && !notes.empty()) sum = puzChecksum(std::string(notes) + '\0', sum);
        return sum;
    };
    const std::uint16_t solutionSum = puzChecksum(solution);
    const std::uint16_t fillSum = puzChecksum(fill);
    const std::uint16_t textSum = stringsSum(0);
    const std::uint16_t whole = stringsSum(puzChecksum(fill, puzChecksum(solution, cib)));
    bool checksumsMatch = shortAt(bytes, 0x0E) == cib && shortAt(bytes, 0x00) == whole;
    constexpr std::string_view mask = "ICHEATED";
    const std::uint16_t parts[4] = {cib, solutionSum, fillSum, textSum};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto low = static_cast<unsigned char>(mask[i] ^ (parts[i] & 0xFF));
        const auto high = static_cast<unsigned char>(mask[4 + i] ^ (parts[i] >> 8));
        if (static_cast<unsigned char>(bytes[0x10 + i]) != low || static_cast<unsigned char>(bytes[0x14 + i]) != high)
            checksumsMatch = false;
    }
    if (!checksumsMatch) return refused("its checksums do not match its content (the file is damaged)");

    CrosswordFile crossword;
    crossword.width = width;
    crossword.height = height;
    for (std::size_t square = 0; square < squares; ++square) {
        const char letter = solution[square];
        if (letter != '.' && (letter < 'A' || letter > 'Z'))
            return refused("its solution has " + quotedForMessage(std::string_view(&solution[square], 1)) + " at " +
                           squareName(width, square) + "; kwirl plays letters A to Z only");
        if ((letter == '.') != (fill[square] == '.'))
            return refused("its fill and its solution differ in their black squares (the file is damaged)");
    }
    for (int r = 0; r < height; ++r) {
        std::string row(solution.substr(static_cast<std::size_t>(r * width), static_cast<std::size_t>(width)));
        std::replace(row.begin(), row.end(), '.', '#');
        crossword.rows.push_back(std::move(row));
    }

    // Strings are Windows-1252; version 2.0 files may hold UTF-8, taken as
    // such where the bytes are well-formed UTF-8.
    const auto text = [&](std::string_view raw) {
        if (major >= 2 && isUtf8(raw)) return std::string(raw);
        return utf8FromWindows1252(raw);
    };
    crossword.title = text(title);
    crossword.author = text(author);
    crossword.copyright = text(copyright);
    crossword.notes = text(notes);

    const auto entries = crosswordEntries(crossword.rows);
    if (entries.size() != fileClues)
        return refused("it has " + std::to_string(fileClues) + " clues where its grid numbers " +
                       std::to_string(entries.size()) + " entries");
    std::vector<NumberedClue> numbered;
    for (std::size_t i = 0; i < fileClues; ++i)
        numbered.push_back({entries[i].number, entries[i].across, text(clues[i])});

    // The extra sections: a four-letter name, the length and checksum of
    // the data, the data and a NUL.
    CrosswordReading reading;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            ignore(reading, "bytes after its clues");
            break;
        }
        const std::string_view name = bytes.substr(at, 4);
        const std::size_t length = shortAt(bytes, at + 4);
        if (name == "GRBS" || name == "RTBL")
            return refused("it has rebus squares (more than one letter in a square), which kwirl does not play");
        if (name == "GEXT")
            ignore(reading, "its circled and marked squares");
        else if (name == "LTIM")
            ignore(reading, "its timer");
        else
            ignore(reading, "its other extra sections");
        if (bytes.size() - at - 8 < length + 1) break;
        at += 8 + length + 1;
    }

    if (std::string refusal = finishCrossword(crossword, numbered); !refusal.empty()) return refused(refusal);
    reading.crossword = std::move(crossword);
    return reading;
}

}  // namespace kwirl
