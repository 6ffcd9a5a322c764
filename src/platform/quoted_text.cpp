/*
 * Builds the quoted form byte by byte, so the result is plain printable ASCII on one line whatever
 * the input holds.
 */
#include "platform/quoted_text.hpp"

namespace kwirl {

// Added (behaviour 23): outside text in a message is quoted, escaped and cut.
std::string quotedForMessage(std::string_view text, std::size_t limit) {
    static constexpr char hex[] = "0123456789abcdef";
    // The limit counts input bytes, before escaping: 40 control bytes can give 160 characters
    // between the quotes.
    const bool cut = limit > 0 && text.size() > limit;
    if (cut) text = text.substr(0, limit);
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Two digits, high half first: byte 0x1B becomes \x1b.
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    if (cut) out += "...";
    return out;
}

}  // namespace kwirl
