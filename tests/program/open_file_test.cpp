// `kwirl FILE`: a crossword file played headless, its progress kept under a
// name that follows from its content, converted by the exports, and refused
// in one line.
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::Command;
using test::runCommand;
using test::shellQuoted;
using test::TempDir;

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures";

Command kwirl(const TempDir& dir, const std::string& arguments) {
    return runCommand("cd " + shellQuoted(dir.path()) + " && " + shellQuoted(KWIRL_BINARY) + " " + arguments,
                      dir.path());
}

// The progress files in a folder.
std::vector<std::string> saves(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".sav") names.push_back(entry.path().filename().string());
    return names;
}

TEST(OpenFileTest, HeadlessPlaysTheFileAndReportsIt) {
    TempDir dir;
    fs::copy_file(fixtures / "mini5.puz", dir / "mini.puz");
    const Command run = kwirl(dir, "mini.puz --headless --keys ' Q{right}{right}W' --report -");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["puzzleFile"], "mini.puz");
    // One character per white cell of the file's grid, in reading order.
    const std::string letters = report["cellLetters"];
    EXPECT_EQ(letters.size(), 23U) << letters;
    EXPECT_EQ(letters.substr(0, 3), "Q.W");
    EXPECT_EQ(letters.find_first_not_of('.', 3), std::string::npos);
    // Issue 6's report does not name a file.
    const Command six = kwirl(dir, "--headless --keys ' ' --report -");
    EXPECT_FALSE(nlohmann::json::parse(six.out).contains("puzzleFile"));
}

TEST(OpenFileTest, ProgressFollowsTheContentNotTheFileName) {
    TempDir dir;
    fs::copy_file(fixtures / "mid11.ipuz", dir / "first.ipuz");
    const Command saved = kwirl(dir, "first.ipuz --headless --keys ' Z{esc}Y'");
    ASSERT_EQ(saved.status, 0) << saved.err;
    const auto names = saves(dir.path());
    ASSERT_EQ(names.size(), 1U);
    EXPECT_NE(names[0], "kwirl6.sav");
    EXPECT_EQ(names[0].rfind("kwirl-", 0), 0U) << names[0];

    // Moved and renamed, the puzzle finds its game again.
    fs::create_directories(dir / "elsewhere");
    fs::rename(dir / "first.ipuz", dir / "elsewhere" / "renamed.ipuz");
    const Command resumed = kwirl(dir, "elsewhere/renamed.ipuz --headless --keys ' C' --report -");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    const auto report = nlohmann::json::parse(resumed.out);
    EXPECT_EQ(report["resumed"], 1);
    EXPECT_EQ(std::string(report["cellLetters"]).substr(0, 1), "Z");

    // Another crossword and issue 6 find no game of theirs.
    const Command other = kwirl(dir, shellQuoted(fixtures / "mini5.ipuz") + " --headless --keys ' ' --report -");
    EXPECT_EQ(nlohmann::json::parse(other.out)["hasSavedLetters"], 0);
    const Command six = kwirl(dir, "--headless --keys ' ' --report -");
    EXPECT_EQ(nlohmann::json::parse(six.out)["hasSavedLetters"], 0);
}

TEST(OpenFileTest, ProgressFileNameIsWrittenOut) {
    // 128 bits of SHA-256 of the 5x5 fixture's content: any change of what
    // the key covers, or of the hash, fails here (and must come with a
    // takeover of the names players' files already have).
    TempDir dir;
    fs::copy_file(fixtures / "mini5.xd", dir / "mini5.xd");
    const Command saved = kwirl(dir, "mini5.xd --headless --keys ' Q{esc}Y'");
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saves(dir.path()), std::vector<std::string>{"kwirl-1e04a728eebcf496cc62947de095437c.sav"});
}

// Pairs of crosswords whose earlier 64-bit key was the same
// (fixtures/collision/make_collision.py made them).
const std::pair<const char*, const char*> collidingPairs[] = {{"twin-a.xd", "twin-b.xd"}};

TEST(OpenFileTest, TheTakeoverNeverReplacesAFileOnEveryFileSystem) {
    // A file system without the rename that never replaces (strace makes
    // renameat2 fail with EINVAL), and one without hard links either (linkat:
    // EMLINK, as in the web page's memory folder): the takeover still happens,
    // and still never replaces a file under the new name.
    if (std::system("strace -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    const std::string former = "kwirl-2972b174c8284ad6.sav";
    const std::string own = "kwirl-1e04a728eebcf496cc62947de095437c.sav";
    const std::string game = "Q" + std::string(22, '\xFF') + "\r\n 2 \r\n";
    const std::string other = "Z" + std::string(22, '\xFF') + "\r\n 3 \r\n";
    for (const std::string& faults : {std::string("-e inject=renameat2:error=EINVAL"),
                                      std::string("-e inject=renameat2:error=EINVAL -e inject=linkat:error=EMLINK")})
        for (const bool taken : {false, true}) {
            TempDir dir;
            test::writeFile(dir / former, game);
            if (taken) test::writeFile(dir / own, other);
            const Command run = runCommand(
                "cd " + shellQuoted(dir.path()) +
                    " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -o /dev/null " +
                    faults + " " + shellQuoted(KWIRL_BINARY) + " " + shellQuoted(fixtures / "mini5.xd") +
                    " --headless --keys ' C' --report -",
                dir.path());
            ASSERT_EQ(run.status, 0) << faults << ": " << run.err;
            const auto report = nlohmann::json::parse(run.out);
            EXPECT_EQ(std::string(report["cellLetters"]).substr(0, 1), taken ? "Z" : "Q") << faults;
            EXPECT_EQ(test::readFile(dir / own), taken ? other : game) << faults;
            EXPECT_EQ(fs::exists(dir / former), taken) << faults;
        }
}

TEST(OpenFileTest, CrosswordsWhoseFormerKeysCollideKeepSeparateGames) {
    for (const auto& [first, second] : collidingPairs) {
        TempDir dir;
        const fs::path a = fixtures / "collision" / first;
        const fs::path b = fixtures / "collision" / second;
        ASSERT_EQ(kwirl(dir, shellQuoted(a) + " --headless --keys ' Q{esc}Y'").status, 0) << first;
        const auto fresh = nlohmann::json::parse(kwirl(dir, shellQuoted(b) + " --headless --keys ' ' --report -").out);
        EXPECT_EQ(fresh["hasSavedLetters"], 0) << second << " found " << first << "'s game";
        ASSERT_EQ(kwirl(dir, shellQuoted(b) + " --headless --keys ' W{esc}Y'").status, 0) << second;
        EXPECT_EQ(saves(dir.path()).size(), 2U) << first;
        const auto again = nlohmann::json::parse(kwirl(dir, shellQuoted(a) + " --headless --keys ' C' --report -").out);
        EXPECT_EQ(again["resumed"], 1) << first;
        EXPECT_EQ(std::string(again["cellLetters"]).substr(0, 1), "Q") << first;
    }
}

TEST(OpenFileTest, AGameSavedUnderTheFormerNameIsTakenOverOnce) {
    // The name the earlier program gave the 5x5 fixture's progress file, and the name it has now.
    const std::string former = "kwirl-2972b174c8284ad6.sav";
    const std::string own = "kwirl-1e04a728eebcf496cc62947de095437c.sav";
    const std::string game = "Q" + std::string(22, '\xFF') + "\r\n 2 \r\n";
    const std::string other = "Z" + std::string(22, '\xFF') + "\r\n 3 \r\n";
    {
        TempDir dir;
        test::writeFile(dir / former, game);
        const Command run = kwirl(dir, shellQuoted(fixtures / "mini5.xd") + " --headless --keys ' C' --report -");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto report = nlohmann::json::parse(run.out);
        EXPECT_EQ(report["resumed"], 1);
        EXPECT_EQ(report["currentCell"], 2);
        EXPECT_EQ(std::string(report["cellLetters"]).substr(0, 1), "Q");
        EXPECT_EQ(saves(dir.path()), std::vector<std::string>{own});
        EXPECT_EQ(test::readFile(dir / own), game);
    }
    {
        // The exports find it too.
        TempDir dir;
        test::writeFile(dir / former, game);
        const Command exported = kwirl(dir, shellQuoted(fixtures / "mini5.xd") + " --export-ipuz out.ipuz");
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(saves(dir.path()), std::vector<std::string>{own});
        EXPECT_NE(test::readFile(dir / "out.ipuz").find("\"Q\""), std::string::npos);
    }
    {
        // A file under the new name is never replaced: the old one stays as it is.
        TempDir dir;
        test::writeFile(dir / former, game);
        test::writeFile(dir / own, other);
        const Command run = kwirl(dir, shellQuoted(fixtures / "mini5.xd") + " --headless --keys ' C' --report -");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(std::string(nlohmann::json::parse(run.out)["cellLetters"]).substr(0, 1), "Z");
        EXPECT_EQ(test::readFile(dir / former), game);
        EXPECT_EQ(test::readFile(dir / own), other);
    }
    {
        // A link under the old name is not taken over.
        TempDir dir;
        test::writeFile(dir / "elsewhere.sav", game);
        fs::create_symlink("elsewhere.sav", dir / former);
        ASSERT_EQ(kwirl(dir, shellQuoted(fixtures / "mini5.xd") + " --headless --keys ' '").status, 0);
        EXPECT_TRUE(fs::is_symlink(dir / former));
        EXPECT_FALSE(fs::exists(dir / own));
    }
}

TEST(OpenFileTest, ExportConvertsTheOpenedFile) {
    TempDir dir;
    const Command converted = kwirl(dir, shellQuoted(fixtures / "quick13.puz") + " --export-ipuz out.ipuz");
    ASSERT_EQ(converted.status, 0) << converted.err;
    const auto ipuz = nlohmann::json::parse(test::readFile(dir / "out.ipuz"));
    EXPECT_EQ(ipuz["dimensions"]["width"], 13);
    EXPECT_FALSE(ipuz.contains("saved"));
    // The converted file plays the same grid, with the same progress file.
    const Command first = kwirl(dir, shellQuoted(fixtures / "quick13.puz") + " --headless --keys ' K{esc}Y'");
    ASSERT_EQ(first.status, 0) << first.err;
    const Command again = kwirl(dir, "out.ipuz --headless --keys ' C' --report -");
    ASSERT_EQ(again.status, 0) << again.err;
    const auto report = nlohmann::json::parse(again.out);
    EXPECT_EQ(report["resumed"], 1);
    EXPECT_EQ(std::string(report["cellLetters"]).front(), 'K');
    // And back to .puz, with the letter of the progress file in its fill.
    const Command back = kwirl(dir, "out.ipuz --export-puz back.puz");
    ASSERT_EQ(back.status, 0) << back.err;
    const std::string puz = test::readFile(dir / "back.puz");
    ASSERT_GT(puz.size(), 0x34U + 2 * 169);
    EXPECT_EQ(puz[0x2C], 13);
    const std::string fill = puz.substr(0x34 + 169, 169);
    EXPECT_EQ(fill[fill.find_first_not_of('.')], 'K');
}

// Expat is loaded when a .jpz is read, not at the start: with a broken
// libexpat.so.1 first on the library path, a .jpz is refused in one line and
// every other run plays, the zipped .jpz and the plain one alike.
TEST(OpenFileTest, AJpzWithoutExpatIsRefusedAndOtherFilesPlay) {
    TempDir dir;
    fs::create_directory(dir / "lib");
    test::writeFile(dir / "lib" / "libexpat.so.1", "not a library");
    const auto withBrokenExpat = [&](const std::string& arguments) {
        return runCommand("cd " + shellQuoted(dir.path()) + " && LD_LIBRARY_PATH=" + shellQuoted(dir / "lib") + " " +
                              shellQuoted(KWIRL_BINARY) + " " + arguments,
                          dir.path());
    };
    for (const char* file : {"marks15.jpz", "zipped15.jpz"}) {
        const Command played = kwirl(dir, shellQuoted(fixtures / file) + " --headless --keys ' '");
        EXPECT_EQ(played.status, 0) << file << ": " << played.err;
        const Command refused = withBrokenExpat(shellQuoted(fixtures / file) + " --headless --keys ' '");
        EXPECT_EQ(refused.status, 2) << file;
        const std::string start = "kwirl: \"" + (fixtures / file).string() +
                                  "\": it cannot be read here: Expat (libexpat.so.1) cannot be loaded: ";
        EXPECT_EQ(refused.err.rfind(start, 0), 0U) << refused.err;
        EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
    }
    for (const std::string& arguments : {shellQuoted(fixtures / "mini5.puz") + " --headless --keys ' '",
                                         std::string("--headless --keys ' '"), std::string("--export-ipuz -")}) {
        const Command run = withBrokenExpat(arguments);
        EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    }
}

TEST(OpenFileTest, RefusalIsOneLineWithStatus2) {
    TempDir dir;
    for (const char* file : {"big26.puz", "no-key.puz", "random.bin"}) {
        const fs::path path = fixtures / "refused" / file;
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        for (const std::string& mode :
             {std::string("--headless --keys ' '"), std::string("--export-puz -"), std::string("")}) {
            const Command run = kwirl(dir, shellQuoted(path) + " " + mode);
            EXPECT_EQ(run.status, 2) << file << " " << mode;
            EXPECT_EQ(run.err.rfind("kwirl: \"" + path.string() + "\": ", 0), 0U) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
    // A pipe (without a writer, so that a read would wait for ever), a device
    // and an empty name: refused at once, in every mode (`timeout` ends a wait).
    ASSERT_EQ(::mkfifo((dir / "pipe.xd").c_str(), 0600), 0);
    const std::pair<std::string, std::string> specials[] = {
        {"pipe.xd", "kwirl: \"pipe.xd\": it is a pipe, a device or a socket, not a crossword file\n"},
        {"/dev/zero", "kwirl: \"/dev/zero\": it is a pipe, a device or a socket, not a crossword file\n"},
        {"''", "kwirl: FILE needs a crossword file's name, got \"\"\n"},
    };
    for (const auto& [file, line] : specials)
        for (const std::string& mode :
             {std::string("--headless --keys ' '"), std::string("--export-ipuz -"), std::string("")}) {
            const Command run =
                runCommand("cd " + shellQuoted(dir.path()) + " && DISPLAY= WAYLAND_DISPLAY= timeout 5 " +
                               shellQuoted(KWIRL_BINARY) + " " + file + " " + mode,
                           dir.path());
            EXPECT_EQ(run.status, 2) << file << " " << mode;
            EXPECT_EQ(run.err, line) << file << " " << mode;
            EXPECT_EQ(run.out, "") << file << " " << mode;
        }
    // A file that is not there, or that the system will not give, says why.
    test::writeFile(dir / "a-file", "x");
    test::writeFile(dir / "locked.puz", "x");
    fs::permissions(dir / "locked.puz", fs::perms::none);
    std::vector<std::pair<std::string, std::string>> unread = {
        {"nowhere.puz", "No such file or directory"},
        {"no-folder/x.ipuz", "No such file or directory"},
        {"a-file/x.puz", "Not a directory"},
    };
    // (The superuser reads any file.)
    if (::geteuid() != 0) unread.emplace_back("locked.puz", "Permission denied");
    for (const auto& [file, why] : unread)
        for (const std::string& mode : {std::string("--headless --keys ' '"), std::string("--export-puz -")}) {
            const Command missing = kwirl(dir, file + " " + mode);
            EXPECT_EQ(missing.status, 2) << file;
            EXPECT_EQ(missing.err, "kwirl: \"" + file + "\": " + why + "\n") << mode;
        }
    EXPECT_TRUE(saves(dir.path()).empty());
}

TEST(OpenFileTest, DeeplyNestedIpuzIsRefusedInOneLineEverywhere) {
    TempDir dir;
    // The deep value where a refusal would quote it (the kind), and where nothing looks at it.
    const std::pair<const char*, const char*> places[] = {
        {"kind", R"({"kind": )"}, {"extension", R"({"kind": ["http://ipuz.org/crossword#1"], "x": )"}};
    for (const int depth : {50000, 100000})
        for (const auto& [place, before] : places) {
            const std::string name = "deep-" + std::to_string(depth) + "-in-the-" + place + ".ipuz";
            // About 100 KB and 200 KB: within the size of any crossword file kwirl reads.
            test::writeFile(dir / name, before + std::string(static_cast<std::size_t>(depth), '[') +
                                            std::string(static_cast<std::size_t>(depth), ']') + "}");
            for (const std::string& mode : {std::string("--headless --keys ' '"), std::string("--export-ipuz -"),
                                            std::string("--export-puz -"), std::string("")}) {
                const Command run =
                    runCommand("cd " + shellQuoted(dir.path()) + " && DISPLAY= WAYLAND_DISPLAY= timeout 10 " +
                                   shellQuoted(KWIRL_BINARY) + " " + name + " " + mode,
                               dir.path());
                EXPECT_EQ(run.status, 2) << name << " " << mode;
                EXPECT_EQ(run.err,
                          "kwirl: \"" + name +
                              "\": it is not an .ipuz file kwirl reads (its JSON is nested more than 64 levels "
                              "deep)\n")
                    << name << " " << mode;
                EXPECT_EQ(run.out, "") << name << " " << mode;
            }
        }
    EXPECT_TRUE(saves(dir.path()).empty());
}

}  // namespace
}  // namespace kwirl
