/*
 * Checks the built-in puzzle's solution rows and clue lists against a block pattern written out
 * again here. One test fixes the character layout of the rows; the other three rely on
 * deriveEntries, which numbers the squares from that pattern and spells the words from the
 * solution's letters. The across and down lists it fills are in clue order, so entry i belongs to
 * clue i. A change to the pattern, a letter or a clue's position can therefore show up in several
 * tests at once.
 */
#include "play/puzzle_content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using kwirl::acrossClueTexts;
using kwirl::downClueTexts;
using kwirl::solutionRowTexts;

// The issue's block pattern, kept here as an independent reference.
constexpr std::array<std::string_view, 13> kPattern = {
    "##....#....##", "#.....#.....#", "......#......", "...#.....#...", "...###.###...",
    "....#...#....", "###.......###", "....#...#....", "...###.###...", "...#.....#...",
    "......#......", "#.....#.....#", "##....#....##",
};
constexpr int kSize = 13;

struct Entry {
    int number;
    std::string word;  // lowercase
};

// Squares outside the grid count as black, so words start and stop at the edges without special
// cases. The range tests must stay ahead of the lookup, since callers pass -1 and 13.
bool isWhite(int r, int c) { return r >= 0 && r < kSize && c >= 0 && c < kSize && kPattern[r][c] == '.'; }

// The letter the solution shows in a square (column c of grid row r).
char square(int r, int c) { return solutionRowTexts[r][2 * c + 1]; }

// Numbers squares in reading order and reads every entry off the solution.
void deriveEntries(std::vector<Entry>& across, std::vector<Entry>& down) {
    // Entries are appended and the vectors are not cleared, so callers pass empty ones.
    int number = 0;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            if (!isWhite(r, c)) continue;
            // A white neighbour must follow, so a lone white square starts no one-letter word.
            const bool startsAcross = !isWhite(r, c - 1) && isWhite(r, c + 1);
            const bool startsDown = !isWhite(r - 1, c) && isWhite(r + 1, c);
            if (!startsAcross && !startsDown) continue;
            // One number serves both directions: row 0, column 2 starts 1 Across and 1 Down, while
            // column 3 starts only 2 Down.
            ++number;
            auto read = [&](int dr, int dc) {
                std::string w;
                // Stops at the first black square or the grid edge, as isWhite is false for both.
                for (int i = r, j = c; isWhite(i, j); i += dr, j += dc)
                    w += static_cast<char>(std::tolower(static_cast<unsigned char>(square(i, j))));
                return w;
            };
            if (startsAcross) across.push_back({number, read(0, 1)});
            if (startsDown) down.push_back({number, read(1, 0)});
        }
    }
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

TEST(PuzzleContent, SolutionRowsHaveTheViewLayout) {
    for (int r = 0; r < kSize; ++r) {
        const std::string_view row = solutionRowTexts[r];
        SCOPED_TRACE("row " + std::to_string(r + 1));
        // Must hold before the indexing below, which reaches position 25 for the last column's
        // letter.
        ASSERT_EQ(row.size(), 27u);
        EXPECT_EQ(row.front(), ' ');
        EXPECT_EQ(row.back(), ' ');
        const bool edgeRow = r == 0 || r == kSize - 1;
        for (int c = 0; c + 1 < kSize; ++c) {
            // In the first and last rows the two black squares at each corner are joined by a '0',
            // at positions 2 and 24.
            const bool cornerGap = edgeRow && (c == 0 || c == kSize - 2);
            EXPECT_EQ(row[2 * c + 2], cornerGap ? '0' : ' ') << "separator after column " << c + 1;
        }
        for (int c = 0; c < kSize; ++c) {
            const char ch = square(r, c);
            if (isWhite(r, c))
                EXPECT_TRUE(ch >= 'A' && ch <= 'Z') << "column " << c + 1 << " has '" << ch << "'";
            else
                EXPECT_EQ(ch, '0') << "column " << c + 1;
        }
    }
}

TEST(PuzzleContent, EntriesFollowTheClueNumbering) {
    std::vector<Entry> across, down;
    deriveEntries(across, down);
    const std::vector<int> acrossNumbers = {1,  5,  9,  10, 12, 13, 15, 16, 18, 19, 20, 21, 23, 25, 26,
                                            27, 30, 31, 35, 36, 37, 38, 42, 43, 45, 47, 48, 49, 50};
    const std::vector<int> downNumbers = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 14, 17, 22, 23,
                                          24, 25, 27, 28, 29, 32, 33, 34, 38, 39, 40, 41, 44, 46};
    auto numbers = [](const std::vector<Entry>& es) {
        std::vector<int> out;
        for (const auto& e : es) out.push_back(e.number);
        return out;
    };
    EXPECT_EQ(numbers(across), acrossNumbers);
    EXPECT_EQ(numbers(down), downNumbers);
    EXPECT_EQ(across.size(), acrossClueTexts.size());
    EXPECT_EQ(down.size(), downClueTexts.size());
}

TEST(PuzzleContent, CluesAreShortPlainAndDoNotGiveAwayTheirAnswers) {
    std::vector<Entry> across, down;
    deriveEntries(across, down);
    auto check = [](const std::vector<Entry>& entries, const auto& clues, const char* dir) {
        // A failure here leaves only the lambda, so the down clues are still checked when the
        // across counts differ.
        ASSERT_EQ(entries.size(), clues.size());
        for (std::size_t i = 0; i < clues.size(); ++i) {
            const std::string_view clue = clues[i];
            SCOPED_TRACE(std::to_string(entries[i].number) + dir + " \"" + std::string(clue) + "\"");
            EXPECT_GE(clue.size(), 4u);
            EXPECT_LE(clue.size(), 25u);
            EXPECT_TRUE(std::all_of(clue.begin(), clue.end(), [](char ch) { return ch >= 0x20 && ch <= 0x7e; }));
            // This is a substring search, so an answer hidden inside a longer clue word also
            // fails.
            EXPECT_EQ(lower(clue).find(entries[i].word), std::string::npos)
                << "clue contains its answer " << entries[i].word;
        }
    };
    check(across, acrossClueTexts, "A");
    check(down, downClueTexts, "D");
}

TEST(PuzzleContent, EntriesAreDistinctDictionaryWords) {
    std::ifstream dict("/usr/share/dict/american-english");
    ASSERT_TRUE(dict) << "/usr/share/dict/american-english is missing: install the wamerican package "
                         "(apt-get install -y wamerican)";
    std::set<std::string> words;
    // Words keep their case, so an answer listed only with a capital letter is not found.
    for (std::string line; std::getline(dict, line);) words.insert(line);

    std::vector<Entry> across, down;
    deriveEntries(across, down);
    // Shared by both directions, so a word used once across and once down is reported as a repeat.
    std::set<std::string> seen;
    for (const auto* list : {&across, &down}) {
        for (const auto& e : *list) {
            EXPECT_TRUE(words.count(e.word)) << e.word << " is not in the word list";
            EXPECT_TRUE(seen.insert(e.word).second) << e.word << " appears twice";
        }
    }
}

}  // namespace
