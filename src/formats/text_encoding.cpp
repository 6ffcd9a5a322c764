#include "formats/text_encoding.hpp"

#include <array>
#include <optional>

namespace kwirl {

namespace {

// The characters of Windows-1252's bytes 0x80 to 0x9F, where it differs
// from Latin-1 (0: no character).
constexpr std::array<char32_t, 32> windows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The code point that starts at `at`, and its length; nothing for bytes
// that are not UTF-8 there.
std::optional<std::pair<char32_t, std::size_t>> codeAt(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::size_t more = 0;
    char32_t code = 0;
    if (byte < 0x80) return std::pair<char32_t, std::size_t>(byte, 1);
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
        return std::nullopt;
    }
    if (at + more >= text.size()) return std::nullopt;
    for (std::size_t k = 1; k <= more; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and codes past U+10FFFF.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return std::pair(code, more + 1);
}

bool between(char32_t code, char32_t low, char32_t high) { return code >= low && code <= high; }

// A code point that draws nothing of its own: it changes the character before it.
bool joinsThePrevious(char32_t code) {
    return between(code, 0x0300, 0x036F) || between(code, 0x1AB0, 0x1AFF) || between(code, 0x20D0, 0x20FF) ||
           between(code, 0xFE00, 0xFE0F) || between(code, 0xFE20, 0xFE2F) || between(code, 0x1F3FB, 0x1F3FF) ||
           between(code, 0xE0000, 0xE007F) || between(code, 0xE0100, 0xE01EF) || code == 0x200C;
}

bool regionalIndicator(char32_t code) { return between(code, 0x1F1E6, 0x1F1FF); }

}  // namespace

bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto code = codeAt(text, at);
        if (!code) return false;
        at += code->second;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string utf8FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t high = byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80u] : byte;
        appendUtf8(out, high == 0 ? 0xFFFD : high);
    }
    return out;
}

std::string windows1252FromUtf8(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto code = codeAt(utf8, at);
        if (!code) {
            out += '?';
            ++at;
            continue;
        }
        at += code->second;
        const char32_t c = code->first;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        char byte = '?';
        for (std::size_t i = 0; i < windows1252High.size(); ++i)
            if (windows1252High[i] != 0 && windows1252High[i] == c) byte = static_cast<char>(0x80 + i);
        out += byte;
    }
    return out;
}

std::string readerText(std::string_view utf8) {
    // Mended (behaviour 86): an emoji is one character however many code points it takes; the ohm sign is omega.
    std::string out;
    out.reserve(utf8.size());
    bool joining = false;   // after a zero-width joiner: the next code point is part of the character before
    bool flagOpen = false;  // after the first of a flag's two regional indicators
    for (std::size_t at = 0; at < utf8.size();) {
        // A run of printable ASCII is itself, but for a character that a joiner joins to the one before.
        std::size_t plain = at;
        if (!joining)
            while (plain < utf8.size() && utf8[plain] >= ' ' && utf8[plain] < '\x7F') ++plain;
        if (plain > at) {
            out.append(utf8.substr(at, plain - at));
            at = plain;
            flagOpen = false;
            continue;
        }
        const auto read = codeAt(utf8, at);
        if (!read) {  // not UTF-8 (the readers pass only UTF-8): one replacement character
            appendUtf8(out, 0xFFFD);
            ++at;
            continue;
        }
        char32_t code = read->first;
        at += read->second;
        if (code == 0x200D) {
            joining = true;
            continue;
        }
        if (joining || joinsThePrevious(code)) {
            joining = false;
            continue;
        }
        if (regionalIndicator(code)) {
            flagOpen = !flagOpen;
            if (!flagOpen) continue;
        } else {
            flagOpen = false;
        }
        if (code < 0x20 || code == 0x7F) code = ' ';
        if (code == 0x2126) code = 0x03A9;  // OHM SIGN: GREEK CAPITAL LETTER OMEGA
        if (code == 0x212B) code = 0x00C5;  // ANGSTROM SIGN: A WITH RING ABOVE
        if (code == 0x212A) code = 'K';     // KELVIN SIGN
        appendUtf8(out, code);
    }
    return out;
}

std::string asciiLowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string excerpt(std::string_view text, std::size_t longest) {
    std::string out = "\"";
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (characters == longest) {
            out += "...";
            break;
        }
        const auto read = codeAt(text, at);
        if (!read || read->first < 0x20 || read->first == 0x7F || between(read->first, 0x80, 0x9F)) {
            out += '?';
            at += read ? read->second : 1;
        } else {
            out += text.substr(at, read->second);
            at += read->second;
        }
        ++characters;
    }
    return out + "\"";
}

}  // namespace kwirl
