#include "formats/crossword_reader.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>

#include "frontend/messages.hpp"
#include "platform/whole_file.hpp"

namespace kwirl {

namespace {

bool endsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

std::string clueName(int number, bool across) { return std::to_string(number) + (across ? " Across" : " Down"); }

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::vector<CrosswordEntry> crosswordEntries(const std::vector<std::string>& rows) {
    const int height = static_cast<int>(rows.size());
    const auto white = [&](int r, int c) {
        return r >= 0 && r < height && c >= 0 && c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()) &&
               rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != '#';
    };
    std::vector<CrosswordEntry> entries;
    int number = 0;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
            if (!white(r, c)) continue;
            const bool beginsAcross = !white(r, c - 1) && white(r, c + 1);
            const bool beginsDown = !white(r - 1, c) && white(r + 1, c);
            if (!beginsAcross && !beginsDown) continue;
            ++number;
            if (beginsAcross) {
                int length = 0;
                while (white(r, c + length)) ++length;
                entries.push_back({number, true, r, c, length});
            }
            if (beginsDown) {
                int length = 0;
                while (white(r + length, c)) ++length;
                entries.push_back({number, false, r, c, length});
            }
        }
    return entries;
}

std::string sizeRefusal(int width, int height) {
    if (width >= 1 && height >= 1 && width <= largestCrossword && height <= largestCrossword) return {};
    if (width < 1 || height < 1)
        return "its grid is " + std::to_string(width) + "\xC3\x97" + std::to_string(height) + " squares";
    return "kwirl plays crosswords of up to 13\xC3\x97"
           "13 squares; this one is " +
           std::to_string(width) + "\xC3\x97" + std::to_string(height);
}

std::string finishCrossword(CrosswordFile& crossword, const std::vector<NumberedClue>& numbered) {
    if (const std::string refusal = sizeRefusal(crossword.width, crossword.height); !refusal.empty()) return refusal;
    if (static_cast<int>(crossword.rows.size()) != crossword.height) return "its grid is not whole";
    for (const std::string& row : crossword.rows) {
        if (static_cast<int>(row.size()) != crossword.width) return "its grid is not whole";
        for (const char square : row)
            if (square != '#' && (square < 'A' || square > 'Z'))
                return "its solution has a square that is not a letter A to Z";
    }
    const auto entries = crosswordEntries(crossword.rows);
    const bool anyAcross = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.across; });
    const bool anyDown = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return !e.across; });
    if (!anyAcross || !anyDown) return std::string("its grid has no ") + (anyAcross ? "Down" : "Across") + " entry";

    std::map<std::pair<int, bool>, std::string> clues;
    for (const NumberedClue& clue : numbered) {
        if (!clues.emplace(std::pair(clue.number, clue.across), clue.text).second)
            return "it has two clues for " + clueName(clue.number, clue.across);
    }
    for (const auto& clue : clues) {
        const auto [number, across] = clue.first;
        const bool inGrid = std::any_of(
            entries.begin(), entries.end(),
            [&, n = number, a = across](const CrosswordEntry& e) { return e.number == n && e.across == a; });
        if (!inGrid) return "it has a clue for " + clueName(number, across) + ", which its grid does not number";
    }
    crossword.across.clear();
    crossword.down.clear();
    for (const CrosswordEntry& entry : entries) {
        const auto clue = clues.find({entry.number, entry.across});
        if (clue == clues.end()) return "it has no clue for " + clueName(entry.number, entry.across);
        (entry.across ? crossword.across : crossword.down).push_back({entry.number, clue->second});
    }
    return {};
}

bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        unsigned code = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if (byte >= 0xC2 && byte <= 0xDF) {
            more = 1;
            code = byte & 0x1Fu;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            more = 2;
            code = byte & 0x0Fu;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            more = 3;
            code = byte & 0x07u;
        } else {
            return false;
        }
        if (i + more >= text.size()) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and codes past U+10FFFF.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

std::string utf8FromWindows1252(std::string_view text) {
    // 0x80 to 0x9F, where Windows-1252 differs from Latin-1; 0xFFFD where it has no character.
    static constexpr std::array<unsigned, 32> high = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80u] : byte);
    }
    return out;
}

// Added (behaviour 60): a crossword file of up to 13x13 squares plays instead of the built-in issue.
CrosswordReading readCrossword(std::string_view bytes, std::string_view name) {
    if (bytes.find(std::string_view("ACROSS&DOWN\0", 12)) != std::string_view::npos) return readPuz(bytes);
    std::size_t first = 0;
    // A byte order mark and blanks before a JSON object.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") first = 3;
    while (first < bytes.size() &&
           (bytes[first] == ' ' || bytes[first] == '\t' || bytes[first] == '\n' || bytes[first] == '\r'))
        ++first;
    const std::string_view rest = bytes.substr(first);
    if (!rest.empty() && (rest.front() == '{' || rest.substr(0, 5) == "ipuz(")) return readIpuz(bytes);
    if (endsWith(name, ".xd")) return readXd(bytes);
    CrosswordReading refused;
    if (endsWith(name, ".puz"))
        refused.refusal = "it is not an Across Lite .puz file (it has no ACROSS&DOWN header)";
    else if (endsWith(name, ".ipuz"))
        refused.refusal = "it is not an .ipuz file (it holds no JSON object)";
    else
        refused.refusal = "it is not a crossword file that kwirl reads (.puz, .ipuz or .xd)";
    return refused;
}

namespace {

// The file's name without its folders and its extension.
std::string stem(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

// A text of the file as the game shows it: control characters as blanks.
std::string shownText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

OpenedCrossword opened(CrosswordReading reading, std::string_view name) {
    const std::string quoted = quotedForMessage(name, 0);
    OpenedCrossword out;
    if (reading.crossword) {
        IssueContent issue = issueContent(*reading.crossword, stem(name));
        if (const auto problem = issueProblem(issue)) {
            reading.crossword.reset();
            reading.refusal = *problem;
        } else {
            out.issue = std::move(issue);
        }
    }
    if (!reading.crossword) {
        out.refusal = quoted + ": " + reading.refusal;
        return out;
    }
    out.crossword = std::move(reading.crossword);
    if (!reading.ignored.empty()) {
        std::string list;
        for (std::size_t i = 0; i < reading.ignored.size(); ++i)
            list += (i == 0 ? "" : i + 1 == reading.ignored.size() ? " and " : ", ") + reading.ignored[i];
        out.notice = quoted + ": kwirl leaves out " + list;
    }
    return out;
}

}  // namespace

IssueContent issueContent(const CrosswordFile& crossword, std::string_view fallbackLabel) {
    IssueContent issue;
    issue.width = crossword.width;
    issue.height = crossword.height;
    for (const std::string& row : crossword.rows) issue.squares += row;
    for (const CrosswordClue& clue : crossword.across) issue.acrossClues.push_back(shownText(clue.text));
    for (const CrosswordClue& clue : crossword.down) issue.downClues.push_back(shownText(clue.text));
    issue.label = shownText(crossword.title.empty() ? fallbackLabel : crossword.title);
    issue.date = shownText(crossword.date.empty() ? crossword.copyright : crossword.date);
    const std::string& notice = crossword.author.empty() ? crossword.copyright : crossword.author;
    if (notice != issue.date) issue.notice = shownText(notice);
    return issue;
}

OpenedCrossword openCrosswordBytes(std::string_view bytes, std::string_view name) {
    return opened(readCrossword(bytes, name), name);
}

OpenedCrossword openCrosswordFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    // No crossword file of 13x13 squares comes near this; a larger file is refused unread.
    constexpr std::size_t largestFile = 1 << 20;
    WholeFile read = readWholeFile(file, largestFile);
    OpenedCrossword out;
    switch (read.kind) {
    case WholeFile::Kind::read: return openCrosswordBytes(read.bytes, name);
    case WholeFile::Kind::folder:
        out.refusal = quotedForMessage(name, 0) + ": it is a folder, not a crossword file";
        break;
    // Mended (behaviour 73): a pipe or a device given as the file is refused at once, never waited on.
    case WholeFile::Kind::notAFile:
        out.refusal = quotedForMessage(name, 0) + ": it is a pipe, a device or a socket, not a crossword file";
        break;
    case WholeFile::Kind::tooLarge:
        out.refusal = quotedForMessage(name, 0) + ": it is larger than any crossword file kwirl reads (1 MiB)";
        break;
    case WholeFile::Kind::missing:
    case WholeFile::Kind::unreadable: out.refusal = quotedForMessage(name, 0) + ": cannot be read"; break;
    }
    return out;
}

}  // namespace kwirl
