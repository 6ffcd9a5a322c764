// The headless runner as a player of tests meets it: key scripts, screenshots
// taken when the program next asks for a key, the state report, exit
// statuses, and the text screen as text.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "frontend/text_screen.hpp"
#include "headless/key_script.hpp"
#include "platform/frame.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::GameRun;
using test::runCommand;
using test::shellQuoted;
using test::TempDir;
using Kind = ScriptItem::Kind;

TEST(KeyScriptTest, ReadsCharactersNamedKeysShotsAndIdlePasses) {
    const auto items =
        parseKeyScript("aA1 {up}{PGDN}{shot:x y.png}{Idle}{LBrace}{rbrace}\r\n{CapsLock}{click:0,479}{Click:639,7}");
    ASSERT_EQ(items.size(), 13U);
    EXPECT_TRUE(items[0].kind == Kind::letter && items[0].character == 'a' && !items[0].shift);
    EXPECT_TRUE(items[1].kind == Kind::letter && items[1].character == 'a' && items[1].shift);
    EXPECT_TRUE(items[2].kind == Kind::character && items[2].character == '1');
    EXPECT_TRUE(items[3].kind == Kind::character && items[3].character == ' ');
    EXPECT_TRUE(items[4].kind == Kind::named && items[4].key == NamedKey::up);
    EXPECT_TRUE(items[5].kind == Kind::named && items[5].key == NamedKey::pageDown);
    EXPECT_TRUE(items[6].kind == Kind::shot && items[6].path == "x y.png");
    EXPECT_EQ(items[7].kind, Kind::idle);
    EXPECT_TRUE(items[8].kind == Kind::character && items[8].character == '{');
    EXPECT_TRUE(items[9].kind == Kind::character && items[9].character == '}');
    EXPECT_TRUE(items[10].kind == Kind::named && items[10].key == NamedKey::capsLock);
    EXPECT_TRUE(items[11].kind == Kind::click && items[11].point == (ScreenPoint{0, 479}));
    EXPECT_TRUE(items[12].kind == Kind::click && items[12].point == (ScreenPoint{639, 7}));
}

TEST(KeyScriptTest, ReadsShiftedKeysWaitsAndTheFocus) {
    const auto items = parseKeyScript("{Shift+Tab}{shift+f6}{wait:1500}{Wait:0}{blur}{Focus}");
    ASSERT_EQ(items.size(), 6U);
    EXPECT_TRUE(items[0].kind == Kind::named && items[0].key == NamedKey::tab && items[0].shift);
    EXPECT_TRUE(items[1].kind == Kind::named && items[1].key == NamedKey::f6 && items[1].shift);
    EXPECT_TRUE(items[2].kind == Kind::wait && items[2].milliseconds == 1500);
    EXPECT_TRUE(items[3].kind == Kind::wait && items[3].milliseconds == 0);
    EXPECT_EQ(items[4].kind, Kind::blur);
    EXPECT_EQ(items[5].kind, Kind::focus);
    for (const char* bad : {"{wait:}", "{wait:-1}", "{wait:86400001}", "{wait:1s}", "{Shift+}", "{Shift+Nope}",
                            "{Shift+idle}", "{Shift+blur}", "{Shift+lbrace}", "{Shift+shot:a.png}"})
        EXPECT_THROW(parseKeyScript(bad), ScriptError) << bad;
}

TEST(HeadlessCommandTest, AidsComeWithTheOptionAndTheReportGainsTheirState) {
    TempDir folder;
    const auto run = runCommand("cd " + shellQuoted(folder.path()) + " && " + shellQuoted(KWIRL_BINARY) +
                                    " --headless --aids --keys ' cx{F6}{wait:2500}{idle}' --report -",
                                folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["aids"], true);
    EXPECT_EQ(report["clockSeconds"], 2);
    EXPECT_EQ(report["solved"], false);
    EXPECT_EQ(report["pencil"], false);
    ASSERT_EQ(report["cellStates"].size(), 125U);
    EXPECT_EQ(report["cellStates"][0], "ink");
    EXPECT_EQ(report["cellStates"][1], "ink");
    EXPECT_EQ(report["cellStates"][2], "empty");
    // The cursor moved on after each letter; the check was of cell 3, empty.
    EXPECT_EQ(report["currentCell"], 3);
    const auto plain = runCommand(
        "cd " + shellQuoted(folder.path()) + " && " + shellQuoted(KWIRL_BINARY) + " --headless --keys ' cx' --report -",
        folder.path());
    const auto without = nlohmann::json::parse(plain.out);
    EXPECT_FALSE(without.contains("aids"));
    EXPECT_FALSE(without.contains("cellStates"));
    EXPECT_EQ(without["currentCell"], 1);
}

TEST(KeyScriptTest, RefusesUnknownAndUnclosedNames) {
    for (const char* bad : {"{Nope}", "a{up", "{shot:}", "{}", "{click:640,0}", "{click:0,480}", "{click:5}",
                            "{click:-1,2}", "{click:1,2,3}", "{click:,}", "{click: 1,2}"})
        EXPECT_THROW(parseKeyScript(bad), ScriptError) << bad;
}

// The message of an unknown name is one line of plain text, whatever the name holds.
struct UnknownName {
    const char* name;
    std::string script;
    std::string shown;  // the name as the message shows it
};

void PrintTo(const UnknownName& c, std::ostream* out) { *out << c.name; }

class UnknownKeyNameTest : public ::testing::TestWithParam<UnknownName> {};

TEST_P(UnknownKeyNameTest, IsQuotedEscapedAndCut) {
    try {
        parseKeyScript(GetParam().script);
        FAIL() << "accepted";
    } catch (const ScriptError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("unknown key " + GetParam().shown + " in key script"), std::string::npos) << message;
        for (const char c : message) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c) << " in " << message;
        EXPECT_LT(message.size(), 100U) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnknownKeyNameTest,
    ::testing::Values(UnknownName{"Plain", "a{Nope}", "\"Nope\""}, UnknownName{"LineEnd", "{No\npe}", "\"No\\npe\""},
                      UnknownName{"TerminalEscape", "{\x1b[2J\x07}", "\"\\x1b[2J\\x07\""},
                      UnknownName{"QuoteAndBackslash", "{a\"b\\c}", "\"a\\\"b\\\\c\""},
                      UnknownName{"HighBytes", "{\xc3\xa9\x9b}", "\"\\xc3\\xa9\\x9b\""},
                      UnknownName{"Long", "{" + std::string(5000, 'x') + "}", "\"" + std::string(40, 'x') + "\"..."}));

// The colour index of each pixel of a screenshot, read back through its palette.
std::vector<std::uint8_t> shotIndexes(const std::filesystem::path& path, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> indexes;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << path;
        return indexes;
    }
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0U) << "not an indexed picture";
    EXPECT_EQ(image.colormap_entries, 16U);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    height = static_cast<int>(image.height);
    indexes.resize(PNG_IMAGE_SIZE(image));
    std::vector<png_byte> colours(PNG_IMAGE_COLORMAP_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, indexes.data(), 0, colours.data()), 0);
    // The index in the file is the colour number: its palette entry is that colour.
    for (std::size_t i = 0; i < 16 && 3 * i + 2 < colours.size(); ++i) {
        EXPECT_EQ(colours[3 * i], palette[i].r) << i;
        EXPECT_EQ(colours[3 * i + 1], palette[i].g) << i;
        EXPECT_EQ(colours[3 * i + 2], palette[i].b) << i;
    }
    return indexes;
}

TEST(HeadlessShotTest, ShotIsTheScreenWhenTheProgramNextAsksForAKey) {
    TempDir dir;
    TempDir shots;
    std::filesystem::create_directory(shots / "sub");
    const auto before = shots / "before.png";
    const auto after = shots / "sub" / "after.png";
    HeadlessRun run(" {shot:before.png}a{shot:sub/after.png}{Right}", 0, dir.path(), -1, shots.path());
    EXPECT_FALSE(run.run().ended);
    int height = 0;
    const auto empty = shotIndexes(before, height);
    EXPECT_EQ(height, screenHeight);
    const auto typed = shotIndexes(after, height);
    ASSERT_EQ(empty.size(), run.screen().pixels().size());
    ASSERT_EQ(typed.size(), run.screen().pixels().size());
    // Before "a" cell 1 is empty; after it the cell holds the blue "A"; the
    // final screen differs from the second shot only by the cursor's move.
    const auto at = [](int x, int y) { return static_cast<std::size_t>(y * screenWidth + x); };
    EXPECT_EQ(empty[at(72, 88)], 7);
    EXPECT_EQ(typed[at(72, 88)], 1);
    EXPECT_EQ(typed[at(69, 90)], 4);
    EXPECT_EQ(run.screen().pixel(69, 90), 7);
    EXPECT_EQ(run.screen().pixel(72, 88), typed[at(72, 88)]);
}

TEST(HeadlessCommandTest, ReportsTheStateAndEndsWithTheProgramsStatus) {
    TempDir dir;
    const std::string kwirl = "cd " + shellQuoted(dir.path()) + " && " + shellQuoted(KWIRL_BINARY);
    const auto playing =
        runCommand(kwirl + " --headless --keys ' b{Down}+' --keyboard-flags 0x21 --report play.json", dir.path());
    EXPECT_EQ(playing.status, 0) << playing.err;
    const auto play = nlohmann::json::parse(test::readFile(dir / "play.json"));
    EXPECT_EQ(play["ended"], false);
    EXPECT_TRUE(play["exitStatus"].is_null());
    EXPECT_EQ(play["screenMode"], "graphics");
    EXPECT_EQ(play["currentCell"], 10);
    EXPECT_EQ(play["cursorX"], 69);
    EXPECT_EQ(play["cursorY"], 59);
    EXPECT_EQ(play["cellLetters"], "B" + std::string(124, '.'));
    EXPECT_EQ(play["acrossIndex"], 2);
    EXPECT_EQ(play["downIndex"], 1);
    EXPECT_EQ(play["acrossActive"], 1);
    EXPECT_EQ(play["downActive"], 0);
    EXPECT_EQ(play["lastError"], 53);
    EXPECT_EQ(play["keyboardFlags"], 0x41);  // NumLock off and CapsLock on while the game runs
    EXPECT_FALSE(play.contains("textScreen"));

    const auto quitting = runCommand(kwirl + " --headless --keys ' {Esc}y' --report end.json", dir.path());
    EXPECT_EQ(quitting.status, 0) << quitting.err;
    const auto end = nlohmann::json::parse(test::readFile(dir / "end.json"));
    EXPECT_EQ(end["ended"], true);
    EXPECT_EQ(end["exitStatus"], 0);
    EXPECT_EQ(end["screenMode"], "text");
    ASSERT_EQ(end["textScreen"].size(), 25U);
    // Row 4: twenty shade characters (three bytes each in UTF-8), a space, the frame's
    // double bar (three bytes), then eight spaces before the title at column 31.
    EXPECT_EQ(end["textScreen"][3].get<std::string>().find("The VELTROSIA Crossword"), 20U * 3 + 1 + 3 + 8);
    EXPECT_EQ(end["textScreen"][0].get<std::string>().substr(0, 3), "\u2593");
    EXPECT_EQ(end["resumed"], 0);

    // The progress file of that save is offered at the next start.
    const auto resuming = runCommand(kwirl + " --headless --keys ' ' --report again.json", dir.path());
    EXPECT_EQ(resuming.status, 0) << resuming.err;
    EXPECT_EQ(nlohmann::json::parse(test::readFile(dir / "again.json"))["lastError"], 0);
}

TEST(HeadlessCommandTest, BadArgumentsAndScriptsEndWithStatus2AndOneLine) {
    TempDir dir;
    const std::string kwirl = "cd " + shellQuoted(dir.path()) + " && " + shellQuoted(KWIRL_BINARY);
    for (const char* arguments :
         {"--headless --keys '{Nope}'", "--headless --keys 'a{up'", "--headless --keyboard-flags 256",
          "--headless --keyboard-flags x1", "--no-such-option", "--keys a", "--headless --keys-file missing.txt",
          // A folder, and an endless stream: refused, not run as an empty or a huge script.
          "--headless --keys-file .", "--headless --keys-file /dev/zero",
          // A name with a line end in it still gives one line.
          "--headless --keys '{a\nb}'"}) {
        const auto result = runCommand(kwirl + " " + arguments, dir.path());
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << arguments << ": " << result.err;
    }
}

// What cannot be written is said in one line with the reason, and the exit status is 1.
TEST(HeadlessCommandTest, OutputThatCannotBeWrittenIsOneLineWithTheReason) {
    TempDir dir;
    const std::string kwirl = "cd " + shellQuoted(dir.path()) + " && " + shellQuoted(KWIRL_BINARY) + " --headless";
    const struct {
        const char* arguments;
        const char* reason;
    } cases[] = {
        {"--keys ' {shot:full}a' --shots-dir /dev",
         "cannot write \"/dev/full\": there is something there that is not a file"},
        {"--keys ' ' --shot /dev/full", "cannot write \"/dev/full\": No space left on device"},
        {"--keys ' ' --shot no/such/folder.png", "cannot write \"no/such/folder.png\": No such file or directory"},
        {"--keys ' ' --report no/such/folder.json", "cannot write \"no/such/folder.json\": No such file or directory"},
        {"--keys ' ' --report .", "cannot write \".\": Is a directory"},
        {"--keys ' ' --report /dev/full", "cannot write \"/dev/full\": No space left on device"},
    };
    for (const auto& c : cases) {
        const auto result = runCommand(kwirl + " " + c.arguments, dir.path());
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, std::string("kwirl: ") + c.reason + "\n") << c.arguments;
    }
}

TEST(HeadlessCommandTest, ReportGoesToStandardOutputForADash) {
    TempDir dir;
    const auto result = runCommand(
        "cd " + shellQuoted(dir.path()) + " && " + shellQuoted(KWIRL_BINARY) + " --headless --keys ' z' --report -",
        dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    const auto report = nlohmann::json::parse(result.out);
    EXPECT_EQ(report["cellLetters"], "Z" + std::string(124, '.'));
    EXPECT_FALSE(std::filesystem::exists(dir / "-"));
}

TEST(TextScreenTest, ExitScreenInTheTerminalKeepsItsColoursAndCharacters) {
    GameRun run(" {Esc}n");
    ASSERT_TRUE(run.result.ended);
    const std::string ansi = textScreenAnsi(run.screen(), 24);
    EXPECT_EQ(std::count(ansi.begin(), ansi.end(), '\n'), 24);
    // Green shading on red; light red on blue inside the box (background 9
    // shows as 1); the PC's blue and red are ANSI's 4 and 1.
    EXPECT_EQ(ansi.rfind("\x1b[32;41m\u2593\u2593", 0), 0U);
    EXPECT_NE(ansi.find("\x1b[91;44m      The VELTROSIA Crossword     "), std::string::npos);
    EXPECT_NE(ansi.find("\x1b[97;44m            Your Comments Are Welcome"), std::string::npos);
    EXPECT_NE(ansi.find("\x1b[37;41m \u2554\u2550\u2550"), std::string::npos);
    EXPECT_EQ(ansi.find("\x1b[0m\n\x1b[0m"), std::string::npos);  // every line has its own colours
}

// --- Where shots go -------------------------------------------------------------

namespace fs = std::filesystem;

// Every name under a folder, folders included, as paths relative to it.
std::set<std::string> tree(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

// A script's shot names outside the shots' folder: refused before the game
// starts, with status 2 and one line, and nothing is written anywhere.
TEST(ShotPlaceTest, ANameOutsideTheShotsFolderIsRefusedAndNothingIsWritten) {
    TempDir root;
    TempDir scratch;
    fs::create_directory(root / "work");
    fs::create_directory(root / "work" / "sub");
    const std::string absolute = (root / "x.png").string();
    for (const std::string& name :
         std::vector<std::string>{"../x.png", "/x.png", absolute, "sub/../../x.png", "..", "sub/.."}) {
        SCOPED_TRACE(name);
        const auto before = tree(root.path());
        const auto result = runCommand("cd " + shellQuoted(root / "work") + " && " + shellQuoted(KWIRL_BINARY) +
                                           " --headless --keys " + shellQuoted(" a{shot:" + name + "}b{Esc}y"),
                                       scratch.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("needs a name inside the shots' folder"), std::string::npos) << result.err;
        EXPECT_EQ(tree(root.path()), before);  // no shot, no progress file, no lock file
        EXPECT_FALSE(fs::exists("/x.png"));
    }
}

// The shots' folder: --shots-dir, else the folder of --shot's file, else the current folder.
TEST(ShotPlaceTest, ShotsGoUnderTheShotsFolder) {
    const struct {
        const char* name;
        const char* options;
        const char* shot;  // where {shot:sub/s.png} lands, from the current folder
    } cases[] = {
        {"current folder", "", "sub/s.png"},
        {"beside --shot", "--shot out/final.png", "out/sub/s.png"},
        {"--shots-dir", "--shot out/final.png --shots-dir pics", "pics/sub/s.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const char* folder : {"sub", "out/sub", "pics/sub"}) fs::create_directories(dir / folder);
        const auto result = runCommand("cd " + shellQuoted(dir.path()) + " && " + shellQuoted(KWIRL_BINARY) +
                                           " --headless --keys ' a{shot:sub/s.png}' " + c.options,
                                       dir.path());
        EXPECT_EQ(result.status, 0) << result.err;
        int height = 0;
        EXPECT_EQ(shotIndexes(dir / c.shot, height).size(), std::size_t{640 * 480});
        for (const char* other : {"sub/s.png", "out/sub/s.png", "pics/sub/s.png"})
            if (std::string(other) != c.shot) {
                EXPECT_FALSE(fs::exists(dir / other)) << other;
            }
    }
}

// A shot replaces a regular file; a link, a pipe, a device or a folder of
// that name stays as it is, and so does a link on the way.
TEST(ShotPlaceTest, ReplacesNothingButARegularFile) {
    TempDir dir;
    TempDir elsewhere;
    test::writeFile(elsewhere / "precious.txt", "precious");
    fs::create_directory(elsewhere / "folder");
    test::writeFile(dir / "old.png", std::string(100000, 'x'));
    fs::create_symlink(elsewhere / "precious.txt", dir / "link.png");
    fs::create_directory_symlink(elsewhere / "folder", dir / "linked");
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.png");
    const std::string kwirl = "cd " + shellQuoted(dir.path()) + " && " + shellQuoted(KWIRL_BINARY) + " --headless";

    const auto replaced = runCommand(kwirl + " --keys ' {shot:old.png}'", dir.path());
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    int height = 0;
    EXPECT_EQ(shotIndexes(dir / "old.png", height).size(), std::size_t{640 * 480});  // emptied first, then written

    const struct {
        const char* name;
        const char* reason;
    } refused[] = {
        {"link.png", "there is something there that is not a file"},
        {"pipe.png", "there is something there that is not a file"},
        {"folder.png", "Is a directory"},
        {"linked/x.png", "Not a directory"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const auto result = runCommand(kwirl + " --keys ' {shot:" + c.name + "}a'", dir.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "kwirl: cannot write \"" + std::string(c.name) + "\": " + c.reason + "\n");
    }
    EXPECT_EQ(test::readFile(elsewhere / "precious.txt"), "precious");
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
    EXPECT_TRUE(fs::is_empty(elsewhere / "folder"));
}

TEST(ShotCapTest, AScriptTakesAtMostItsShots) {
    std::string script = " ";
    for (std::size_t i = 0; i < maxShots; ++i) script += "{shot:s.png}a";
    EXPECT_NO_THROW(checkKeyScript(script));
    const std::size_t position = script.size() + 1;
    script += "{shot:t.png}";
    try {
        checkKeyScript(script);
        ADD_FAILURE() << "a shot past the cap is taken";
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the key script asks for more than 1000 shots (the most a script may "
                  "take), the next at position " +
                      std::to_string(position));
    }
    // The command refuses such a script whole, before any shot.
    TempDir dir;
    test::writeFile(dir / "keys.txt", script);
    const auto result = runCommand(
        "cd " + shellQuoted(dir.path()) + " && " + shellQuoted(KWIRL_BINARY) + " --headless --keys-file keys.txt",
        dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(fs::exists(dir / "s.png"));
}

}  // namespace
}  // namespace kwirl
