// Crossword Compiler's .jpz files, the format many newspapers publish: XML
// (a <rectangular-puzzle> holding <metadata>, a <crossword> with its <grid>
// of <cell>s, its <word>s and two <clues> lists), either plain or as the one
// file of a zip archive. The XML is read with Expat, the archive's
// compressed file inflated with zlib.
#include <dlfcn.h>
#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

#include "formats/crossword_reader.hpp"
#include "formats/text_encoding.hpp"
#include "play/grid_entries.hpp"

namespace kwirl {

namespace {

// No .jpz of 25x25 squares comes near this when inflated.
constexpr std::size_t largestXml = 4u << 20;

// Reads from the highest byte down, shifting eight bits each time: the two bytes 34 12 (hex) give
// 0x12, then 0x1234. Nothing here checks bounds, so the caller must first know that at + size lies
// within bytes, and size must not exceed 4.
std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The XML a zip archive holds: its first file, stored or deflated; or why not.
std::optional<std::string> unzipped(std::string_view zip, std::string& why) {
    // The end of the central directory: its signature within the last 64 KiB.
    const std::size_t from = zip.size() > 65557 ? zip.size() - 65557 : 0;
    // The record sought is 22 bytes long plus a comment of at most 65535, which makes the 65557
    // above. The search runs from the back so the last signature wins, and a match before from, or
    // one with fewer than 22 bytes after it, counts as a cut-off archive. That last test also
    // covers the two reads below.
    const std::size_t end = zip.rfind(std::string_view("PK\x05\x06", 4));
    if (end == std::string_view::npos || end < from || zip.size() - end < 22) {
        why = "it is a zip archive that is not whole";
        return std::nullopt;
    }
    const std::size_t count = littleEndian(zip, end + 10, 2);
    std::size_t entry = littleEndian(zip, end + 16, 4);
    for (std::size_t i = 0; i < count; ++i) {
        // The offset is compared with the size before the subtraction, because the unsigned
        // difference would wrap round for an entry past the end. A bad entry only ends the walk,
        // so the reader is then told that the archive holds no file.
        if (entry > zip.size() || zip.size() - entry < 46 || zip.substr(entry, 4) != std::string_view("PK\x01\x02", 4))
            break;
        const std::uint32_t method = littleEndian(zip, entry + 10, 2);
        const std::uint32_t packed = littleEndian(zip, entry + 20, 4);
        const std::uint32_t size = littleEndian(zip, entry + 24, 4);
        const std::size_t nameLength = littleEndian(zip, entry + 28, 2);
        const std::size_t extraLength = littleEndian(zip, entry + 30, 2);
        const std::size_t commentLength = littleEndian(zip, entry + 32, 2);
        const std::size_t local = littleEndian(zip, entry + 42, 4);
        const std::string_view name = zip.substr(entry + 46, std::min(nameLength, zip.size() - entry - 46));
        // Moved on before the folder test, so that the continue below goes to the next entry
        // instead of reading the same one again.
        entry += 46 + nameLength + extraLength + commentLength;
        if (name.empty() || name.back() == '/') continue;  // a folder
        if (local > zip.size() || zip.size() - local < 30 ||
            zip.substr(local, 4) != std::string_view("PK\x03\x04", 4)) {
            why = "it is a zip archive that is not whole";
            return std::nullopt;
        }
        // The data starts after the local header's own name and extra field. Their lengths are
        // read again here because the local extra field may differ in length from the central
        // directory's. The packed and full sizes do come from the directory, since a local header
        // may leave them zero.
        const std::size_t data = local + 30 + littleEndian(zip, local + 26, 2) + littleEndian(zip, local + 28, 2);
        if (data > zip.size() || zip.size() - data < packed) {
            why = "it is a zip archive that is not whole";
            return std::nullopt;
        }
        // The declared size is tested before a buffer of that size is allocated below.
        if (size > largestXml) {
            why = "its zip archive holds a file larger than any crossword kwirl reads";
            return std::nullopt;
        }
        const std::string_view stored = zip.substr(data, packed);
        if (method == 0) return std::string(stored);
        if (method != 8) {
            why = "its zip archive is compressed in a way kwirl does not read (only stored or deflated files)";
            return std::nullopt;
        }
        std::string out(size, '\0');
        z_stream stream{};
        // Negative window bits ask zlib for a raw deflate stream, which is what a zip holds: there
        // is no zlib header or checksum around it.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            why = "its zip archive cannot be unpacked";
            return std::nullopt;
        }
        // The const_cast is there for zlib's field type; inflate only reads its input.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
        stream.avail_in = static_cast<uInt>(stored.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        // One call with Z_FINISH is enough because all input and the full output buffer are at
        // hand. Data longer than the declared size runs out of room and never reaches
        // Z_STREAM_END, and shorter data ends with a smaller total_out, so both tests are needed.
        const int status = inflate(&stream, Z_FINISH);
        const bool whole = status == Z_STREAM_END && stream.total_out == size;
        inflateEnd(&stream);
        if (!whole) {
            why = "its zip archive's file is damaged";
            return std::nullopt;
        }
        return out;
    }
    why = "its zip archive holds no file";
    return std::nullopt;
}

// One cell as the XML gives it. x and y count from 1; 0 stands for a missing or unreadable
// attribute, which readJpz refuses as outside the grid.
struct JpzCell {
    int x = 0, y = 0;
    std::string solution;
    std::string type;
    bool circle = false, shaded = false;
    bool barTop = false, barLeft = false, barBottom = false, barRight = false;
};

// word is an id, looked up in Gathered::words only after the whole document is parsed, so the clue
// lists and the words may come in either order.
struct JpzClue {
    std::string word, number, format, text;
    bool across = true;
};

// What the parser gathers from the XML.
struct Gathered {
    std::vector<std::string> open;  // the names of the elements the parser is in
    bool rectangular = false;
    bool crosswordFound = false;
    std::string otherKind;
    // Both stay 0 when there is no grid element and become -1 when the attribute cannot be read.
    int width = 0, height = 0;
    std::vector<JpzCell> cells;
    std::map<std::string, std::vector<std::pair<int, int>>> words;  // id to (x, y) from 1
    std::string currentWord;
    std::vector<JpzClue> clues;
    bool inClues = false;
    bool cluesAcross = true;
    std::string cluesTitle;
    bool inClueTitle = false;
    bool inClue = false;
    std::string title, creator, copyright, description;
    // Points at one of the strings just above, in this same object, so a Gathered must not be
    // copied or moved while the parser is running. Null means the text is dropped.
    std::string* text = nullptr;  // where character data goes
};

// The parser is created without namespace handling, so prefixes arrive as written: "p:cell"
// becomes "cell". A name with no separator is returned whole.
std::string localName(const char* name) {
    std::string_view n(name);
    if (const std::size_t colon = n.find_last_of(":| "); colon != std::string_view::npos) n.remove_prefix(colon + 1);
    return std::string(n);
}

// Expat passes names and values alternately in one array that ends with a null pointer, hence the
// steps of two. A missing attribute and an empty one both come back as an empty string.
std::string attribute(const char** attributes, std::string_view name) {
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
        if (localName(attributes[i]) == name) return attributes[i + 1];
    return {};
}

// "3" or "3-7": the first and last.
std::optional<std::pair<int, int>> span(const std::string& text) {
    const std::size_t dash = text.find('-');
    const auto number = [](const std::string& part) -> std::optional<int> {
        // At most three digits are taken, so std::stoi cannot overflow and the loops over a span
        // stay short. "", "-3" and "1000" all give nothing.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(part);
    };
    const auto first = number(text.substr(0, dash));
    const auto last = dash == std::string::npos ? first : number(text.substr(dash + 1));
    // A backward range such as "7-3" is refused, so callers may loop from first to last without
    // checking.
    if (!first || !last || *last < *first) return std::nullopt;
    return std::pair(*first, *last);
}

void XMLCALL started(void* data, const char* name, const char** attributes) {
    auto& g = *static_cast<Gathered*>(data);
    const std::string element = localName(name);
    // The parent must be read before this element is pushed; ended pops it again, which keeps open
    // in step with the nesting.
    const std::string parent = g.open.empty() ? std::string() : g.open.back();
    g.open.push_back(element);
    const auto flag = [&](std::string_view key) {
        const std::string value = attribute(attributes, key);
        return value == "true" || value == "1";
    };
    if (element == "rectangular-puzzle") g.rectangular = true;
    if (parent == "rectangular-puzzle" && element != "metadata" && element != "crossword" &&
        element != "instructions" && element != "applet-settings" && g.otherKind.empty())
        g.otherKind = element;
    if (element == "crossword" && parent == "rectangular-puzzle") g.crosswordFound = true;
    if (parent == "metadata") {
        // A metadata element of another name sets the target to null, so its text is not added to
        // the field before it. Clearing the target means that a repeated element replaces the
        // earlier one.
        g.text = element == "title"         ? &g.title
                 : element == "creator"     ? &g.creator
                 : element == "copyright"   ? &g.copyright
                 : element == "description" ? &g.description
                                            : nullptr;
        if (g.text) g.text->clear();
    } else if (element == "grid") {
        const auto w = span(attribute(attributes, "width"));
        const auto h = span(attribute(attributes, "height"));
        g.width = w ? w->first : -1;
        g.height = h ? h->first : -1;
    } else if (element == "cell" && parent == "grid") {
        JpzCell cell;
        const auto x = span(attribute(attributes, "x"));
        const auto y = span(attribute(attributes, "y"));
        cell.x = x ? x->first : 0;
        cell.y = y ? y->first : 0;
        cell.solution = attribute(attributes, "solution");
        cell.type = attribute(attributes, "type");
        cell.circle = attribute(attributes, "background-shape") == "circle";
        const std::string colour = attribute(attributes, "background-color");
        // No colour at all, or white in one of these three spellings, leaves the cell unshaded.
        cell.shaded = !colour.empty() && colour != "#FFFFFF" && colour != "#ffffff" && colour != "white";
        cell.barTop = flag("top-bar");
        cell.barLeft = flag("left-bar");
        cell.barBottom = flag("bottom-bar");
        cell.barRight = flag("right-bar");
        g.cells.push_back(std::move(cell));
    } else if (element == "word") {
        g.currentWord = attribute(attributes, "id");
        // Looking the id up creates the word even when it has no squares yet, and a second element
        // with the same id adds to the first one's list.
        auto& squares = g.words[g.currentWord];
        const auto x = span(attribute(attributes, "x"));
        const auto y = span(attribute(attributes, "y"));
        // x="3-7" with y="2" gives (3,2) to (7,2) from left to right, and x="3" with y="2-5" runs
        // downwards, so squares come in reading order. A word without both attributes gets its
        // squares from its cells children below, in document order.
        if (x && y)
            for (int yy = y->first; yy <= y->second; ++yy)
                for (int xx = x->first; xx <= x->second; ++xx) squares.emplace_back(xx, yy);
    } else if (element == "cells" && parent == "word") {
        const auto x = span(attribute(attributes, "x"));
        const auto y = span(attribute(attributes, "y"));
        if (x && y)
            for (int yy = y->first; yy <= y->second; ++yy)
                for (int xx = x->first; xx <= x->second; ++xx) g.words[g.currentWord].emplace_back(xx, yy);
    } else if (element == "clues") {
        g.inClues = true;
        g.cluesTitle.clear();
    } else if (element == "title" && parent == "clues") {
        g.inClueTitle = true;
    } else if (element == "clue" && g.inClues) {
        const std::string title = asciiLowercase(g.cluesTitle);
        // The direction rests on the title text gathered so far, so the title has to come before
        // the clues in its list. "Down" in any case means down; any other title, or none, means
        // across.
        g.cluesAcross = title.find("down") == std::string::npos;
        // The text starts empty and characterData fills it in through g.clues.back() until the
        // clue element closes.
        g.clues.push_back({attribute(attributes, "word"),
                           attribute(attributes, "number"),
                           attribute(attributes, "format"),
                           {},
                           g.cluesAcross});
        g.inClue = true;
    }
}

void XMLCALL ended(void* data, const char* name) {
    auto& g = *static_cast<Gathered*>(data);
    const std::string element = localName(name);
    if (!g.open.empty()) g.open.pop_back();
    if (element == "clues") g.inClues = false;
    if (element == "title") g.inClueTitle = false;
    if (element == "clue") g.inClue = false;
    // After the pop, metadata on top means that one of its direct children has just closed, so the
    // blanks before the next child are not collected. Markup nested inside a title leaves the
    // target alone, and the text after it is still gathered.
    if (!g.open.empty() && g.open.back() == "metadata") g.text = nullptr;
}

void XMLCALL characterData(void* data, const char* text, int length) {
    // Expat may hand over one stretch of text in several calls, and the text is not
    // null-terminated, so each piece is appended by its length. A clue comes before a list title,
    // and that before metadata.
    auto& g = *static_cast<Gathered*>(data);
    const std::string_view part(text, static_cast<std::size_t>(length));
    if (g.inClue && !g.clues.empty())
        g.clues.back().text += part;
    else if (g.inClueTitle)
        g.cluesTitle += part;
    else if (g.text)
        *g.text += part;
}

// Blanks at the ends, and runs of blanks, become none and one.
std::string tidy(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A blank is written only after something that is not a blank, which drops leading
            // ones and shortens runs. At most one can remain at the end, removed after the loop: "
            // a \n b " becomes "a b".
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Expat, loaded the first time a .jpz is read rather than with the program:
// most runs (the headless runner, the exports, the built-in issue) read none,
// and start without it.
struct Expat {
    // The types are taken from expat.h by decltype, so each pointer has the signature of the
    // function it stands for. They may be null whenever failure is not empty.
    decltype(&XML_ParserCreate) parserCreate = nullptr;
    decltype(&XML_SetUserData) setUserData = nullptr;
    decltype(&XML_SetElementHandler) setElementHandler = nullptr;
    decltype(&XML_SetCharacterDataHandler) setCharacterDataHandler = nullptr;
    decltype(&XML_Parse) parse = nullptr;
    decltype(&XML_GetCurrentLineNumber) currentLineNumber = nullptr;
    decltype(&XML_ParserFree) parserFree = nullptr;
    std::string failure;  // why it could not be loaded; empty when it was
};

template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

const Expat& expat() {
    // Built once, on the first call, and a failure is kept as well, so later files get the same
    // answer without another attempt. The library is never closed, because the pointers must stay
    // valid for the rest of the run.
    static const Expat loaded = [] {
        Expat e;
        // The library's name that every version of Expat 2 keeps.
        constexpr const char* file = "libexpat.so.1";
        // RTLD_NOW makes unresolved symbols show up here as a failed load and not later during a
        // parse; RTLD_LOCAL keeps the library's symbols out of the lookups of others.
        void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = ::dlerror();
            e.failure =
                std::string("Expat (") + file + ") cannot be loaded" + (why != nullptr ? ": " + std::string(why) : "");
            return e;
        }
        if (!bind(library, "XML_ParserCreate", e.parserCreate) || !bind(library, "XML_SetUserData", e.setUserData) ||
            !bind(library, "XML_SetElementHandler", e.setElementHandler) ||
            !bind(library, "XML_SetCharacterDataHandler", e.setCharacterDataHandler) ||
            !bind(library, "XML_Parse", e.parse) || !bind(library, "XML_GetCurrentLineNumber", e.currentLineNumber) ||
            !bind(library, "XML_ParserFree", e.parserFree))
            e.failure = std::string("Expat (") + file + ") lacks a function kwirl uses";
        return e;
    }();
    return loaded;
}

}  // namespace

// Added (behaviour 84): Crossword Compiler's .jpz, plain XML or zipped, plays.
FileReading readJpz(std::string_view bytes) {
    std::string xml;
    // The signature of a zip's first local header picks the path, not the file's name. Input
    // shorter than four bytes simply compares unequal and goes on as XML.
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
        std::string why;
        auto inner = unzipped(bytes, why);
        if (!inner) return refusedReading(why);
        xml = std::move(*inner);
    } else {
        xml = std::string(bytes);
    }
    const Expat& parserLibrary = expat();
    // This must come before any use of the function pointers, which may be null after a failed
    // load.
    if (!parserLibrary.failure.empty()) return refusedReading("it cannot be read here: " + parserLibrary.failure);
    Gathered g;
    XML_Parser parser = parserLibrary.parserCreate(nullptr);
    if (parser == nullptr) return refusedReading("it cannot be read (no memory for its XML)");
    // The callbacks receive &g as their data pointer, so g has to live until the parser is freed.
    parserLibrary.setUserData(parser, &g);
    parserLibrary.setElementHandler(parser, started, ended);
    parserLibrary.setCharacterDataHandler(parser, characterData);
    const bool parsed =
        parserLibrary.parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    // Asked for before parserFree, since the parser is gone afterwards, though only the refusal
    // below uses it.
    const auto line = parserLibrary.currentLineNumber(parser);
    parserLibrary.parserFree(parser);
    if (!parsed)
        return refusedReading("it is not a .jpz file (its XML is not well-formed, line " + std::to_string(line) + ")");
    if (!g.rectangular) return refusedReading("it is not a .jpz file (it holds no Crossword Compiler puzzle)");
    if (!g.crosswordFound)
        return refusedReading("it is a Crossword Compiler puzzle of kind " + excerpt(g.otherKind) +
                              "; kwirl plays crosswords");
    // The size is put to the test before the casts below, where an unreadable width of -1 would
    // turn into an enormous std::size_t.
    if (const std::string refusal = sizeRefusal(g.width, g.height); !refusal.empty()) return refusedReading(refusal);

    CrosswordFile crossword;
    crossword.width = g.width;
    crossword.height = g.height;
    const auto w = static_cast<std::size_t>(g.width);
    const auto squares = w * static_cast<std::size_t>(g.height);
    // A null character marks a square that no cell has described yet; the loop after the cells
    // looks for any that are left.
    crossword.squares.assign(squares, '\0');
    std::vector<std::string> rebus(squares);
    std::vector<std::uint8_t> marks(squares, 0);
    bool anySolution = false;
    for (const JpzCell& cell : g.cells) {
        if (cell.x < 1 || cell.y < 1 || cell.x > g.width || cell.y > g.height)
            return refusedReading("its grid has a cell outside its " + std::to_string(g.width) + "\u00d7" +
                                  std::to_string(g.height) + " squares");
        // Row by row, from 0: in a grid 15 wide, x=3 and y=2 give 1 * 15 + 2 = 17.
        const std::size_t i = static_cast<std::size_t>(cell.y - 1) * w + static_cast<std::size_t>(cell.x - 1);
        if (cell.type == "block" || cell.type == "void" || cell.type == "clue") {
            crossword.squares[i] = '#';
            continue;
        }
        std::string answer = cell.solution;
        for (char& c : answer)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        anySolution = anySolution || !answer.empty();
        // A single letter A to Z is stored as itself. Anything else becomes '*', with the full
        // answer in rebus when there is one: "HEART" gives '*' and "HEART", while an empty
        // solution gives '*' and an empty rebus, which is how missing letters are found further
        // down.
        crossword.squares[i] = answer.size() == 1 && answer[0] >= 'A' && answer[0] <= 'Z' ? answer[0] : '*';
        if (crossword.squares[i] == '*' && !answer.empty()) rebus[i] = answer;
        if (cell.circle) marks[i] |= markCircle;
        if (cell.shaded) marks[i] |= markShade;
        if (cell.barRight) marks[i] |= barRight;
        if (cell.barBottom) marks[i] |= barBelow;
        // Bars are kept only on a square's right and lower sides, so a left bar at x=5 is stored
        // as the right bar of x=4, and a top bar goes to the square above. On the grid's own edge
        // there is no such neighbour and the bar is dropped.
        if (cell.barLeft && cell.x > 1) marks[i - 1] |= barRight;
        if (cell.barTop && cell.y > 1) marks[i - w] |= barBelow;
    }
    for (std::size_t i = 0; i < squares; ++i)
        if (crossword.squares[i] == '\0')
            return refusedReading("its grid does not give the square at " +
                                  squareName(static_cast<int>(i / w), static_cast<int>(i % w)));
    crossword.hasSolution = anySolution;
    // With no answer anywhere, each open square gets a placeholder 'A' in place of '*', and
    // hasSolution tells that these letters mean nothing.
    if (!anySolution) {
        for (char& square : crossword.squares)
            if (square != '#') square = 'A';
    } else {
        // Once any cell has an answer, all open squares need one; a partly filled solution is
        // refused with the first empty square named.
        for (std::size_t i = 0; i < squares; ++i)
            if (crossword.squares[i] == '*' && rebus[i].empty())
                return refusedReading("its solution is not whole (" +
                                      squareName(static_cast<int>(i / w), static_cast<int>(i % w)) + " has no letter)");
        if (std::any_of(rebus.begin(), rebus.end(), [](const std::string& a) { return !a.empty(); }))
            crossword.rebus = std::move(rebus);
    }
    // A block can have received a bar from the square to its right or below. This waits until all
    // cells are done, because such a neighbour may come after the block.
    for (std::size_t i = 0; i < squares; ++i)
        if (crossword.squares[i] == '#') marks[i] = 0;
    if (std::any_of(marks.begin(), marks.end(), [](std::uint8_t m) { return m != 0; }))
        crossword.marks = std::move(marks);

    for (const JpzClue& clue : g.clues) {
        FileClue read;
        read.across = clue.across;
        read.label = tidy(clue.number);
        read.text = tidy(clue.text);
        read.enumeration = tidy(clue.format);
        // A clue whose word id is not found is kept, with an empty list of cells.
        const auto word = g.words.find(clue.word);
        // Words hold (x, y) from 1 and the clue wants (row, column) from 0, so the pair is swapped
        // as well as shifted: (3, 2) becomes (1, 2). The bounds are checked only now, because a
        // word may be read before the grid's size is known.
        if (word != g.words.end())
            for (const auto& [x, y] : word->second) read.cells.emplace_back(y - 1, x - 1);
        for (const auto& [row, column] : read.cells)
            if (row < 0 || column < 0 || row >= g.height || column >= g.width)
                return refusedReading("its word " + excerpt(clue.word) + " has a square outside its grid");
        crossword.clues.push_back(std::move(read));
    }
    crossword.title = tidy(g.title);
    crossword.author = tidy(g.creator);
    crossword.copyright = tidy(g.copyright);
    crossword.notes = tidy(g.description);
    FileReading reading;
    reading.file = std::move(crossword);
    return reading;
}

}  // namespace kwirl
