// The installed program: its files under a prefix, the desktop entry that
// starts it by its full path, the icons drawn by the game's own code, the
// manual page, and the window module found from the program's own folder.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/icon.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::Command;
using test::readFile;
using test::runCommand;
using test::shellQuoted;
using test::TempDir;

namespace fs = std::filesystem;

const fs::path buildDir = fs::path(KWIRL_BINARY).parent_path();

// The Exec line of a desktop entry split into arguments as launchers do:
// string escapes first, then double-quoted arguments with \" \` \$ \\, and
// %% for a percent sign.
std::vector<std::string> execArguments(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') ++i;
        text += value[i];
    }
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false;
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes && c == '\\' && i + 1 < text.size()) {
            current += text[++i];
        } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            current += text[++i];
            any = true;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if (c == ' ' && !inQuotes) {
            if (any) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) arguments.push_back(current);
    return arguments;
}

std::map<std::string, std::string> desktopKeys(const fs::path& entry) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(readFile(entry));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (!line.starts_with("#") && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// An RGBA picture read back from a PNG file, empty when it cannot be read.
std::vector<std::uint8_t> readRgba(const fs::path& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> pixels;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return pixels;
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) pixels.clear();
    return pixels;
}

// One install for every test here: into a prefix whose name needs the
// desktop entry's quoting and escapes.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new TempDir;
        // (CMake's own install cannot take a backslash in the prefix.)
        prefix_ = new fs::path(scratch_->path() / "my \"games\" 100% $HOME `x`");
        // Under umask 002, as on distributions with a group for each user:
        // the install sets its own modes.
        install_ = new Command(runCommand(
            "umask 002 && cmake --install " + shellQuoted(buildDir) + " --prefix " + shellQuoted(*prefix_) + " --strip",
            scratch_->path()));
        // And into a prefix as plain as /usr, whose name needs no quoting.
        plainPrefix_ = new fs::path(scratch_->path() / "plain" / "usr");
        plainInstall_ = new Command(runCommand(
            "cmake --install " + shellQuoted(buildDir) + " --prefix " + shellQuoted(*plainPrefix_), scratch_->path()));
    }
    static void TearDownTestSuite() {
        delete plainInstall_;
        delete plainPrefix_;
        delete install_;
        delete prefix_;
        delete scratch_;
    }
    void SetUp() override {
        ASSERT_EQ(install_->status, 0) << install_->out << install_->err;
        ASSERT_EQ(plainInstall_->status, 0) << plainInstall_->out << plainInstall_->err;
    }
    static const fs::path& prefix() { return *prefix_; }
    static const fs::path& plainPrefix() { return *plainPrefix_; }
    static const fs::path& scratch() { return scratch_->path(); }

private:
    static TempDir* scratch_;
    static fs::path* prefix_;
    static Command* install_;
    static fs::path* plainPrefix_;
    static Command* plainInstall_;
};
TempDir* InstallTest::scratch_ = nullptr;
fs::path* InstallTest::prefix_ = nullptr;
Command* InstallTest::install_ = nullptr;
fs::path* InstallTest::plainPrefix_ = nullptr;
Command* InstallTest::plainInstall_ = nullptr;

// The crossword types the desktop entry opens, each with a file of its kind.
const std::vector<std::pair<std::string, std::string>> crosswordTypes = {
    {"x.puz", "application/x-crossword"},
    {"x.ipuz", "application/x-ipuz"},
    {"x.xd", "text/x-xd-crossword"},
    {"x.jpz", "application/x-jpz"},
    // A .puz by its content too, whatever it is called.
    {"x.bin", "application/x-crossword"},
};

// The files of crosswordTypes in `folder`.
void writeCrosswordFiles(const fs::path& folder) {
    const fs::path fixtures = fs::path(KWIRL_SOURCE_DIR) / "tests" / "formats" / "fixtures";
    fs::create_directories(folder);
    for (const char* name : {"puz", "ipuz", "xd"})
        fs::copy_file(fixtures / (std::string("mini5.") + name), folder / (std::string("x.") + name),
                      fs::copy_options::overwrite_existing);
    fs::copy_file(fixtures / "mini5.puz", folder / "x.bin", fs::copy_options::overwrite_existing);
    test::writeFile(folder / "x.jpz",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<crossword-compiler-applet xmlns=\"http://crossword.info/xml/crossword-compiler-applet\">\n"
                    "</crossword-compiler-applet>\n");
}

// The environment of a desktop without a desktop environment of its own,
// knowing only what an install under `share` and the system's /usr/share hold.
std::string plainDesktop(const fs::path& share, const fs::path& scratch) {
    return "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID "
           "-u XDG_MENU_PREFIX -u BROWSER XDG_DATA_HOME=" +
           shellQuoted(scratch / "no-home") + " XDG_CONFIG_HOME=" + shellQuoted(scratch / "no-config") +
           " XDG_CONFIG_DIRS=" + shellQuoted(scratch / "no-config") + " XDG_DATA_DIRS=" + shellQuoted(share) +
           ":/usr/share ";
}

TEST_F(InstallTest, DesktopEntryStartsTheInstalledProgramByItsFullPath) {
    const fs::path entry = prefix() / "share" / "applications" / "kwirl.desktop";
    ASSERT_TRUE(fs::exists(entry));
    const Command validate = runCommand("desktop-file-validate " + shellQuoted(entry), scratch());
    EXPECT_EQ(validate.status, 0) << "desktop-file-validate (Debian's desktop-file-utils): " << validate.out
                                  << validate.err;
    EXPECT_EQ(validate.out, "");

    auto keys = desktopKeys(entry);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Kwirl");
    EXPECT_FALSE(keys["Comment"].empty());
    EXPECT_EQ(keys["Terminal"], "false");
    EXPECT_EQ(keys["Categories"], "Game;LogicGame;");
    EXPECT_EQ(keys["Icon"], "kwirl");
    const auto exec = execArguments(keys["Exec"]);
    // The file a file manager opens it with comes last.
    ASSERT_EQ(exec, (std::vector<std::string>{(prefix() / "bin" / "kwirl").string(), "--user-game-dir", "%f"}));
    EXPECT_EQ(keys["MimeType"], "application/x-crossword;application/x-ipuz;text/x-xd-crossword;application/x-jpz;");
    EXPECT_EQ(::access(exec[0].c_str(), X_OK), 0);

    // Started as a launcher starts it, with the install's bin folder off PATH.
    // Started as a launcher starts it, with no file (%f left out).
    std::string command = "env -u XDG_DATA_HOME PATH=/usr/bin:/bin HOME=" + shellQuoted(scratch() / "home");
    for (const std::string& argument : exec)
        if (argument != "%f") command += " " + shellQuoted(argument);
    fs::create_directory(scratch() / "home");
    const Command version = runCommand(command + " --version", scratch());
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_TRUE(version.out.starts_with("kwirl " KWIRL_VERSION "\nCopyright (C) ")) << version.out;

    // It plays in the player's own game folder, made for the player alone.
    const Command played = runCommand(command + " --headless --keys ' q{Esc}y'", scratch());
    EXPECT_EQ(played.status, 0) << played.err;
    const fs::path folder = scratch() / "home" / ".local" / "share" / "kwirl";
    EXPECT_EQ(readFile(folder / "kwirl6.sav").substr(0, 1), "Q");
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);
}

TEST_F(InstallTest, CrosswordFilesAreRegisteredAndOpenInTheGame) {
    const fs::path mime = prefix() / "share" / "mime";
    ASSERT_TRUE(fs::exists(mime / "packages" / "kwirl.xml"));
    const Command update = runCommand("update-mime-database " + shellQuoted(mime), scratch());
    ASSERT_EQ(update.status, 0) << "update-mime-database (Debian's shared-mime-info): " << update.err;
    writeCrosswordFiles(scratch() / "files");
    const std::string query = plainDesktop(prefix() / "share", scratch()) + "xdg-mime query filetype ";
    for (const auto& [file, type] : crosswordTypes) {
        const Command filetype = runCommand(query + shellQuoted(scratch() / "files" / file), scratch());
        EXPECT_EQ(filetype.status, 0) << "xdg-mime (Debian's xdg-utils, libfile-mimeinfo-perl): " << filetype.err;
        EXPECT_EQ(filetype.out, type + "\n") << file;
    }
    // The entry's Exec with the file in the place of %f plays it.
    const auto exec = execArguments(desktopKeys(prefix() / "share" / "applications" / "kwirl.desktop")["Exec"]);
    std::string command = "env -u XDG_DATA_HOME HOME=" + shellQuoted(scratch() / "home");
    for (const std::string& argument : exec)
        command += " " + shellQuoted(argument == "%f" ? (scratch() / "files" / "x.puz").string() : argument);
    fs::create_directories(scratch() / "home");
    const Command played = runCommand(command + " --headless --keys ' ' --report -", scratch());
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(std::string(nlohmann::json::parse(played.out)["cellLetters"]).size(), 23U);
}

// A program under a plain prefix is named bare: xdg-open's generic fallback
// takes the Exec line's first word as the program, quotes and all.
TEST_F(InstallTest, PlainPathNeedsNoQuotesAndXdgOpenStartsIt) {
    const fs::path share = plainPrefix() / "share";
    const auto keys = desktopKeys(share / "applications" / "kwirl.desktop");
    EXPECT_EQ(keys.at("Exec"), (plainPrefix() / "bin" / "kwirl").string() + " --user-game-dir %f");
    const Command validate =
        runCommand("desktop-file-validate " + shellQuoted(share / "applications" / "kwirl.desktop"), scratch());
    EXPECT_EQ(validate.status, 0) << validate.out << validate.err;

    // Each type's default application is the game, once the databases are made.
    ASSERT_EQ(runCommand("update-mime-database " + shellQuoted(share / "mime"), scratch()).status, 0);
    const Command cache = runCommand("update-desktop-database " + shellQuoted(share / "applications"), scratch());
    ASSERT_EQ(cache.status, 0) << "update-desktop-database (Debian's desktop-file-utils): " << cache.err;
    const std::string desktop = plainDesktop(share, scratch());
    for (const auto& [file, type] : crosswordTypes) {
        const Command application = runCommand(desktop + "xdg-mime query default " + type, scratch());
        EXPECT_EQ(application.out, "kwirl.desktop\n") << type << ": " << application.err;
    }

    // xdg-open of a crossword runs the game with the file: with no X server
    // at the display it names, the game itself says why it cannot open.
    writeCrosswordFiles(scratch() / "plain-files");
    fs::create_directories(scratch() / "plain-home");
    const Command opened = runCommand(
        "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97531 HOME=" + shellQuoted(scratch() / "plain-home") + " " +
            desktop + "xdg-open " + shellQuoted(scratch() / "plain-files" / "x.ipuz"),
        scratch());
    EXPECT_NE(opened.status, 0);
    EXPECT_NE(opened.err.find("kwirl: "), std::string::npos) << opened.out << opened.err;
    EXPECT_EQ(opened.err.find("xdg-open:"), std::string::npos) << opened.err;
}

TEST_F(InstallTest, IconsAreTheGamesOwnAtEverySize) {
    const fs::path svg = prefix() / "share" / "icons" / "hicolor" / "scalable" / "apps" / "kwirl.svg";
    ASSERT_TRUE(fs::is_regular_file(svg));
    EXPECT_EQ(readFile(svg), gameIconSvg());
    const Command wellFormed = runCommand("xmllint --noout " + shellQuoted(svg), scratch());
    EXPECT_EQ(wellFormed.status, 0) << "xmllint (Debian's libxml2-utils): " << wellFormed.err;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        int width = 0, height = 0;
        const auto pixels =
            readRgba(prefix() / "share" / "icons" / "hicolor" / name / "apps" / "kwirl.png", width, height);
        ASSERT_FALSE(pixels.empty()) << name;
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        EXPECT_TRUE(pixels == gameIcon(size).rgba) << name << " is not the game's icon";
    }
}

TEST_F(InstallTest, ManualPageAnswersThePlayersQuestions) {
    // A game's manual, in section 6, compressed as distributions keep them.
    const fs::path page = prefix() / "share" / "man" / "man6" / "kwirl.6.gz";
    ASSERT_TRUE(fs::is_regular_file(page));
    const std::string manual = runCommand("gzip -dc " + shellQuoted(page), scratch()).out;
    ASSERT_NE(manual.find(".TH KWIRL \"6\""), std::string::npos) << manual.substr(0, 200);
    // It sends the reader to the README that the install put there.
    const fs::path readme = prefix() / "share" / "doc" / "kwirl" / "README.md";
    EXPECT_TRUE(fs::is_regular_file(readme));
    EXPECT_NE(manual.find("share/doc/kwirl/README.md"), std::string::npos);
    for (const char* wanted :
         {"\\-\\-headless", "\\-\\-export\\-ipuz", "\\-\\-export\\-puz", "\\-\\-game\\-dir", "\\-\\-user\\-game\\-dir",
          "arrow keys", "space bar", "Esc", "switch between Across and Down", "show the solution", ".SH FILES",
          "kwirl6.sav", "XDG_DATA_HOME/kwirl", "a bad command line"})
        EXPECT_NE(manual.find(wanted), std::string::npos) << wanted;
    // The keys, the progress file, the exit statuses and the copyright in sections of their own, in this order.
    std::size_t previous = manual.find(".SH OPTIONS\n");
    ASSERT_NE(previous, std::string::npos);
    for (const char* section :
         {".SH KEYS\n.TP\narrow keys\n", ".SH \"PROGRESS FILE\"\n", ".SH \"EXIT STATUS\"\n", ".SH FILES\n",
          ".SH COPYRIGHT\nCopyright \\(co 2026 The kwirl developers\nLicense GPLv2", ".SH \"SEE ALSO\"\n"}) {
        const std::size_t at = manual.find(section);
        EXPECT_NE(at, std::string::npos) << section;
        EXPECT_GT(at, previous) << section;
        previous = at == std::string::npos ? previous : at;
    }
    EXPECT_EQ(manual.find(".SS \"Keys in the game:\""), std::string::npos);
    EXPECT_NE(manual.find(".TH KWIRL \"6\" \""), std::string::npos);
    EXPECT_NE(manual.find("\"kwirl " KWIRL_VERSION "\" \"Games\""), std::string::npos) << manual.substr(0, 300);
    EXPECT_EQ(manual.find("build/"), std::string::npos) << "the manual names the build path";
}

// The installed README sends the reader to no file that is not there: each
// link is a web address, one of its own headings, or a file beside it.
TEST_F(InstallTest, InstalledReadmesLinksPointAtInstalledFiles) {
    const fs::path docs = prefix() / "share" / "doc" / "kwirl";
    const std::string readme = readFile(docs / "README.md");
    ASSERT_TRUE(readme.starts_with("# kwirl")) << readme.substr(0, 100);
    const std::regex link(R"(\]\(([^)\s]*)\))");
    int links = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1];
        ++links;
        if (target.starts_with("http://") || target.starts_with("https://")) continue;
        if (target.starts_with("#")) {
            // GitHub's anchor of a heading: lower case, spaces as dashes.
            std::string heading = "\n## " + target.substr(1);
            std::replace(heading.begin(), heading.end(), '-', ' ');
            std::string lower = readme;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_NE(lower.find(heading + "\n"), std::string::npos) << target;
            continue;
        }
        EXPECT_TRUE(fs::exists(docs / target)) << target << " is linked from the installed README but not installed";
    }
    EXPECT_GE(links, 2);
    // The text stays: the pictures' and files' names as words.
    EXPECT_NE(readme.find("## Playing\n"), std::string::npos);
    EXPECT_NE(readme.find("docs/screenshots/title.png"), std::string::npos);
    EXPECT_EQ(readme.find("!["), std::string::npos);
}

TEST_F(InstallTest, EveryFolderAndFileHasTheModeOfAPackageWhateverTheUmask) {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(prefix())) {
        struct stat status {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0) << entry.path();
        const bool program = entry.path() == prefix() / "bin" / "kwirl";
        const mode_t wanted = S_ISDIR(status.st_mode) || program ? 0755 : 0644;
        EXPECT_EQ(status.st_mode & 07777, wanted) << entry.path();
        EXPECT_TRUE(S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)) << entry.path();
        if (S_ISREG(status.st_mode)) ++files;
    }
    EXPECT_GE(files, 17U);  // the program, the module, the desktop entry, nine icons, the manual, the documents
    struct stat status {};
    ASSERT_EQ(::stat(prefix().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755U);
}

TEST_F(InstallTest, LicenceCopyrightAndMetainfoAreThereForADistribution) {
    const fs::path docs = prefix() / "share" / "doc" / "kwirl";
    EXPECT_NE(
        readFile(docs / "LICENSE").find("GNU GENERAL PUBLIC LICENSE\n                       Version 2, June 1991"),
        std::string::npos);
    // The copyright file in Debian's machine-readable format names the font's origin.
    const std::string copyright = readFile(docs / "copyright");
    EXPECT_TRUE(copyright.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    for (const char* wanted :
         {"License: GPL-2+", "console-data", "/usr/share/consolefonts/default8x16.psf.gz", "GPL version 2.0"})
        EXPECT_NE(copyright.find(wanted), std::string::npos) << wanted;
    const Command changelog = runCommand("gzip -dc " + shellQuoted(docs / "changelog.gz"), scratch());
    EXPECT_EQ(changelog.status, 0);
    EXPECT_TRUE(changelog.out.starts_with("kwirl (" KWIRL_VERSION ") ")) << changelog.out;

    const fs::path metainfo = prefix() / "share" / "metainfo" / "io.github.kwirl.kwirl.metainfo.xml";
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    const Command validate = runCommand("appstreamcli validate --no-net " + shellQuoted(metainfo), scratch());
    EXPECT_EQ(validate.status, 0) << "appstreamcli (Debian's appstream): " << validate.out << validate.err;
    const std::string text = readFile(metainfo);
    EXPECT_NE(text.find("<release version=\"" KWIRL_VERSION "\""), std::string::npos);
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">kwirl.desktop</launchable>"), std::string::npos);
    EXPECT_TRUE(fs::exists(prefix() / "share" / "applications" / "kwirl.desktop"));
}

TEST_F(InstallTest, InstalledProgramFindsItsWindowModule) {
    // Without a display the module is loaded and says so; a missing module would say it is missing.
    const Command window = runCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + shellQuoted(prefix() / "bin" / "kwirl"), scratch());
    EXPECT_EQ(window.status, 1);
    EXPECT_NE(window.err.find("no display available"), std::string::npos) << window.err;
}

}  // namespace
}  // namespace kwirl
