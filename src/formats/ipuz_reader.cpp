// .ipuz crosswords: a JSON object of kind "http://ipuz.org/crossword", with
// its dimensions, a puzzle grid (clue numbers, the block and empty values,
// null for a square that is not part of the puzzle), the solution and the
// clue lists. Texts may carry a little HTML, taken out here.
#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "formats/crossword_reader.hpp"
#include "frontend/messages.hpp"

namespace kwirl {

namespace {

using nlohmann::json;

CrosswordReading refused(std::string why) {
    CrosswordReading reading;
    reading.refusal = std::move(why);
    return reading;
}

std::string squareName(std::size_t row, std::size_t column) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

void ignore(CrosswordReading& reading, std::string what) {
    if (std::find(reading.ignored.begin(), reading.ignored.end(), what) == reading.ignored.end())
        reading.ignored.push_back(std::move(what));
}

// A text with its HTML tags taken out and its character references (the
// named ones crossword texts use, and numeric ones) written as characters.
std::string plainText(std::string_view html) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t end = html.find('>', i);
            const bool tag = end != std::string_view::npos && i + 1 < html.size() &&
                             (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/');
            if (tag) {
                const std::string_view name = html.substr(i + 1, end - i - 1);
                if (name.substr(0, 2) == "br") out += ' ';
                i = end + 1;
                continue;
            }
        }
        if (c == '&') {
            const std::size_t end = html.find(';', i);
            if (end != std::string_view::npos && end - i <= 10) {
                const std::string_view name = html.substr(i + 1, end - i - 1);
                std::string character;
                if (name == "amp")
                    character = "&";
                else if (name == "lt")
                    character = "<";
                else if (name == "gt")
                    character = ">";
                else if (name == "quot")
                    character = "\"";
                else if (name == "apos")
                    character = "'";
                else if (name == "nbsp")
                    character = " ";
                else if (name.size() >= 2 && name[0] == '#') {
                    const bool hex = name[1] == 'x' || name[1] == 'X';
                    const std::string_view digits = name.substr(hex ? 2 : 1);
                    unsigned long code = 0;
                    bool ok = !digits.empty() && digits.size() <= 6;
                    for (const char d : digits) {
                        const int value = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                                          : hex && std::isxdigit(static_cast<unsigned char>(d))
                                              ? std::tolower(static_cast<unsigned char>(d)) - 'a' + 10
                                              : -1;
                        if (value < 0) ok = false;
                        code = code * (hex ? 16u : 10u) + static_cast<unsigned long>(value < 0 ? 0 : value);
                    }
                    if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                        const auto u = static_cast<unsigned>(code);
                        if (u < 0x80) {
                            character += static_cast<char>(u);
                        } else if (u < 0x800) {
                            character += static_cast<char>(0xC0 | (u >> 6));
                            character += static_cast<char>(0x80 | (u & 0x3F));
                        } else if (u < 0x10000) {
                            character += static_cast<char>(0xE0 | (u >> 12));
                            character += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                            character += static_cast<char>(0x80 | (u & 0x3F));
                        } else {
                            character += static_cast<char>(0xF0 | (u >> 18));
                            character += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                            character += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                            character += static_cast<char>(0x80 | (u & 0x3F));
                        }
                    }
                }
                if (!character.empty()) {
                    out += character;
                    i = end + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    // Blanks at the ends, and runs of blanks, become none and one.
    std::string tidy;
    for (const char ch : out) {
        const bool blank = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
        if (blank) {
            if (!tidy.empty() && tidy.back() != ' ') tidy += ' ';
        } else {
            tidy += ch;
        }
    }
    if (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    return tidy;
}

std::string stringField(const json& document, const char* name) {
    const auto field = document.find(name);
    return field != document.end() && field->is_string() ? plainText(field->get<std::string>()) : std::string();
}

// A whole number written as a JSON number or as decimal digits.
std::optional<int> wholeNumber(const json& value) {
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        if (n >= 0 && n <= 100000) return static_cast<int>(n);
        return std::nullopt;
    }
    if (value.is_string()) {
        const auto n = decimalNumber(value.get<std::string>(), 0, 100000);
        if (n) return static_cast<int>(*n);
    }
    return std::nullopt;
}

std::string shown(const json& value) { return quotedForMessage(value.dump()); }

// A crossword's .ipuz nests a few levels (the puzzle's rows of cells, a cell
// object, a clue's parts); this leaves room for every extension.
constexpr int deepestNesting = 64;

// Whether the JSON text opens more than `limit` arrays and objects inside
// one another (brackets within strings are not counted); one pass, no recursion.
bool nestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace

CrosswordReading readIpuz(std::string_view bytes) {
    std::string_view text = bytes;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Early files wrap the object as "ipuz({...})".
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.substr(0, 5) == "ipuz(" && !text.empty() && text.back() == ')') text = text.substr(5, text.size() - 6);

    // Mended (behaviour 77): JSON nested deeper than any crossword needs is refused before it is parsed, so that
    // neither the parse nor a message about a value can run out of stack.
    if (nestedDeeperThan(text, deepestNesting))
        return refused("it is not an .ipuz file kwirl reads (its JSON is nested more than " +
                       std::to_string(deepestNesting) + " levels deep)");
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) return refused("it is not an .ipuz file (it is not well-formed JSON)");
    if (!document.is_object()) return refused("it is not an .ipuz file (it holds no JSON object)");

    const auto kind = document.find("kind");
    bool crosswordKind = false;
    if (kind != document.end() && kind->is_array())
        for (const json& name : *kind)
            if (name.is_string()) {
                const std::string value = name.get<std::string>();
                if (value.rfind("http://ipuz.org/crossword", 0) == 0 ||
                    value.rfind("https://ipuz.org/crossword", 0) == 0)
                    crosswordKind = true;
            }
    if (!crosswordKind) {
        if (kind == document.end()) return refused("it names no kind of puzzle; kwirl plays crosswords");
        return refused("it is a puzzle of kind " + shown(*kind) + "; kwirl plays crosswords");
    }

    const auto dimensions = document.find("dimensions");
    if (dimensions == document.end() || !dimensions->is_object())
        return refused("it gives no dimensions (width and height)");
    const auto widthField = dimensions->find("width");
    const auto heightField = dimensions->find("height");
    const auto widthRead = widthField != dimensions->end() ? wholeNumber(*widthField) : std::nullopt;
    const auto heightRead = heightField != dimensions->end() ? wholeNumber(*heightField) : std::nullopt;
    if (!widthRead || !heightRead) return refused("its dimensions are not two whole numbers");
    const int width = widthRead.value_or(0);
    const int height = heightRead.value_or(0);
    if (const std::string refusal = sizeRefusal(width, height); !refusal.empty()) return refused(refusal);
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const std::string size = std::to_string(width) + "\xC3\x97" + std::to_string(height);

    const json block = document.contains("block") ? document["block"] : json("#");
    const json empty = document.contains("empty") ? document["empty"] : json(0);
    // Whether a value is the block value, the empty value, or a number or
    // label of a white cell; cells in the puzzle grid may be objects
    // holding that value as "cell", with a style (circles and the like).
    CrosswordReading reading;
    const auto sameValue = [](const json& a, const json& b) {
        if (a == b) return true;
        // "0" and 0 name the same empty value.
        const auto na = wholeNumber(a);
        const auto nb = wholeNumber(b);
        return na && nb && *na == *nb;
    };

    const auto puzzle = document.find("puzzle");
    if (puzzle == document.end() || !puzzle->is_array() || puzzle->size() != h)
        return refused("its puzzle grid is not " + size + " as its dimensions say");
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (std::size_t r = 0; r < h; ++r) {
        const json& row = (*puzzle)[r];
        if (!row.is_array() || row.size() != w)
            return refused("its puzzle grid is not " + size + " as its dimensions say");
        for (std::size_t c = 0; c < w; ++c) {
            json cell = row[c];
            if (cell.is_object()) {
                if (cell.contains("style")) ignore(reading, "its circled and marked squares");
                cell = cell.contains("cell") ? json(cell["cell"]) : json(empty);
            }
            if (cell.is_null() || (!sameValue(cell, empty) && sameValue(cell, block))) {
                // A square left out of the puzzle (null) is shown as a black square.
                rows[r][c] = '#';
            } else if (!cell.is_number() && !cell.is_string()) {
                return refused("its puzzle grid has " + shown(cell) + " at " + squareName(r, c));
            }
        }
    }

    const auto solution = document.find("solution");
    if (solution == document.end() || !solution->is_array())
        return refused("it has no solution, which kwirl needs for its solution view");
    for (std::size_t r = 0; r < h; ++r)
        for (std::size_t c = 0; c < w; ++c) {
            if (rows[r][c] == '#') continue;
            const json* cell = nullptr;
            if (r < solution->size() && (*solution)[r].is_array() && c < (*solution)[r].size())
                cell = &(*solution)[r][c];
            if (cell && cell->is_object()) cell = cell->contains("value") ? &(*cell)["value"] : nullptr;
            std::string letter;
            if (cell && cell->is_string()) letter = cell->get<std::string>();
            if (letter.empty() || (cell && sameValue(*cell, block)))
                return refused("its solution is not whole (" + squareName(r, c) +
                               " has no letter), and kwirl needs it for its solution view");
            if (letter.size() > 1 && std::all_of(letter.begin(), letter.end(),
                                                 [](char l) { return std::isalpha(static_cast<unsigned char>(l)); }))
                return refused("it has rebus squares (more than one letter in a square), which kwirl does not play");
            if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
                return refused("its solution has " + quotedForMessage(letter) + " at " + squareName(r, c) +
                               "; kwirl plays letters A to Z only");
            rows[r][c] = letter[0];
        }

    CrosswordFile crossword;
    crossword.width = width;
    crossword.height = height;
    crossword.rows = rows;
    crossword.title = stringField(document, "title");
    crossword.author = stringField(document, "author");
    crossword.copyright = stringField(document, "copyright");
    crossword.date = stringField(document, "date");
    crossword.notes = stringField(document, "notes");

    // The clue lists: "Across" and "Down", maybe with a label after a colon
    // ("Across:Across"). A clue is [number, text], {"number": ..., "clue":
    // ...}, or a string: "number text", or just the text, which then goes to
    // the entry at its place in the list.
    const auto entries = crosswordEntries(rows);
    std::vector<NumberedClue> numbered;
    const auto clues = document.find("clues");
    if (clues != document.end() && clues->is_object()) {
        for (const auto& [key, list] : clues->items()) {
            const std::string direction = key.substr(0, key.find(':'));
            const bool across = direction == "Across" || direction == "across";
            if (!across && direction != "Down" && direction != "down")
                return refused("it has clues " + quotedForMessage(key) + "; kwirl plays Across and Down clues");
            if (!list.is_array()) return refused("its " + direction + " clues are not a list");
            std::vector<int> places;
            for (const CrosswordEntry& entry : entries)
                if (entry.across == across) places.push_back(entry.number);
            std::size_t place = 0;
            for (const json& clue : list) {
                std::optional<int> number;
                std::string words;
                bool read = false;
                if (clue.is_array() && clue.size() == 2 && clue[1].is_string()) {
                    number = wholeNumber(clue[0]);
                    words = clue[1].get<std::string>();
                    read = number.has_value();
                } else if (clue.is_object() && clue.contains("number") && clue.contains("clue") &&
                           clue["clue"].is_string()) {
                    number = wholeNumber(clue["number"]);
                    words = clue["clue"].get<std::string>();
                    read = number.has_value();
                } else if (clue.is_string()) {
                    const std::string line = clue.get<std::string>();
                    std::size_t digits = 0;
                    while (digits < line.size() && digits < 6 && std::isdigit(static_cast<unsigned char>(line[digits])))
                        ++digits;
                    if (digits > 0 && digits < line.size() && (line[digits] == ' ' || line[digits] == '.')) {
                        number = std::stoi(line.substr(0, digits));
                        words = line.substr(digits + 1);
                    } else if (place < places.size()) {
                        number = places[place];
                        words = line;
                    } else {
                        return refused("it has more " + direction + " clues than its grid has entries");
                    }
                    read = true;
                }
                if (!read)
                    return refused("its " + direction + " clue " + shown(clue) +
                                   " is not a number and a text kwirl can match to its grid");
                numbered.push_back({*number, across, plainText(words)});
                ++place;
            }
        }
    }
    if (std::string refusal = finishCrossword(crossword, numbered); !refusal.empty()) return refused(refusal);
    reading.crossword = std::move(crossword);
    return reading;
}

}  // namespace kwirl
