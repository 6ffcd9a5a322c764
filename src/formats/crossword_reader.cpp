// Which reader a file goes to, and a crossword file opened from disk or
// from a browser's bytes: read, made into its issue, and checked once by
// the game's own check.
#include "formats/crossword_reader.hpp"

#include <cstring>

#include <stdexcept>
#include <utility>

#include "frontend/messages.hpp"
#include "platform/whole_file.hpp"

namespace kwirl {

namespace {

// Only `text` is folded to lower case, and only A to Z, so `end` has to be given in lower case:
// "MONDAY.XD" matches ".xd", but nothing with a capital in `end` could match.
bool endsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

// The file's name without its folders and its extension.
std::string stem(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A dot in first place is kept, so ".puz" stays whole instead of becoming empty;
    // "games/mon.tue.puz" gives "mon.tue".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

OpenedCrossword opened(CrosswordReading reading, std::string_view name) {
    const std::string quoted = quotedForMessage(name, 0);
    OpenedCrossword out;
    if (reading.issue) {
        // The one check of what the game plays: the issue refuses what it cannot play, in issueProblem's words.
        try {
            out.issue.emplace(std::move(*reading.issue));
        } catch (const std::invalid_argument& problem) {
            reading.refusal = problem.what();
        }
    }
    if (!out.issue) {
        out.refusal = quoted + ": " + reading.refusal;
        return out;
    }
    if (!reading.ignored.empty()) {
        std::string list;
        for (std::size_t i = 0; i < reading.ignored.size(); ++i)
            list += (i == 0 ? "" : i + 1 == reading.ignored.size() ? " and " : ", ") + reading.ignored[i];
        out.notice = quoted + ": kwirl leaves out " + list;
    }
    return out;
}

}  // namespace

FileReading readCrosswordFile(std::string_view bytes, std::string_view name) {
    if (bytes.find(std::string_view("ACROSS&DOWN\0", 12)) != std::string_view::npos) return readPuz(bytes);
    std::size_t first = 0;
    // A byte order mark and blanks before a JSON object or XML.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") first = 3;
    while (first < bytes.size() &&
           (bytes[first] == ' ' || bytes[first] == '\t' || bytes[first] == '\n' || bytes[first] == '\r'))
        ++first;
    const std::string_view rest = bytes.substr(first);
    if (!rest.empty() && (rest.front() == '{' || rest.substr(0, 5) == "ipuz(")) return readIpuz(bytes);
    // A zip archive, a file named .jpz, or XML that holds Crossword Compiler's puzzle (an
    // HTML page saved under a crossword's name is refused as what its name says it is).
    const bool xml = rest.substr(0, 1) == "<" && rest.find("rectangular-puzzle") != std::string_view::npos;
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4) || xml || endsWith(name, ".jpz")) return readJpz(bytes);
    if (endsWith(name, ".xd")) return readXd(bytes);
    FileReading refused;
    if (endsWith(name, ".puz"))
        refused.refusal = "it is not an Across Lite .puz file (it has no ACROSS&DOWN header)";
    else if (endsWith(name, ".ipuz"))
        refused.refusal = "it is not an .ipuz file (it holds no JSON object)";
    else
        refused.refusal = "it is not a crossword file that kwirl reads (.puz, .ipuz, .xd or .jpz)";
    return refused;
}

// Added (behaviour 60): a crossword file of up to 13x13 squares plays instead of the built-in issue.
CrosswordReading readCrossword(std::string_view bytes, std::string_view name) {
    return crosswordIssue(readCrosswordFile(bytes, name), stem(name));
}

OpenedCrossword openCrosswordBytes(std::string_view bytes, std::string_view name) {
    return opened(readCrossword(bytes, name), name);
}

OpenedCrossword openCrosswordFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    // No crossword file of 25x25 squares comes near this; a larger file is refused unread.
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
    // Mended (behaviour 94): a missing or unreadable file says why, in the system's words.
    case WholeFile::Kind::missing:
    case WholeFile::Kind::unreadable:
        out.refusal = quotedForMessage(name, 0) + ": " +
                      (read.error != 0 ? std::strerror(read.error) : std::string("cannot be read"));
        break;
    }
    return out;
}

}  // namespace kwirl
