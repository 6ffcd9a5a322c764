// .ipuz crosswords: a JSON object of kind "http://ipuz.org/crossword", with
// its dimensions, a puzzle grid (clue numbers, the block and empty values,
// null for a square that is not part of the puzzle), the solution and the
// clue lists. Texts may carry a little HTML, taken out here.
//
// The JSON is read with RapidJSON, whose reader is a fraction of the size of
// a full JSON library in the web page. An object's members are taken as a
// map from names to values: a name given twice means its last value, and
// the members are gone through in the order of their names.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <rapidjson/document.h>

#include "formats/crossword_reader.hpp"
#include "formats/text_encoding.hpp"
#include "frontend/messages.hpp"
#include "play/grid_entries.hpp"

namespace kwirl {

namespace {

using json = rapidjson::Value;

// The value of an object's member, the last of that name; null when the
// value is no object or has no such member.
const json* member(const json& object, std::string_view name) {
    if (!object.IsObject()) return nullptr;
    const json* found = nullptr;
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m)
        if (std::string_view(m->name.GetString(), m->name.GetStringLength()) == name) found = &m->value;
    return found;
}

// An object's members by name, each name once with its last value.
std::map<std::string_view, const json*> members(const json& object) {
    std::map<std::string_view, const json*> out;
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m)
        out[std::string_view(m->name.GetString(), m->name.GetStringLength())] = &m->value;
    return out;
}

std::string_view textOf(const json& value) { return {value.GetString(), value.GetStringLength()}; }
bool isText(const json* value, std::string_view text) { return value && value->IsString() && textOf(*value) == text; }
// A JSON number written without a fraction or an exponent, as a whole number.
bool isInteger(const json& value) { return value.IsInt64() || value.IsUint64(); }

// Whether a text, values' and names', holds half of a surrogate pair: the
// reader writes a lone "\\uD800" to "\\uDFFF" as it is, though JSON's texts
// are Unicode, which has no such character. (Every other byte of the text
// was checked to be UTF-8 as it was read.)
bool holdsHalfASurrogatePair(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\xED' && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0) return true;
    return false;
}

// Whether any text in the value holds half of a surrogate pair; the nesting
// is bounded before the parse, so the recursion is too.
bool anyHalfASurrogatePair(const json& value) {
    if (value.IsString()) return holdsHalfASurrogatePair(textOf(value));
    if (value.IsArray())
        for (const json& item : value.GetArray())
            if (anyHalfASurrogatePair(item)) return true;
    if (value.IsObject())
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
            if (holdsHalfASurrogatePair(textOf(m->name)) || anyHalfASurrogatePair(m->value)) return true;
    return false;
}

// Whether two values are the same: numbers by their values, texts by their
// characters, lists and objects member by member.
bool sameJson(const json& a, const json& b) {
    if (a.IsNumber() && b.IsNumber()) {
        if (a.IsInt64() && b.IsInt64()) return a.GetInt64() == b.GetInt64();
        if (a.IsUint64() && b.IsUint64()) return a.GetUint64() == b.GetUint64();
        const double x = a.GetDouble();
        const double y = b.GetDouble();
        return !(x < y) && !(y < x);
    }
    if (a.GetType() != b.GetType()) return false;
    if (a.IsString()) return textOf(a) == textOf(b);
    if (a.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!sameJson(a[i], b[i])) return false;
        return true;
    }
    if (a.IsObject()) {
        const auto left = members(a);
        const auto right = members(b);
        if (left.size() != right.size()) return false;
        for (const auto& [name, value] : left) {
            const auto other = right.find(name);
            if (other == right.end() || !sameJson(*value, *other->second)) return false;
        }
        return true;
    }
    return a.IsNull() || a.GetBool() == b.GetBool();
}

void ignore(FileReading& reading, std::string what) {
    if (std::find(reading.ignored.begin(), reading.ignored.end(), what) == reading.ignored.end())
        reading.ignored.push_back(std::move(what));
}

// A text with its HTML tags taken out and its character references (the
// named ones crossword texts use, and numeric ones) written as characters.
std::string plainText(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::size_t i = 0;
    while (i < html.size()) {
        // Text up to the next tag or reference is itself.
        std::size_t plain = i;
        while (plain < html.size() && html[plain] != '<' && html[plain] != '&') ++plain;
        out.append(html.substr(i, plain - i));
        i = plain;
        if (i == html.size()) break;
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
    tidy.reserve(out.size());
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
    const json* field = member(document, name);
    return field && field->IsString() ? plainText(textOf(*field)) : std::string();
}

// A whole number written as a JSON number or as decimal digits.
std::optional<int> wholeNumber(const json& value) {
    if (isInteger(value)) {
        if (!value.IsInt64()) return std::nullopt;
        const auto n = value.GetInt64();
        if (n >= 0 && n <= 100000) return static_cast<int>(n);
        return std::nullopt;
    }
    if (value.IsString()) {
        const auto n = decimalNumber(textOf(value), 0, 100000);
        if (n) return static_cast<int>(*n);
    }
    return std::nullopt;
}

// A JSON number as JSON writes it: whole numbers in digits, others in the
// fewest digits that give the number back ("0.1", "2.5", "1e+100").
std::string numberText(const json& value) {
    if (value.IsInt64()) return std::to_string(value.GetInt64());
    if (value.IsUint64()) return std::to_string(value.GetUint64());
    const double number = value.GetDouble();
    char text[40] = {};
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, number);
        if (std::strtod(text, nullptr) == number) break;
    }
    std::string out = text;
    // A number with neither a point nor an exponent still reads as a fraction.
    if (out.find_first_of(".e") == std::string::npos && std::isfinite(number)) out += ".0";
    return out;
}

// A JSON value in words, for a refusal: a text's first characters, a
// number, or what kind of value it is.
std::string described(const json& value) {
    if (value.IsString()) return excerpt(textOf(value));
    if (value.IsNumber()) return numberText(value);
    if (value.IsArray()) return "a list";
    if (value.IsObject()) return "an object";
    if (value.IsBool()) return value.GetBool() ? "true" : "false";
    return "nothing (null)";
}

// The puzzle's kind in words: "http://ipuz.org/sudoku#1" is a sudoku.
std::string kindName(const json& kind) {
    const json& first = kind.IsArray() && !kind.Empty() ? kind[0] : kind;
    if (!first.IsString()) return described(first);
    std::string name(textOf(first));
    name = name.substr(0, name.find('#'));
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    return excerpt(name);
}

// A square's style: an object, or the name of one of the document's
// "styles"; null when it names none (no style).
const json* styleOf(const json& document, const json& style) {
    if (style.IsObject()) return &style;
    if (style.IsString()) {
        const json* styles = member(document, "styles");
        const json* named = styles ? member(*styles, textOf(style)) : nullptr;
        if (named && named->IsObject()) return named;
    }
    return nullptr;
}

// A crossword's .ipuz nests a few levels (the puzzle's rows of cells, a cell
// object, a clue's parts); this leaves room for every extension.
constexpr int deepestNesting = 64;

// Whether the JSON text opens more than `limit` arrays and objects inside
// one another (brackets within strings are not counted); one pass, no recursion.
bool nestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '"') {
            // A string, to its closing quote; a backslash takes the character after it.
            for (++i; i < size && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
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
    rapidjson::Document parsed;
    // Only well-formed UTF-8, as JSON is; the nesting is checked above.
    parsed.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (parsed.HasParseError() || anyHalfASurrogatePair(parsed))
        return refusedReading("it is not an .ipuz file (it is not well-formed JSON)");
    const json& document = parsed;
    if (!document.IsObject()) return refusedReading("it is not an .ipuz file (it holds no JSON object)");

    const json* kind = member(document, "kind");
    bool crosswordKind = false;
    if (kind && kind->IsArray())
        for (const json& name : kind->GetArray())
            if (name.IsString()) {
                const std::string_view value = textOf(name);
                if (value.rfind("http://ipuz.org/crossword", 0) == 0 ||
                    value.rfind("https://ipuz.org/crossword", 0) == 0)
                    crosswordKind = true;
            }
    if (!crosswordKind) {
        if (!kind) return refusedReading("it names no kind of puzzle; kwirl plays crosswords");
        // Mended (behaviour 85): a refusal says what is wrong in words, quoting at most a short excerpt.
        return refusedReading("it is a puzzle of kind " + kindName(*kind) + "; kwirl plays crosswords");
    }

    const json* dimensions = member(document, "dimensions");
    if (!dimensions || !dimensions->IsObject()) return refusedReading("it gives no dimensions (width and height)");
    const json* widthField = member(*dimensions, "width");
    const json* heightField = member(*dimensions, "height");
    const auto widthRead = widthField ? wholeNumber(*widthField) : std::nullopt;
    const auto heightRead = heightField ? wholeNumber(*heightField) : std::nullopt;
    if (!widthRead || !heightRead) return refusedReading("its dimensions are not two whole numbers");
    const int width = widthRead.value_or(0);
    const int height = heightRead.value_or(0);
    if (const std::string refusal = sizeRefusal(width, height); !refusal.empty()) return refusedReading(refusal);
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const std::string size = std::to_string(width) + "\u00d7" + std::to_string(height);

    const json hash("#");
    const json zero(0);
    const json* blockField = member(document, "block");
    const json* emptyField = member(document, "empty");
    const json& block = blockField ? *blockField : hash;
    const json& empty = emptyField ? *emptyField : zero;
    // Whether a value is the block value, the empty value, or a number or
    // label of a white cell; cells in the puzzle grid may be objects
    // holding that value as "cell", with a style (circles, shading, bars).
    FileReading reading;
    const auto sameValue = [](const json& a, const json& b) {
        if (sameJson(a, b)) return true;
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
    const json* puzzle = member(document, "puzzle");
    if (!puzzle || !puzzle->IsArray() || puzzle->Size() != h)
        return refusedReading("its puzzle grid is not " + size + " as its dimensions say");
    for (std::size_t r = 0; r < h; ++r) {
        const json& row = (*puzzle)[static_cast<rapidjson::SizeType>(r)];
        if (!row.IsArray() || row.Size() != w)
            return refusedReading("its puzzle grid is not " + size + " as its dimensions say");
        for (std::size_t c = 0; c < w; ++c) {
            const json* cell = &row[static_cast<rapidjson::SizeType>(c)];
            if (cell->IsObject()) {
                if (const json* styleField = member(*cell, "style")) {
                    // Added (behaviour 79): an .ipuz's circles, shading and bars are kept and drawn.
                    const json* style = styleOf(document, *styleField);
                    std::uint8_t& mark = marks[r * w + c];
                    const json* shape = style ? member(*style, "shapebg") : nullptr;
                    if (isText(shape, "circle")) mark |= markCircle;
                    const json* colour = style ? member(*style, "color") : nullptr;
                    const json* highlight = style ? member(*style, "highlight") : nullptr;
                    if ((highlight && highlight->IsBool() && highlight->GetBool()) ||
                        (colour && colour->IsString() && !isText(colour, "FFFFFF") && !isText(colour, "#FFFFFF") &&
                         !isText(colour, "ffffff")))
                        mark |= markShade;
                    const json* bars = style ? member(*style, "barred") : nullptr;
                    if (bars && bars->IsString())
                        for (const char side : textOf(*bars)) {
                            if (side == 'R' || side == 'r') mark |= barRight;
                            if (side == 'B' || side == 'b') mark |= barBelow;
                            if ((side == 'T' || side == 't') && r > 0) marks[(r - 1) * w + c] |= barBelow;
                            if ((side == 'L' || side == 'l') && c > 0) marks[r * w + c - 1] |= barRight;
                        }
                    // What else a style draws (a text colour, a divided square, ...) is said to be left out.
                    if (style)
                        for (const auto& [key, value] : members(*style))
                            if (key != "color" && key != "highlight" && key != "barred" &&
                                !(key == "shapebg" && isText(value, "circle")))
                                ignore(reading, "its other marks of squares");
                }
                const json* value = member(*cell, "cell");
                cell = value ? value : &empty;
            }
            if (cell->IsNull() || (!sameValue(*cell, empty) && sameValue(*cell, block))) {
                // A square left out of the puzzle (null) is shown as a black square.
                crossword.squares[r * w + c] = '#';
            } else if (!cell->IsNumber() && !cell->IsString()) {
                return refusedReading("its puzzle grid has " + described(*cell) + " at " +
                                      squareName(static_cast<int>(r), static_cast<int>(c)));
            }
        }
    }
    for (std::size_t at = 0; at < w * h; ++at)
        if (crossword.squares[at] == '#') marks[at] = 0;
    if (std::any_of(marks.begin(), marks.end(), [](std::uint8_t m) { return m != 0; })) crossword.marks = marks;

    const json* solution = member(document, "solution");
    // Added (behaviour 80): an .ipuz without a solution plays without one.
    crossword.hasSolution = solution && !solution->IsNull();
    if (crossword.hasSolution && !solution->IsArray()) return refusedReading("its solution is not a grid of letters");
    for (std::size_t r = 0; r < h && crossword.hasSolution; ++r)
        for (std::size_t c = 0; c < w; ++c) {
            if (crossword.squares[r * w + c] == '#') continue;
            const json* cell = nullptr;
            const auto row = static_cast<rapidjson::SizeType>(r);
            const auto column = static_cast<rapidjson::SizeType>(c);
            if (r < solution->Size() && (*solution)[row].IsArray() && c < (*solution)[row].Size())
                cell = &(*solution)[row][column];
            if (cell && cell->IsObject()) cell = member(*cell, "value");
            std::string letters;
            if (cell && cell->IsString()) letters = textOf(*cell);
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
    const json* clues = member(document, "clues");
    if (clues && clues->IsObject()) {
        for (const auto& [key, list] : members(*clues)) {
            const std::string direction(key.substr(0, key.find(':')));
            const bool across = direction == "Across" || direction == "across";
            if (!across && direction != "Down" && direction != "down")
                return refusedReading("it has clues " + excerpt(key) + "; kwirl plays Across and Down clues");
            if (!list->IsArray()) return refusedReading("its " + direction + " clues are not a list");
            for (const json& clue : list->GetArray()) {
                FileClue read;
                read.across = across;
                bool whole = false;
                const auto label = [](const json& number) {
                    if (number.IsInt64()) return std::to_string(number.GetInt64());
                    if (number.IsUint64()) return std::to_string(number.GetUint64());
                    return number.IsString() ? plainText(textOf(number)) : std::string("?");
                };
                const auto labelled = [](const json* number) {
                    return number && (isInteger(*number) || number->IsString());
                };
                const json* clueText = member(clue, "clue");
                if (clue.IsArray() && clue.Size() == 2 && clue[1].IsString() && labelled(&clue[0])) {
                    read.label = label(clue[0]);
                    read.text = textOf(clue[1]);
                    whole = true;
                } else if (clueText && clueText->IsString()) {
                    const json* number = member(clue, "number");
                    const json* labelField = member(clue, "label");
                    if (labelled(number))
                        read.label = label(*number);
                    else if (labelField && labelField->IsString())
                        read.label = label(*labelField);
                    read.text = textOf(*clueText);
                    const json* enumeration = member(clue, "enumeration");
                    if (enumeration && enumeration->IsString()) read.enumeration = plainText(textOf(*enumeration));
                    const json* cells = member(clue, "cells");
                    if (cells && cells->IsArray()) {
                        // ipuz writes a square as [column, row], counted from 1.
                        for (const json& square : cells->GetArray()) {
                            const bool pair = square.IsArray() && square.Size() == 2;
                            const int x = pair ? wholeNumber(square[0]).value_or(0) : 0;
                            const int y = pair ? wholeNumber(square[1]).value_or(0) : 0;
                            if (x < 1 || y < 1 || x > width || y > height)
                                return refusedReading("its " + direction + " clue " + excerpt(read.label) +
                                                      " gives a square outside its grid");
                            read.cells.emplace_back(y - 1, x - 1);
                        }
                    }
                    whole = true;
                } else if (clue.IsString()) {
                    const std::string line(textOf(clue));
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
