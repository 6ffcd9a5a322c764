/*
 * Writes an issue, with the player's letters if there are any, as an ipuz JSON document.
 * exportIpuz fetches the progress, has issueAsIpuz build the whole document in memory, and hands
 * the text to writeExport. issueAsIpuz walks the grid once and fills the puzzle, solution and
 * saved grids side by side, while clueList supplies the two clue lists.
 */
#include "formats/ipuz.hpp"

#include "play/publisher.hpp"
#include "render/notice.hpp"

namespace kwirl {

namespace {

// The result is a view into the caller's text, which must outlive it. Text of blanks alone gives
// an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

nlohmann::json clueList(const Issue& issue, bool across) {
    const IssueTables& t = issue.tables();
    const auto& texts = across ? issue.content().acrossClues : issue.content().downClues;
    const auto& numbers = across ? t.acrossNumbers : t.downNumbers;
    // Made as an array from the start, so that an empty list is written as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    // The number tables count from 1 and the texts from 0: texts[0] goes with numbers[1]. The
    // texts must therefore be in the order of the numbering.
    for (std::size_t i = 0; i < texts.size(); ++i) list.push_back(nlohmann::json::array({numbers[i + 1], texts[i]}));
    return list;
}

}  // namespace

nlohmann::json issueAsIpuz(const std::optional<SavedProgress>& saved, const Issue& issue) {
    const IssueContent& content = issue.content();
    nlohmann::json ipuz;
    ipuz["version"] = "http://ipuz.org/v2";
    // The braces make this a list holding one string, not a plain string.
    ipuz["kind"] = {"http://ipuz.org/crossword#1"};
    if (issue.builtIn()) {
        ipuz["title"] = "The VELTROSIA Crossword";
        ipuz["publication"] = "The VELTROSIA Crossword, VOL I - 6";
        ipuz["uniqueid"] = "VOL I - 6";
        ipuz["date"] = "03/20/1995";
        ipuz["notes"] = "VOL I - 6, March 20, 1995. Published Every Monday.";
        ipuz["author"] = authorName;
        ipuz["copyright"] = noticeLine;
        ipuz["publisher"] = trimmed(adPublisherName);
    } else {
        // An opened crossword: its title, date and author as the game shows them.
        ipuz["title"] = content.label;
        // Empty texts leave their key out of the document instead of writing an empty value.
        if (!content.date.empty()) ipuz["date"] = content.date;
        if (!content.notice.empty()) ipuz["author"] = content.notice;
    }
    ipuz["origin"] = "kwirl";
    // The same character is written out for black squares in the grids below; the two must change
    // together.
    ipuz["block"] = "#";
    ipuz["dimensions"] = {{"width", content.width}, {"height", content.height}};

    const IssueTables& t = issue.tables();
    nlohmann::json puzzle = nlohmann::json::array();
    nlohmann::json solution = nlohmann::json::array();
    nlohmann::json letters = nlohmann::json::array();
    for (int r = 1; r <= content.height; ++r) {
        nlohmann::json puzzleRow = nlohmann::json::array();
        nlohmann::json solutionRow = nlohmann::json::array();
        nlohmann::json lettersRow = nlohmann::json::array();
        for (int c = 1; c <= content.width; ++c) {
            const int cell = puzzleCellAt(issue, r, c);
            const char answer = solutionLetter(r, c, issue);
            // Wrapped in a string because nlohmann::json would store a bare char as a number.
            solutionRow.push_back(answer == '\0' ? std::string("#") : std::string(1, answer));
            // The solution row already has its square by now, so a black square adds only to the
            // other two before moving on, which keeps the columns in step.
            if (cell == 0) {
                puzzleRow.push_back("#");
                lettersRow.push_back("#");
                continue;
            }
            puzzleRow.push_back(t.number[static_cast<std::size_t>(cell)]);
            // Without saved progress the letter rows get only their black squares and come out too
            // short. That does no harm, because the grid is put into the document only when
            // `saved` is set.
            if (saved) {
                const char letter = saved->letters[static_cast<std::size_t>(cell)];
                // A cell the player left empty has '\0' and becomes an empty string, so that it
                // still takes up its column.
                lettersRow.push_back(letter == '\0' ? std::string() : std::string(1, letter));
            }
        }
        puzzle.push_back(std::move(puzzleRow));
        solution.push_back(std::move(solutionRow));
        letters.push_back(std::move(lettersRow));
    }
    ipuz["puzzle"] = std::move(puzzle);
    ipuz["solution"] = std::move(solution);
    if (saved) ipuz["saved"] = std::move(letters);
    ipuz["clues"] = {{"Across", clueList(issue, true)}, {"Down", clueList(issue, false)}};
    return ipuz;
}

int exportIpuz(const std::string& file, const std::filesystem::path& workingDirectory, std::ostream& standardOutput,
               std::ostream& errors, const std::optional<std::filesystem::path>& userFolder, const Issue& issue) {
    std::optional<SavedProgress> saved;
    // progressForExport has already written its line, so the export stops here with status 1
    // before any output is made. An empty `saved` with a true result means an export without
    // letters.
    if (!progressForExport(workingDirectory, userFolder, errors, saved, issue)) return 1;
    // dump needs the texts to be UTF-8 and throws on others; it runs before writeExport is
    // entered, so nothing has been written by then.
    return writeExport(file, issueAsIpuz(saved, issue).dump(2) + "\n", standardOutput, errors);
}

}  // namespace kwirl
