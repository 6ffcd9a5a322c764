/*
 * Trims issue texts and lays out the fixed-width header line, giving the date precedence over the
 * label.
 */
#include "render/issue_texts.hpp"

namespace kwirl {

std::string fitted(std::string_view text, std::size_t width) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text.substr(0, width));
}

std::string headerIssueLine(std::string_view label, std::string_view date) {
    constexpr std::size_t inside = 27;
    const std::string shownDate = fitted(date, 14);
    std::string shownLabel = fitted(label, inside);
    const std::size_t gap = shownDate.empty() || shownLabel.empty() ? 0 : 1;
    // Label 20 and date 10 need 31 with the gap, so the label drops to 16. The date's limit of 14
    // leaves it at least 12.
    if (shownLabel.size() + gap + shownDate.size() > inside) shownLabel.resize(inside - gap - shownDate.size());
    const std::size_t spaces = inside - shownLabel.size() - shownDate.size();
    return " " + shownLabel + std::string(spaces, ' ') + shownDate + " ";
}

}  // namespace kwirl
