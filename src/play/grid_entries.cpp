/*
 * Scans the grid once in reading order and lists the runs that begin at each white square. The
 * start test and the length count both ask the same joining lambdas, so a black square, an edge
 * and a bar end a run alike. The resulting order, Across before Down under a shared number, is
 * what makeIssueTables relies on when it gives out clue indexes.
 */
#include "play/grid_entries.hpp"

#include <cstddef>

namespace kwirl {

std::vector<GridEntry> gridEntries(int width, int height, std::string_view squares,
                                   std::span<const std::uint8_t> marks) {
    const auto at = [&](int r, int c) {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c);
    };
    const auto white = [&](int r, int c) {
        // A square beyond the end of a short `squares` counts as black, so a wrong length shortens
        // runs instead of reading past the text.
        return r >= 0 && r < height && c >= 0 && c < width && at(r, c) < squares.size() && squares[at(r, c)] != '#';
    };
    const auto mark = [&](int r, int c) -> std::uint8_t { return at(r, c) < marks.size() ? marks[at(r, c)] : 0; };
    // Whether a run goes on from (r, c) to the next square across or down.
    const auto joinsRight = [&](int r, int c) { return white(r, c) && white(r, c + 1) && !(mark(r, c) & barRight); };
    const auto joinsBelow = [&](int r, int c) { return white(r, c) && white(r + 1, c) && !(mark(r, c) & barBelow); };
    std::vector<GridEntry> entries;
    int number = 0;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            if (!white(r, c)) continue;
            // A run begins where nothing joins from the left but something joins to the right. In
            // a row ABCD with barRight on B, runs begin at A and at C, each two long; a square cut
            // off on both sides begins none.
            const bool beginsAcross = !(c > 0 && joinsRight(r, c - 1)) && joinsRight(r, c);
            const bool beginsDown = !(r > 0 && joinsBelow(r - 1, c)) && joinsBelow(r, c);
            if (!beginsAcross && !beginsDown) continue;
            ++number;
            if (beginsAcross) {
                int length = 1;
                while (joinsRight(r, c + length - 1)) ++length;
                entries.push_back({number, true, r, c, length});
            }
            if (beginsDown) {
                int length = 1;
                while (joinsBelow(r + length - 1, c)) ++length;
                entries.push_back({number, false, r, c, length});
            }
        }
    return entries;
}

}  // namespace kwirl
