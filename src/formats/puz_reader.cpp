// Across Lite .puz files, versions 1.2 to 2.0: a 0x34-byte header with
// checksums, the solution and the player's fill (one byte a square, '.' a
// black square), then NUL-terminated strings (title, author, copyright, the
// clues in the order of the grid's numbering, the notes) and, after them,
// optional extra sections (rebus tables, circles, a timer).
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "formats/crossword_reader.hpp"
#include "formats/puz_checksum.hpp"
#include "formats/text_encoding.hpp"
#include "play/grid_entries.hpp"

namespace kwirl {

namespace {

constexpr std::string_view magic{"ACROSS&DOWN\0", 12};
constexpr std::size_t headerSize = 0x34;
// The header's solution state: locked with a four-digit key, or left out.
constexpr std::uint16_t solutionLocked = 0x0004;
constexpr std::uint16_t solutionMissing = 0x0002;

std::uint16_t shortAt(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void ignore(FileReading& reading, std::string what) {
    if (std::find(reading.ignored.begin(), reading.ignored.end(), what) == reading.ignored.end())
        reading.ignored.push_back(std::move(what));
}

// Across Lite's unlocking of a locked solution's letters (taken column by
// column, black squares left out) with a four-digit key: for each digit of
// the key from the last, the letters' two halves interleaved back, the
// letters turned by the digit, and each letter shifted back by the key's
// digits in turn.
std::string unlocked(std::string letters, int key) {
    const std::array<int, 4> digits = {key / 1000, key / 100 % 10, key / 10 % 10, key % 10};
    const std::size_t n = letters.size();
    std::string work(n, ' ');
    for (std::size_t round = 4; round-- > 0;) {
        // Undo the interleaving: the odd places held the first half.
        const std::size_t half = n / 2;
        for (std::size_t i = 0; i < half; ++i) work[i] = letters[2 * i + 1];
        for (std::size_t i = 0; i < n - half; ++i) work[half + i] = letters[2 * i];
        // Undo the turn by the round's digit (none when the digit is not less than the count).
        const auto digit = static_cast<std::size_t>(digits[round]);
        const std::size_t k = digit < n ? digit : 0;
        std::rotate(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(n - k), work.end());
        for (std::size_t i = 0; i < n; ++i)
            letters[i] = static_cast<char>('A' + (work[i] - 'A' + 26 - digits[i % 4]) % 26);
    }
    return letters;
}

}  // namespace

FileReading readPuz(std::string_view file) {
    // Some files carry bytes before the header; the header starts two bytes
    // before the magic (its first field is the file's checksum).
    const std::size_t found = file.find(magic);
    if (found == std::string_view::npos || found < 2)
        return refusedReading("it is not an Across Lite .puz file (it has no ACROSS&DOWN header)");
    const std::string_view bytes = file.substr(found - 2);
    if (bytes.size() < headerSize) return refusedReading("it is cut short: its header is not whole");

    const std::string_view version = bytes.substr(0x18, 4);
    const bool versionForm =
        version[0] >= '0' && version[0] <= '9' && version[1] == '.' && version[2] >= '0' && version[2] <= '9';
    // Mended (behaviour 85): an empty version field (two writers leave it so) is read when the checksums hold.
    const bool noVersion = version.find_first_not_of('\0') == std::string_view::npos;
    if (!versionForm && !noVersion)
        return refusedReading("its version field holds no version number (the file is damaged)");
    const int major = versionForm ? version[0] - '0' : 1;
    const int minor = versionForm ? version[2] - '0' : 3;
    if (major * 10 + minor < 12 || major * 10 + minor > 20)
        return refusedReading("it is a .puz file of version " + std::string(version.substr(0, 3)) +
                              "; kwirl reads versions 1.2 to 2.0");

    const int width = static_cast<unsigned char>(bytes[0x2C]);
    const int height = static_cast<unsigned char>(bytes[0x2D]);
    if (const std::string refusal = sizeRefusal(width, height); !refusal.empty()) return refusedReading(refusal);
    const std::uint16_t state = shortAt(bytes, 0x32);
    const bool locked = (state & solutionLocked) != 0;
    // Mended (behaviour 80): the "no solution" state is not taken for a locked solution.
    const bool missing = !locked && (state & solutionMissing) != 0;

    const auto squares = static_cast<std::size_t>(width * height);
    if (bytes.size() < headerSize + 2 * squares) return refusedReading("it is cut short: its grid is not whole");
    std::string solution(bytes.substr(headerSize, squares));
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
        return refusedReading("it is cut short: its title, author and copyright are not whole");
    const std::size_t fileClues = shortAt(bytes, 0x2E);
    std::vector<std::string_view> clues(fileClues);
    for (std::size_t i = 0; i < fileClues; ++i)
        if (!nextString(clues[i]))
            return refusedReading("it is cut short: it ends in clue " + std::to_string(i + 1) + " of " +
                                  std::to_string(fileClues));
    // The notes end with a NUL too, which some writers leave off at the end of the file.
    std::string_view notes;
    if (!nextString(notes)) {
        notes = bytes.substr(at);
        at = bytes.size();
    }

    // The checksums: the header's own, the four parts masked with
    // "ICHEATED", and the whole file's. Versions before 1.3 leave the notes
    // out; a file without a version may be of either kind.
    const std::uint16_t cib = puzChecksum(bytes.substr(0x2C, 8));
    const auto stringsSum = [&](std::uint16_t sum, bool withNotes) {
        for (const std::string_view field : {title, author, copyright})
            if (!field.empty()) sum = puzChecksum(std::string(field) + '\0', sum);
        for (const std::string_view clue : clues) sum = puzChecksum(clue, sum);
        if (withNotes && !notes.empty()) sum = puzChecksum(std::string(notes) + '\0', sum);
        return sum;
    };
    const auto checksumsHold = [&](bool withNotes) {
        const std::uint16_t whole = stringsSum(puzChecksum(fill, puzChecksum(solution, cib)), withNotes);
        if (shortAt(bytes, 0x0E) != cib || shortAt(bytes, 0x00) != whole) return false;
        constexpr std::string_view mask = "ICHEATED";
        const std::array<std::uint16_t, 4> parts = {cib, puzChecksum(solution), puzChecksum(fill),
                                                    stringsSum(0, withNotes)};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto low = static_cast<unsigned char>(mask[i] ^ (parts[i] & 0xFF));
            const auto high = static_cast<unsigned char>(mask[4 + i] ^ (parts[i] >> 8));
            if (static_cast<unsigned char>(bytes[0x10 + i]) != low ||
                static_cast<unsigned char>(bytes[0x14 + i]) != high)
                return false;
        }
        return true;
    };
    const bool withNotes = major * 10 + minor >= 13;
    if (!checksumsHold(withNotes) && !(noVersion && checksumsHold(false)))
        return refusedReading("its checksums do not match its content (the file is damaged)");

    CrosswordFile crossword;
    crossword.width = width;
    crossword.height = height;
    crossword.hasSolution = !missing;
    crossword.squares.assign(squares, '#');
    for (std::size_t square = 0; square < squares; ++square) {
        const bool black = missing ? fill[square] == '.' : solution[square] == '.';
        if (!missing && black != (fill[square] == '.'))
            return refusedReading("its fill and its solution differ in their black squares (the file is damaged)");
        if (!black) crossword.squares[square] = missing ? 'A' : solution[square];
    }

    if (locked) {
        // Added (behaviour 80): a locked solution is unlocked as solvers do, by the key its checksum accepts.
        std::string letters;
        for (int c = 0; c < width; ++c)
            for (int r = 0; r < height; ++r) {
                const char square = crossword.squares[static_cast<std::size_t>(r * width + c)];
                if (square == '#') continue;
                if (square < 'A' || square > 'Z')
                    return refusedReading(
                        "its solution is locked with a key and holds other than letters A to Z "
                        "(the file is damaged)");
                letters += square;
            }
        const std::uint16_t wanted = shortAt(bytes, 0x1E);
        std::optional<std::string> key;
        for (int tried = 0; tried <= 9999 && !key; ++tried) {
            std::string open = unlocked(letters, tried);
            if (puzChecksum(open) == wanted) key = std::move(open);
        }
        if (!key)
            return refusedReading(
                "its solution is locked with a key, and no key of four digits unlocks it "
                "(the file is damaged)");
        std::size_t next = 0;
        for (int c = 0; c < width; ++c)
            for (int r = 0; r < height; ++r) {
                char& square = crossword.squares[static_cast<std::size_t>(r * width + c)];
                if (square != '#') square = (*key)[next++];
            }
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

    // A square whose solution is one digit or sign holds it as its answer.
    const auto rebusAt = [&](std::size_t square) -> std::string& {
        if (crossword.rebus.empty()) crossword.rebus.assign(squares, std::string());
        return crossword.rebus[square];
    };
    if (!missing)
        for (std::size_t square = 0; square < squares; ++square) {
            const char c = crossword.squares[square];
            if (c != '#' && (c < 'A' || c > 'Z')) rebusAt(square) = utf8FromWindows1252(std::string_view(&c, 1));
        }

    // The extra sections: a four-letter name, the length and checksum of
    // the data, the data and a NUL.
    FileReading reading;
    std::string_view grbs;
    std::string_view rtbl;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            ignore(reading, "bytes after its clues");
            break;
        }
        const std::string_view name = bytes.substr(at, 4);
        const std::size_t length = shortAt(bytes, at + 4);
        if (bytes.size() - at - 8 < length + 1) {
            ignore(reading, "its other extra sections");
            break;
        }
        const std::string_view data = bytes.substr(at + 8, length);
        if (name == "GRBS" && length == squares) {
            grbs = data;
        } else if (name == "RTBL") {
            rtbl = data;
        } else if (name == "GEXT" && length == squares) {
            // Added (behaviour 79): circled squares (GEXT 0x80) are kept and drawn.
            for (std::size_t square = 0; square < squares; ++square)
                if ((static_cast<unsigned char>(data[square]) & 0x80) != 0) {
                    if (crossword.marks.empty()) crossword.marks.assign(squares, 0);
                    crossword.marks[square] |= markCircle;
                }
        } else if (name == "LTIM") {
            ignore(reading, "its timer");
        } else if (name != "RUSR") {
            ignore(reading, "its other extra sections");
        }
        at += 8 + length + 1;
    }
    // Added (behaviour 78): rebus squares (GRBS and RTBL) are kept and played whole.
    // Rebus squares: GRBS holds, per square, 1 + a key of the table RTBL
    // (" 1:HEART;12:STAR;"), 0 for none.
    if (!grbs.empty() && !missing) {
        std::vector<std::pair<int, std::string>> table;
        std::size_t from = 0;
        while (from < rtbl.size()) {
            const std::size_t colon = rtbl.find(':', from);
            const std::size_t end = rtbl.find(';', from);
            if (colon == std::string_view::npos || end == std::string_view::npos || colon > end)
                return refusedReading("its rebus table is not written as \" 1:HEART;\" (the file is damaged)");
            const std::string keyText(rtbl.substr(from, colon - from));
            const std::size_t digits = keyText.find_first_not_of(' ');
            if (digits == std::string::npos || keyText.find_first_not_of("0123456789", digits) != std::string::npos ||
                keyText.size() - digits > 3)
                return refusedReading("its rebus table is not written as \" 1:HEART;\" (the file is damaged)");
            std::string answer = utf8FromWindows1252(rtbl.substr(colon + 1, end - colon - 1));
            for (char& c : answer)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            table.emplace_back(std::stoi(keyText.substr(digits)), std::move(answer));
            from = end + 1;
        }
        for (std::size_t square = 0; square < squares; ++square) {
            const int mark = static_cast<unsigned char>(grbs[square]);
            if (mark == 0 || crossword.squares[square] == '#') continue;
            const auto entry =
                std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == mark - 1; });
            if (entry == table.end())
                return refusedReading("its rebus square at " +
                                      squareName(static_cast<int>(square) / width, static_cast<int>(square) % width) +
                                      " has no answer in its rebus table (the file is damaged)");
            rebusAt(square) = entry->second;
        }
    }

    // The clues follow the grid's numbering: by clue number, Across first.
    const auto entries = gridEntries(width, height, crossword.squares);
    if (entries.size() != fileClues)
        return refusedReading("it has " + std::to_string(fileClues) + " clues where its grid numbers " +
                              std::to_string(entries.size()) + " entries");
    for (std::size_t i = 0; i < fileClues; ++i)
        crossword.clues.push_back({entries[i].across, std::to_string(entries[i].number), text(clues[i]), {}, {}});
    reading.file = std::move(crossword);
    return reading;
}

}  // namespace kwirl
