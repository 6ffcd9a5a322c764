#include "render/issue_texts.hpp"

namespace kwirl {

namespace {

// `text` cut to at most `width` characters at the end of a word (a word
// longer than the width is cut in it), without spaces at its end.
std::string_view cutAtWordEnd(std::string_view text, std::size_t width) {
    if (text.size() > width) {
        // Mended (behaviour 93): a title or an author cut to fit is cut at a word's end.
        const std::size_t space = text.substr(0, width + 1).find_last_of(' ');
        text = text.substr(0, space == std::string_view::npos ? width : space);
    }
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string fitted(std::string_view text, std::size_t width) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return std::string(cutAtWordEnd(text, width));
}

std::string headerIssueLine(std::string_view label, std::string_view date) {
    constexpr std::size_t inside = 27;
    const std::string shownDate = fitted(date, 14);
    std::string shownLabel = fitted(label, inside);
    const std::size_t gap = shownDate.empty() || shownLabel.empty() ? 0 : 1;
    if (shownLabel.size() + gap + shownDate.size() > inside)
        shownLabel = std::string(cutAtWordEnd(shownLabel, inside - gap - shownDate.size()));
    const std::size_t spaces = inside - shownLabel.size() - shownDate.size();
    return " " + shownLabel + std::string(spaces, ' ') + shownDate + " ";
}

}  // namespace kwirl
