// .ipuz crosswords: a JSON object of kind "http://ipuz.org/crossword", with
// its dimensions, a puzzle grid (clue numbers, the block and empty values,
// null for a square that is not part of the puzzle), the solution and the
// clue lists. Texts may carry a little HTML, taken out here.
#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "formats/crossword_reader.hpp"
#include "formats/text_encoding.hpp"
#include "frontend/messages.hpp"
#include "play/grid_entries.hpp"

namespace kwirl {

namespace {

using nlohmann::json;

void ignore(FileReading& reading, std::string what) {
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
                        appendUtf8(character, static_cast<char32_t>(code));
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

// A JSON value in words, for a refusal: a text's first characters, a
// number, or what kind of value it is.
std::string described(const json& value) {
    if (value.is_string()) return excerpt(value.get<std::string>());
    if (value.is_number()) return value.dump();
    if (value.is_array()) return "a list";
    if (value.is_object()) return "an object";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    return "nothing (null)";
}

// The puzzle's kind in words: "http://ipuz.org/sudoku#1" is a sudoku.
std::string kindName(const json& kind) {
    const json& first = kind.is_array() && !kind.empty() ? kind[0] : kind;
    if (!first.is_string()) return described(first);
    std::string name = first.get<std::string>();
    name = name.substr(0, name.find('#'));
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    return excerpt(name);
}

// A square's style: an object, or the name of one of the document's "styles".
json styleOf(const json& document, const json& style) {
    if (style.is_object()) return style;
    if (style.is_string()) {
        const auto styles = document.find("styles");
        if (styles != document.end() && styles->is_object()) {
            const auto named = styles->find(style.get<std::string>());
            if (named != styles->end() && named->is_object()) return *named;
        }
    }
    return json::object();
}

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

FileReading readIpuz(std::string_view bytes) {
    std::string_view text = bytes;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Early files wrap the object as "ipuz({...})".
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.substr(0, 5) == "ipuz(" && !text.empty() && text.back() == ')') text = text.substr(5, text.size() - 6);

    // Mended (behaviour 77): JSON nested deeper than any crossword needs is refused before it is parsed, so that
    // neither the parse nor a message about a value can run out of stack.
    if (nestedDeeperThan(text, deepestNesting))
        return refusedReading("it is not an .ipuz file kwirl reads (its JSON is nested more than " +
                              std::to_string(deepestNesting) + " levels deep)");
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) return refusedReading("it is not an .ipuz file (it is not well-formed JSON)");
    if (!document.is_object()) return refusedReading("it is not an .ipuz file (it holds no JSON object)");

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
        if (kind == document.end()) return refusedReading("it names no kind of puzzle; kwirl plays crosswords");
        // Mended (behaviour 85): a refusal says what is wrong in words, quoting at most a short excerpt.
        return refusedReading("it is a puzzle of kind " + kindName(*kind) + "; kwirl plays crosswords");
    }

    const auto dimensions = document.find("dimensions");
    if (dimensions == document.end() || !dimensions->is_object())
        return refusedReading("it gives no dimensions (width and height)");
    const auto widthField = dimensions->find("width");
    const auto heightField = dimensions->find("height");
    const auto widthRead = widthField != dimensions->end() ? wholeNumber(*widthField) : std::nullopt;
    const auto heightRead = heightField != dimensions->end() ? wholeNumber(*heightField) : std::nullopt;
    if (!widthRead || !heightRead) return refusedReading("its dimensions are not two whole numbers");
    const int width = widthRead.value_or(0);
    const int height = heightRead.value_or(0);
    if (const std::string refusal = sizeRefusal(width, height); !refusal.empty()) return refusedReading(refusal);
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const std::string size = std::to_string(width) + "\u00d7" + std::to_string(height);

    const json block = document.contains("block") ? document["block"] : json("#");
    const json empty = document.contains("empty") ? document["empty"] : json(0);
    // Whether a value is the block value, the empty value, or a number or
    // label of a white cell; cells in the puzzle grid may be objects
    // holding that value as "cell", with a style (circles, shading, bars).
    FileReading reading;
    const auto sameValue = [](const json& a, const json& b) {
        if (a == b) return true;
        // "0" and 0 name the same empty value.
        const auto na = wholeNumber(a);
        const auto nb = wholeNumber(b);
        return na && nb && *na == *nb;
    };

    CrosswordFile crossword;
    crossword.width = width;
    crossword.height = height;
    crossword.squares.assign(w * h, 'A');
    std::vector<std::uint8_t> marks(w * h, 0);
    const auto puzzle = document.find("puzzle");
    if (puzzle == document.end() || !puzzle->is_array() || puzzle->size() != h)
        return refusedReading("its puzzle grid is not " + size + " as its dimensions say");
    for (std::size_t r = 0; r < h; ++r) {
        const json& row = (*puzzle)[r];
        if (!row.is_array() || row.size() != w)
            return refusedReading("its puzzle grid is not " + size + " as its dimensions say");
        for (std::size_t c = 0; c < w; ++c) {
            json cell = row[c];
            if (cell.is_object()) {
                if (cell.contains("style")) {
                    // Added (behaviour 79): an .ipuz's circles, shading and bars are kept and drawn.
                    const json style = styleOf(document, cell["style"]);
                    std::uint8_t& mark = marks[r * w + c];
                    if (style.value("shapebg", json()) == "circle") mark |= markCircle;
                    const json colour = style.value("color", json());
                    if (style.value("highlight", json()) == true ||
                        (colour.is_string() && colour != "FFFFFF" && colour != "#FFFFFF" && colour != "ffffff"))
                        mark |= markShade;
                    const json bars = style.value("barred", json());
                    if (bars.is_string())
                        for (const char side : bars.get<std::string>()) {
                            if (side == 'R' || side == 'r') mark |= barRight;
                            if (side == 'B' || side == 'b') mark |= barBelow;
                            if ((side == 'T' || side == 't') && r > 0) marks[(r - 1) * w + c] |= barBelow;
                            if ((side == 'L' || side == 'l') && c > 0) marks[r * w + c - 1] |= barRight;
                        }
                    // What else a style draws (a text colour, a divided square, ...) is said to be left out.
                    for (const auto& [key, value] : style.items())
                        if (key != "color" && key != "highlight" && key != "barred" &&
                            !(key == "shapebg" && value == "circle"))
                            ignore(reading, "its other marks of squares");
                }
                cell = cell.contains("cell") ? json(cell["cell"]) : json(empty);
            }
            if (cell.is_null() || (!sameValue(cell, empty) && sameValue(cell, block))) {
                // A square left out of the puzzle (null) is shown as a black square.
                crossword.squares[r * w + c] = '#';
            } else if (!cell.is_number() && !cell.is_string()) {
                return refusedReading("its puzzle grid has " + described(cell) + " at " +
                                      squareName(static_cast<int>(r), static_cast<int>(c)));
            }
        }
    }
    for (std::size_t at = 0; at < w * h; ++at)
        if (crossword.squares[at] == '#') marks[at] = 0;
    if (std::any_of(marks.begin(), marks.end(), [](std::uint8_t m) { return m != 0; })) crossword.marks = marks;

    const auto solution = document.find("solution");
    // Added (behaviour 80): an .ipuz without a solution plays without one.
    crossword.hasSolution = solution != document.end() && !solution->is_null();
    if (crossword.hasSolution && !solution->is_array()) return refusedReading("its solution is not a grid of letters");
    for (std::size_t r = 0; r < h && crossword.hasSolution; ++r)
        for (std::size_t c = 0; c < w; ++c) {
            if (crossword.squares[r * w + c] == '#') continue;
            const json* cell = nullptr;
            if (r < solution->size() && (*solution)[r].is_array() && c < (*solution)[r].size())
                cell = &(*solution)[r][c];
            if (cell && cell->is_object()) cell = cell->contains("value") ? &(*cell)["value"] : nullptr;
            std::string letters;
            if (cell && cell->is_string()) letters = cell->get<std::string>();
            if (letters.empty() || (cell && sameValue(*cell, block)))
                return refusedReading("its solution is not whole (" +
                                      squareName(static_cast<int>(r), static_cast<int>(c)) + " has no letter)");
            if (letters.size() == 1 && letters[0] >= 'A' && letters[0] <= 'Z') {
                crossword.squares[r * w + c] = letters[0];
                continue;
            }
            // Added (behaviour 78): a square of several letters, or of one digit or sign, is a rebus square.
            if (letters.size() > 1)
                for (char& l : letters)
                    if (l >= 'a' && l <= 'z') l = static_cast<char>(l - 'a' + 'A');
            if (crossword.rebus.empty()) crossword.rebus.assign(w * h, std::string());
            crossword.rebus[r * w + c] = letters;
            crossword.squares[r * w + c] = '*';
        }

    crossword.title = stringField(document, "title");
    crossword.author = stringField(document, "author");
    crossword.copyright = stringField(document, "copyright");
    crossword.date = stringField(document, "date");
    crossword.notes = stringField(document, "notes");

    // The clue lists: "Across" and "Down", maybe with a label after a colon
    // ("Across:Across"). A clue is [number, text], {"number": ..., "clue":
    // ..., "enumeration": ..., "cells": [[x, y], ...]}, or a string: "number
    // text", or just the text, which then goes to the entry at its place in
    // the list.
    const auto clues = document.find("clues");
    if (clues != document.end() && clues->is_object()) {
        for (const auto& [key, list] : clues->items()) {
            const std::string direction = key.substr(0, key.find(':'));
            const bool across = direction == "Across" || direction == "across";
            if (!across && direction != "Down" && direction != "down")
                return refusedReading("it has clues " + excerpt(key) + "; kwirl plays Across and Down clues");
            if (!list.is_array()) return refusedReading("its " + direction + " clues are not a list");
            for (const json& clue : list) {
                FileClue read;
                read.across = across;
                bool whole = false;
                const auto label = [](const json& number) {
                    if (number.is_number_integer()) return std::to_string(number.get<long long>());
                    return number.is_string() ? plainText(number.get<std::string>()) : std::string("?");
                };
                if (clue.is_array() && clue.size() == 2 && clue[1].is_string() &&
                    (clue[0].is_number_integer() || clue[0].is_string())) {
                    read.label = label(clue[0]);
                    read.text = clue[1].get<std::string>();
                    whole = true;
                } else if (clue.is_object() && clue.contains("clue") && clue["clue"].is_string()) {
                    if (clue.contains("number") && (clue["number"].is_number_integer() || clue["number"].is_string()))
                        read.label = label(clue["number"]);
                    else if (clue.contains("label") && clue["label"].is_string())
                        read.label = label(clue["label"]);
                    read.text = clue["clue"].get<std::string>();
                    if (clue.contains("enumeration") && clue["enumeration"].is_string())
                        read.enumeration = plainText(clue["enumeration"].get<std::string>());
                    if (clue.contains("cells") && clue["cells"].is_array()) {
                        // ipuz writes a square as [column, row], counted from 1.
                        for (const json& square : clue["cells"]) {
                            const bool pair = square.is_array() && square.size() == 2;
                            const int x = pair ? wholeNumber(square[0]).value_or(0) : 0;
                            const int y = pair ? wholeNumber(square[1]).value_or(0) : 0;
                            if (x < 1 || y < 1 || x > width || y > height)
                                return refusedReading("its " + direction + " clue " + excerpt(read.label) +
                                                      " gives a square outside its grid");
                            read.cells.emplace_back(y - 1, x - 1);
                        }
                    }
                    whole = true;
                } else if (clue.is_string()) {
                    const std::string line = clue.get<std::string>();
                    std::size_t digits = 0;
                    while (digits < line.size() && digits < 6 && std::isdigit(static_cast<unsigned char>(line[digits])))
                        ++digits;
                    if (digits > 0 && digits < line.size() && (line[digits] == ' ' || line[digits] == '.')) {
                        read.label = line.substr(0, digits);
                        read.text = line.substr(digits + 1);
                    } else {
                        read.text = line;
                    }
                    whole = true;
                }
                if (!whole || read.label == "?")
                    return refusedReading("its " + direction + " clue " + described(clue) +
                                          " is not a number and a text kwirl can match to its grid");
                read.text = plainText(read.text);
                crossword.clues.push_back(std::move(read));
            }
        }
    }
    reading.file = std::move(crossword);
    return reading;
}

}  // namespace kwirl
