#pragma once
// Issues built in code, for tests that play crosswords other than issue 6.
#include "play/issue.hpp"

namespace kwirl::test {

// A 5 by 5 mini with its corners black.
IssueContent miniIssue();
// An 11 by 11 with a clue longer than the clue line and texts outside ASCII.
IssueContent elevenIssue();
// A 13 by 13 with unchecked squares, as in quick crosswords: every other
// square of the even rows is black.
IssueContent quickIssue();

}  // namespace kwirl::test

namespace kwirl::test {

// A grid of any shape: black squares at every fourth row and column (0-based
// row and column 3, 7, 11, ...), the letters running through the alphabet
// (row r, column c holds 'A' + (7r + 3c) mod 26), clues "Across N"/"Down N".
IssueContent patternIssue(int width, int height);

}  // namespace kwirl::test
