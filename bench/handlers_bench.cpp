// One pass of each key handler of the play screen, on the real game left in
// its key loop: the work between one key and the next; on the built-in
// board (board:13) and on a 25x25 board opened from its file (board:25).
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

// The largest board the game plays, opened from its file as the program
// opens one: each handler runs on it too (the "/25x25" benchmarks).
const Issue& largeIssue() {
    static const Issue issue = [] {
        OpenedCrossword opened =
            openCrosswordFile(std::filesystem::path(KWIRL_SOURCE_DIR) / "tests/formats/fixtures/grid25x25.xd");
        if (!opened.issue) throw std::runtime_error("the 25x25 fixture does not open: " + opened.refusal);
        return Issue(std::move(*opened.issue));
    }();
    return issue;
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
    GameInKeyLoop setup(state.range(0) == 25 ? largeIssue() : builtInIssue());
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
BENCHMARK(letterOverLetter)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(25)->ArgName("board");

void cursorMove(benchmark::State& state) {
    handler(state, nullptr, [](Game& game, Platform&) {
        game.eraseCursor();
        game.moveRight();
    });
}
BENCHMARK(cursorMove)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(25)->ArgName("board");

void nextClue(benchmark::State& state) {
    handler(state, nullptr, [](Game& game, Platform&) { game.nextClue(); });
}
BENCHMARK(nextClue)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(25)->ArgName("board");

void toggleClues(benchmark::State& state) {
    handler(state, nullptr, [](Game& game, Platform&) { game.toggleClues(); });
}
BENCHMARK(toggleClues)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(25)->ArgName("board");

// From opening the view to the restored side panel; the key that closes it is already waiting.
void solutionView(benchmark::State& state) {
    handler(state, nullptr, [](Game& game, Platform& platform) {
        platform.keyboard.pressCharacter('x');
        game.showSolution();
    });
}
BENCHMARK(solutionView)->Unit(benchmark::kMicrosecond)->Arg(13)->Arg(25)->ArgName("board");

}  // namespace
}  // namespace kwirl
