#include "formats/ipuz.hpp"

#include "play/publisher.hpp"
#include "play/puzzle_content.hpp"
#include "render/notice.hpp"

namespace kwirl {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The clue number shown in each numbered cell, 0 in every other cell.
std::array<int, cellCount + 1> clueNumberOfCell() {
    std::array<int, cellCount + 1> numbers{};
    for (int i = 1; i <= clueCount; ++i) {
        numbers[static_cast<std::size_t>(gridTables.acrossFirstCell[static_cast<std::size_t>(i)])] = acrossNumbers(i);
        numbers[static_cast<std::size_t>(gridTables.downFirstCell[static_cast<std::size_t>(i)])] = downNumbers(i);
    }
    return numbers;
}

nlohmann::json clueList(const std::array<std::string_view, clueCount>& texts, int (*number)(int)) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 1; i <= clueCount; ++i)
        list.push_back(nlohmann::json::array({number(i), std::string(texts[static_cast<std::size_t>(i - 1)])}));
    return list;
}

}  // namespace

nlohmann::json issueAsIpuz(const std::optional<SavedProgress>& saved) {
    nlohmann::json ipuz;
    ipuz["version"] = "http://ipuz.org/v2";
    ipuz["kind"] = {"http://ipuz.org/crossword#1"};
    ipuz["title"] = "The VELTROSIA Crossword";
    ipuz["publication"] = "The VELTROSIA Crossword, VOL I - 6";
    ipuz["uniqueid"] = "VOL I - 6";
    ipuz["date"] = "03/20/1995";
    ipuz["notes"] = "VOL I - 6, March 20, 1995. Published Every Monday.";
    ipuz["author"] = authorName;
    ipuz["copyright"] = noticeLine;
    ipuz["publisher"] = trimmed(adPublisherName);
    ipuz["origin"] = "kwirl";
    ipuz["block"] = "#";
    ipuz["dimensions"] = {{"width", gridSize}, {"height", gridSize}};

    const auto numbers = clueNumberOfCell();
    nlohmann::json puzzle = nlohmann::json::array();
    nlohmann::json solution = nlohmann::json::array();
    nlohmann::json letters = nlohmann::json::array();
    for (int r = 1; r <= gridSize; ++r) {
        nlohmann::json puzzleRow = nlohmann::json::array();
        nlohmann::json solutionRow = nlohmann::json::array();
        nlohmann::json lettersRow = nlohmann::json::array();
        for (int c = 1; c <= gridSize; ++c) {
            const int cell = cellAt(r, c);
            const char answer = solutionLetter(r, c);
            solutionRow.push_back(answer == '\0' ? std::string("#") : std::string(1, answer));
            if (cell == 0) {
                puzzleRow.push_back("#");
                lettersRow.push_back("#");
                continue;
            }
            puzzleRow.push_back(numbers[static_cast<std::size_t>(cell)]);
            if (saved) {
                const char letter = saved->letters[static_cast<std::size_t>(cell)];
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
    ipuz["clues"] = {{"Across", clueList(acrossClueTexts, acrossNumbers)},
                     {"Down", clueList(downClueTexts, downNumbers)}};
    return ipuz;
}

int exportIpuz(const std::string& file, const std::filesystem::path& workingDirectory, std::ostream& standardOutput,
               std::ostream& errors, const std::optional<std::filesystem::path>& userFolder) {
    std::optional<SavedProgress> saved;
    if (!progressForExport(workingDirectory, userFolder, errors, saved)) return 1;
    return writeExport(file, issueAsIpuz(saved).dump(2) + "\n", standardOutput, errors);
}

}  // namespace kwirl
