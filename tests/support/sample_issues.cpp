/*
 * Builds whole crosswords in code for tests, from a handwritten 5 by 5 grid to patterns of any
 * size. Each builder first sets the width, the height and the string of squares, row by row with
 * '#' for black. It then passes the content to numberedClues, which has makeIssueTables number the
 * grid and writes one clue for each entry. Label, date and notice are plain texts that play no
 * part in the numbering.
 */
#include "support/sample_issues.hpp"

#include <string>

namespace kwirl::test {

namespace {

// Clue texts "Across N" / "Down N" for every entry the grid's numbering gives.
void numberedClues(IssueContent& content) {
    const IssueTables t = makeIssueTables(content.width, content.height, content.squares);
    content.acrossClues.clear();
    content.downClues.clear();
    // The number tables are read from index 1 up to the count, the clue lists are filled from 0:
    // entry i has its clue at i - 1.
    for (int i = 1; i <= t.acrossCount; ++i)
        content.acrossClues.push_back("Across " + std::to_string(t.acrossNumbers[static_cast<std::size_t>(i)]));
    for (int i = 1; i <= t.downCount; ++i)
        content.downClues.push_back("Down " + std::to_string(t.downNumbers[static_cast<std::size_t>(i)]));
}

}  // namespace

IssueContent miniIssue() {
    IssueContent c;
    c.width = 5;
    c.height = 5;
    c.squares =
        "#CAT#"
        "HOUSE"
        "ARISE"
        "TEARS"
        "#SNS#";
    numberedClues(c);
    c.label = "Mini";
    c.date = "May 1, 2026";
    c.title = "Tiny Test";
    c.notice = "By A. Tester";
    return c;
}

IssueContent elevenIssue() {
    IssueContent c;
    c.width = 11;
    c.height = 11;
    std::string squares;
    for (int r = 0; r < 11; ++r)
        for (int col = 0; col < 11; ++col)
            squares += (r % 4 == 3 && col % 4 == 3) ? '#' : static_cast<char>('A' + (r * 11 + col) % 26);
    c.squares = squares;
    numberedClues(c);
    // Replaced only after numberedClues, which empties both lists before it fills them.
    c.acrossClues[0] =
        "A clue that runs on well past the thirty-two characters of the clue line, so that "
        "the side panel shows it whole";
    c.acrossClues[1] = "Caf\u00e9 cr\u00e8me, \u201cbitte\u201d \u2014 gr\u00fc\u00dfe";
    c.label = "Eleven";
    c.date = "June 2, 2026";
    c.notice = "\u00a9 2026 Se\u00f1or Tester";
    return c;
}

IssueContent quickIssue() {
    IssueContent c;
    c.width = 13;
    c.height = 13;
    std::string squares;
    // Black where row and column are both odd: 6 by 6, so 36 black squares.
    for (int r = 0; r < 13; ++r)
        for (int col = 0; col < 13; ++col)
            squares += (r % 2 == 1 && col % 2 == 1) ? '#' : static_cast<char>('A' + (r + 2 * col) % 26);
    c.squares = squares;
    numberedClues(c);
    c.label = "Quick 13";
    c.date = "July 3, 2026";
    c.title = "Quick Crossword";
    c.notice = "Copyright 2026 Q. Setter";
    return c;
}

}  // namespace kwirl::test

namespace kwirl::test {

// A width or height under 4 gives no black square. Row 4, column 2 holds 28 + 6 = 34, mod 26 = 8,
// so 'I'.
IssueContent patternIssue(int width, int height) {
    IssueContent c;
    c.width = width;
    c.height = height;
    for (int r = 0; r < height; ++r)
        for (int col = 0; col < width; ++col)
            c.squares += r % 4 == 3 && col % 4 == 3 ? '#' : static_cast<char>('A' + (7 * r + 3 * col) % 26);
    numberedClues(c);
    c.label = std::to_string(width) + " by " + std::to_string(height);
    c.date = "August 4, 2026";
    c.notice = "By P. Attern";
    return c;
}

}  // namespace kwirl::test
