// What both exports take from the game's folder and what they say about what
// they do not take: a file that cannot be read, a file that is no saved game
// or no regular file, and the player's game in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::readFile;
using test::runCommand;
using test::shellQuoted;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

// A progress file with "C" in cell 1.
const std::string savedGame = "C" + std::string(124, '\xFF') + "\r\n 1 \r\n";

struct Export {
    const char* option;
    const char* file;
};
const Export exports[] = {{"--export-ipuz", "issue.ipuz"}, {"--export-puz", "issue.puz"}};

// Whether an exported file holds the saved "C" of cell 1.
bool holdsTheLetter(const Export& e, const fs::path& file) {
    const std::string bytes = readFile(file);
    if (std::string(e.option) == "--export-ipuz") return nlohmann::json::parse(bytes).contains("saved");
    // The .puz fill follows the 52-byte header and the 169 solution bytes; cell 1 is the grid's third square.
    return bytes.size() > 52 + 169 + 2 && bytes[52 + 169 + 2] == 'C';
}

// The program in `dir`, with HOME set to `home` and no XDG_DATA_HOME.
test::Command exportIn(const fs::path& dir, const fs::path& home, const std::string& arguments,
                       const std::string& before = "") {
    return runCommand("cd " + shellQuoted(dir) + " && " + before + " env -u XDG_DATA_HOME HOME=" + shellQuoted(home) +
                          " " + shellQuoted(KWIRL_BINARY) + " " + arguments,
                      dir);
}

TEST(ExportReadFaultTest, AFileThatCannotBeReadIsSaidAndNothingIsExported) {
    // The read refused, or giving nothing of the file's bytes (a short read is no short file).
    const std::pair<std::string, std::string> faults[] = {
        {"error=EIO", "Input/output error"},
        {"retval=0", "only 0 of its " + std::to_string(savedGame.size()) + " bytes could be read"}};
    for (const auto& [fault, reason] : faults)
        for (const Export& e : exports) {
            SCOPED_TRACE(std::string(e.option) + " " + fault);
            TempDir dir;
            writeFile(dir / "kwirl6.sav", savedGame);
            const auto result = exportIn(dir.path(), dir / "home", std::string(e.option) + " " + e.file,
                                         "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq "
                                         "-o /dev/null -P kwirl6.sav -e trace=read -e inject=read:" +
                                             fault);
            EXPECT_EQ(result.status, 1);
            std::string err = result.err;
            if (err.rfind("strace: ", 0) == 0) err.erase(0, err.find('\n') + 1);
            EXPECT_EQ(err, "kwirl: the progress file could not be read: \"./kwirl6.sav\": " + reason +
                               "; nothing was exported\n");
            EXPECT_FALSE(fs::exists(dir / e.file));
            EXPECT_EQ(readFile(dir / "kwirl6.sav"), savedGame);
        }
}

TEST(ExportLinkTest, AGameElsewhereIsNotTakenThroughALink) {
    for (const Export& e : exports) {
        SCOPED_TRACE(e.option);
        TempDir dir;
        TempDir elsewhere;
        writeFile(elsewhere / "kwirl6.sav", savedGame);
        fs::create_symlink(elsewhere / "kwirl6.sav", dir / "kwirl6.sav");
        const auto result = exportIn(dir.path(), dir / "home", std::string(e.option) + " " + e.file);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "kwirl: \"./kwirl6.sav\" is not a regular file: exported without letters\n");
        EXPECT_FALSE(holdsTheLetter(e, dir / e.file));
        // The same file, as the folder's own, is taken.
        fs::remove(dir / "kwirl6.sav");
        fs::copy_file(elsewhere / "kwirl6.sav", dir / "kwirl6.sav");
        const auto own = exportIn(dir.path(), dir / "home", std::string(e.option) + " " + e.file);
        EXPECT_EQ(own.err, "");
        EXPECT_TRUE(holdsTheLetter(e, dir / e.file));
    }
}

TEST(ExportUserFolderTest, AnExportFromAnotherFolderPointsToThePlayersGame) {
    for (const Export& e : exports) {
        SCOPED_TRACE(e.option);
        TempDir dir;
        const fs::path home = dir / "home";
        const fs::path data = home / ".local" / "share" / "kwirl";
        fs::create_directories(data);
        fs::create_directory(dir / "work");
        const std::string run = std::string(e.option) + " " + e.file;

        // No game anywhere: nothing to say.
        auto result = exportIn(dir / "work", home, run);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");

        writeFile(data / "kwirl6.sav", savedGame);
        result = exportIn(dir / "work", home, run);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err,
                  "kwirl: no progress file in \".\": exported without letters; the player's data folder \"" +
                      data.string() + "\" has one (add --user-game-dir to export it)\n");
        EXPECT_FALSE(holdsTheLetter(e, dir / "work" / e.file));

        // With --user-game-dir the export takes it; from the data folder itself there is nothing to point to.
        result = exportIn(dir / "work", home, run + " --user-game-dir");
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(holdsTheLetter(e, dir / "work" / e.file));
        fs::remove(dir / "work" / e.file);
        result = exportIn(
            dir / "work", home,
            std::string(e.option) + " " + (dir / "work" / e.file).string() + " --game-dir " + shellQuoted(data));
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(holdsTheLetter(e, dir / "work" / e.file));

        // A folder with a game of its own is exported without a word about the other.
        writeFile(dir / "work" / "kwirl6.sav", savedGame);
        result = exportIn(dir / "work", home, run);
        EXPECT_EQ(result.err, "");
    }
}

}  // namespace
}  // namespace kwirl
