// Arbitrary bytes as the progress file, read by the game's byte check and
// then restored into a game that is already on its play screen.
//
// The game is started once, in a folder of its own without a progress file,
// up to its key loop. Each input is written as the progress file, opened as
// the flow opens it, and restoreProgress runs with the game's variables as
// the start leaves them; the sum of the input bytes picks the answer to the
// question ("C" or "R", in either case, maybe after a key to drop).
//
// The byte check must accept exactly the files a save writes, with their
// letters and cell. The restore must offer exactly those with a letter,
// keep the file's letters and cell on "C", empty every cell on "R", close
// the file, ask only when it offers, and leave the side panel as it was.
// Whatever the file, the cursor stays on a cell of the grid and every cell
// holds nothing or one capital letter.
//
// The board is not reset between inputs (letters are drawn over those of
// earlier inputs); nothing checked here depends on it.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "headless/headless.hpp"
#include "save/progress_format.hpp"

namespace {

namespace fuzz = kwirl::fuzz;

[[noreturn]] void fail(const char* what) { fuzz::fail("fuzz_restore", what); }

// The keys for the continue-or-renew question; nothing else may ask for one.
class Answers : public kwirl::KeySource {
public:
    void give(std::string keys) {
        keys_ = std::move(keys);
        next_ = 0;
    }
    std::size_t taken() const { return next_; }
    std::size_t given() const { return keys_.size(); }

    void pump(kwirl::Keyboard& keyboard, bool wait) override {
        if (!wait) fail("the restore polled the keyboard");
        if (next_ >= keys_.size()) fail("the question asked for a key after its answer");
        keyboard.pressCharacter(keys_[next_++]);
    }

private:
    std::string keys_;
    std::size_t next_ = 0;
};

// The side panel with its frame, in pixels.
constexpr int panelX1 = 342, panelY1 = 59, panelX2 = 639, panelY2 = 351;

KWIRL_FUZZ_PLAIN_SCAN bool samePanel(const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& want) {
    for (int y = panelY1; y <= panelY2; ++y) {
        const std::size_t from = static_cast<std::size_t>(y * kwirl::screenWidth + panelX1);
        if (std::memcmp(now.data() + from, want.data() + from, panelX2 - panelX1 + 1) != 0) return false;
    }
    return true;
}

struct Fixture {
    fuzz::ScratchDirectory dir{"restore"};
    std::string progressPath = (dir.path() / kwirl::progressFileName).string();
    kwirl::HeadlessRun run{" ", 0, dir.path()};  // past the title, then the key loop finds no key
    kwirl::Game& game = run.game();
    kwirl::Platform& platform = run.platform();
    Answers answers;
    std::vector<std::uint8_t> startScreen;

    Fixture() {
        if (run.run().ended || game.resumed != 0 || game.hasSavedLetters != 0)
            fail("the game did not reach its key loop without a progress file");
        platform.keyboard.setSource(&answers);
        startScreen = run.screen().pixels();
    }

    void writeProgressFile(std::string_view bytes) const {
        const int fd = ::open(progressPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) fail("cannot write the progress file");
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) fail("cannot write the progress file");
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }

    // The variables as the start leaves them when the flow opens the file.
    void resetGame() {
        for (int cell = 1; cell <= kwirl::cellCount; ++cell) game.cellLetters(cell).clear();
        game.currentCell = 1;
        game.setCursorPosition();
        game.hasSavedLetters = 0;
        game.resumed = 0;
        game.savedCell = 0;
        game.letterColour = 1;
        game.letterToDraw.clear();
        platform.keyboard.clearPending();
    }
};

// The keys typed at the question: maybe one to drop, then "C" or "R" in either case.
std::string answerKeys(unsigned choice, bool renew) {
    static constexpr std::string_view dropped = "\x1b yN1\r";
    std::string keys;
    const unsigned drop = (choice >> 2) % (dropped.size() + 1);
    if (drop != 0) keys += dropped[drop - 1];
    const bool upper = (choice & 2U) != 0;
    keys += renew ? (upper ? 'R' : 'r') : (upper ? 'C' : 'c');
    return keys;
}

void checkByteCheck(std::string_view file, const std::optional<int>& cell) {
    const std::optional<kwirl::SavedProgress> read = kwirl::readProgressBytes(file, kwirl::cellCount);
    if (read.has_value() != cell.has_value()) fail("the byte check differs on whether the file is a save");
    if (!read) return;
    if (read->cursorCell != *cell) fail("the byte check read another cell");
    if (read->letters[0] != '\0') fail("the byte check filled the unused element 0");
    for (int i = 1; i <= kwirl::cellCount; ++i) {
        const char letter = read->letters[static_cast<std::size_t>(i)];
        if (fuzz::cellOfFile(file, i) != (letter == '\0' ? std::string() : std::string(1, letter)))
            fail("the byte check read another letter");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::optional<int> cell = fuzz::wellFormedCell(file);
    checkByteCheck(file, cell);

    unsigned choice = 0;
    for (std::size_t i = 0; i < size; ++i) choice += data[i];
    const bool renew = (choice & 1U) != 0;
    f.answers.give(answerKeys(choice, renew));
    f.writeProgressFile(file);
    f.resetGame();
    kwirl::Game& game = f.game;
    f.platform.files.openForReading(kwirl::progressFileName, 1);
    game.restoreProgress();

    if (f.platform.files.length(1) != -1) fail("the restore left the file open");
    if (game.currentCell < 1 || game.currentCell > kwirl::cellCount) fail("currentCell outside 1..125");
    for (int i = 1; i <= kwirl::cellCount; ++i) {
        const std::string& letter = game.cellLetters(i);
        if (!letter.empty() && (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z'))
            fail("a cell holds something other than one capital letter");
    }
    const bool offer = cell && fuzz::hasLetter(file);
    if (game.hasSavedLetters != (offer ? 1 : 0)) fail("the restore offered a game it should not, or not one it should");
    if (!offer) {
        if (game.resumed != 0) fail("resumed without saved letters");
        if (f.answers.taken() != 0) fail("a question was asked without saved letters");
        for (int i = 1; i <= kwirl::cellCount; ++i)
            if (!game.cellLetters(i).empty()) fail("a cell holds a letter without saved letters");
        return 0;
    }
    if (f.answers.taken() != f.answers.given()) fail("the question took another answer");
    if (game.resumed != (renew ? 0 : 1)) fail("the answer did not decide whether the game resumed");
    if (game.savedCell != *cell || game.currentCell != *cell) fail("the cursor is not on the saved cell");
    for (int i = 1; i <= kwirl::cellCount; ++i)
        if (game.cellLetters(i) != (renew ? std::string() : fuzz::cellOfFile(file, i)))
            fail(renew ? "a renewed cell holds a letter" : "a restored cell differs from the file");
    if (!samePanel(f.run.screen().pixels(), f.startScreen)) fail("the side panel is not as it was after the question");
    return 0;
}
