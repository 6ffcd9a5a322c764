// Arbitrary bytes as the progress file, then the real game started on it.
//
// Whatever the file holds, the cursor stays on a cell of the grid and every
// cell holds nothing or one capital letter. A file in exactly the format a
// save writes is offered and restored letter for letter; anything else that
// offers a game must at least start with the 125 cell bytes and CR LF. The
// sum of the input bytes picks the answer to the question ("C" or "R") and
// whether the run then quits with a save, whose file must be well formed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz_support.hpp"
#include "headless/headless.hpp"

namespace {

namespace fs = std::filesystem;
using kwirl::fuzz::emptyCell;
using kwirl::fuzz::isCellByte;
using kwirl::fuzz::wellFormedCell;

[[noreturn]] void fail(const char* what) { kwirl::fuzz::fail("fuzz_progress", what); }

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void checkCells(kwirl::Game& game) {
    if (game.currentCell < 1 || game.currentCell > 125) fail("currentCell outside 1..125");
    for (int cell = 1; cell <= 125; ++cell) {
        const std::string& letter = game.cellLetters(cell);
        if (!letter.empty() && (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z'))
            fail("a cell holds something other than one capital letter");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    static const kwirl::fuzz::ScratchDirectory scratch("progress");
    const fs::path& dir = scratch.path();
    const fs::path progress = dir / "kwirl6.sav";
    std::error_code ignored;
    fs::remove_all(progress, ignored);
    {
        std::ofstream out(progress, std::ios::binary);
        out << file;
    }
    unsigned choice = 0;
    for (std::size_t i = 0; i < size; ++i) choice += data[i];
    const bool renew = (choice & 1U) != 0;
    const bool quit = (choice & 2U) != 0;

    kwirl::HeadlessRun run(std::string(renew ? " r" : " c") + (quit ? "{Right}{Esc}y" : ""), 0, dir);
    const kwirl::RunResult result = run.run();
    kwirl::Game& game = run.game();
    checkCells(game);

    const std::optional<int> cell = wellFormedCell(file);
    bool anyLetter = false;
    if (cell)
        for (std::size_t i = 0; i < 125; ++i) anyLetter = anyLetter || static_cast<unsigned char>(file[i]) != emptyCell;
    if (cell && anyLetter && game.hasSavedLetters != 1) fail("a well-formed saved game was not offered");
    if (game.hasSavedLetters == 1) {
        if (size < 132 || size > 134 || file.compare(125, 2, "\r\n") != 0)
            fail("a file of the wrong shape was offered");
        for (std::size_t i = 0; i < 125; ++i)
            if (!isCellByte(static_cast<unsigned char>(file[i]))) fail("a file with a non-cell byte was offered");
    } else if (game.resumed != 0) {
        fail("resumed without saved letters");
    }
    if (!quit) {
        if (result.ended) fail("the game ended without Esc");
        if (game.hasSavedLetters == 1 && !renew) {
            if (game.resumed != 1) fail("continue did not resume");
            for (int i = 1; i <= 125; ++i) {
                const auto byte = static_cast<unsigned char>(file[static_cast<std::size_t>(i - 1)]);
                const std::string want = byte == emptyCell ? "" : std::string(1, static_cast<char>(byte));
                if (game.cellLetters(i) != want) fail("a restored cell differs from the file");
            }
            if (cell && game.currentCell != *cell) fail("the cursor is not on the saved cell");
        } else {
            // Renewed, or nothing offered: an empty grid with the cursor on cell 1,
            // the answer's letter typed into it when nothing was asked.
            if (game.resumed != 0 || game.currentCell != 1) fail("a fresh start is not on cell 1");
            for (int i = 2; i <= 125; ++i)
                if (!game.cellLetters(i).empty()) fail("a fresh start has letters");
            const std::string first = game.hasSavedLetters == 1 ? "" : renew ? "R" : "C";
            if (game.cellLetters(1) != first) fail("cell 1 is not as expected");
        }
    } else {
        if (!result.ended || result.exitStatus != 0) fail("the quit with a save did not end with status 0");
        if (!wellFormedCell(readAll(progress))) fail("the save wrote a file of the wrong format");
    }
    return 0;
}
