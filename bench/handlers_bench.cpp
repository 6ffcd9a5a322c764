// One pass of each key handler of the play screen, on the real game left in
// its key loop: the work between one key and the next; on the built-in
// board (board:13) and on a 21x21 and a 25x25 board opened from their files
// (board:21, board:25).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>

#include "formats/crossword_reader.hpp"
#include "headless/headless.hpp"

namespace kwirl {
namespace {

// A larger board, opened from its file as the program opens one: each
// handler runs on the largest the game plays and on a 21x21 one too (the
// "board:25" and "board:21" benchmarks).
Issue openedIssue(const char* fixture) {
    OpenedCrossword opened =
        openCrosswordFile(std::filesystem::path(KWIRL_SOURCE_DIR) / "tests/formats/fixtures" / fixture);
    if (!opened.issue)
        throw std::runtime_error(std::string("the fixture does not open: ") + fixture + ": " + opened.refusal);
    return std::move(*opened.issue);
}

const Issue& issueOfSide(std::int64_t side) {
    static const Issue grid21 = openedIssue("grid21x21.xd");
    static const Issue grid25 = openedIssue("grid25x25.xd");
    return side == 25 ? grid25 : side == 21 ? grid21 : builtInIssue();
}

// A game past the title screen and the start-up, waiting in its key loop,
// in a scratch directory of its own (so no progress file is found).
class GameInKeyLoop {
public:
    explicit GameInKeyLoop(const Issue& issue) {
        directory_ = std::filesystem::temp_directory_path() / ("kwirl-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory_);
        run_ = std::make_unique<HeadlessRun>(" ", 0, directory_, -1, ".", issue);
        run_->run();  // ends when the key loop asks for a key the script does not have
    }
    ~GameInKeyLoop() {
        run_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    Game& game() { return run_->game(); }
    Platform& platform() { return run_->platform(); }

private:
    std::filesystem::path directory_;
    std::unique_ptr<HeadlessRun> run_;
};

void handler(benchmark::State& state, const std::function<void(Game&, Platform&)>& prepare,
             const std::function<void(Game&, Platform&)>& handle) {
    GameInKeyLoop setup(issueOfSide(state.range(0)));
    Game& game = setup.game();
    Platform& platform = setup.platform();
    if (prepare) prepare(game, platform);
    const int startUpError = game.lastError();  // "File not found": there is no progress file
    for (auto _ : state) {
        handle(game, platform);
        benchmark::DoNotOptimize(platform.screen.generation());
    }
    if (game.lastError() != startUpError) state.SkipWithError("the handler raised an error");
}

void letterOverLetter(benchmark::State& state) {
    handler(
        state,
        [](Game& game, Platform&) {
            game.pressedKey = "W";
            game.letterKey();  // the cell now holds a letter: each pass clears it first
        },
        [](Game& game, Platform&) {
            game.pressedKey = "W";
            game.letterKey();
        });
}
BENCHMARK(letterOverLetter)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(21)->Arg(25)->ArgName("board");

void cursorMove(benchmark::State& state) {
    handler(state, nullptr, [](Game& game, Platform&) {
        game.eraseCursor();
        game.moveRight();
    });
}
BENCHMARK(cursorMove)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(21)->Arg(25)->ArgName("board");

void nextClue(benchmark::State& state) {
    handler(state, nullptr, [](Game& game, Platform&) { game.nextClue(); });
}
BENCHMARK(nextClue)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(21)->Arg(25)->ArgName("board");

void toggleClues(benchmark::State& state) {
    handler(state, nullptr, [](Game& game, Platform&) { game.toggleClues(); });
}
BENCHMARK(toggleClues)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(21)->Arg(25)->ArgName("board");

// From opening the view to the restored side panel; the key that closes it is already waiting.
void solutionView(benchmark::State& state) {
    handler(state, nullptr, [](Game& game, Platform& platform) {
        platform.keyboard.pressCharacter('x');
        game.showSolution();
    });
}
BENCHMARK(solutionView)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(21)->Arg(25)->ArgName("board");

}  // namespace
}  // namespace kwirl
