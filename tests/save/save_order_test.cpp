// The order of a save's steps on disk, read from the system calls of a real
// run under strace: the new file reaches the disk before its name does, and
// the folder's new entry after the rename.
#include <cstddef>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::Command;
using test::readFile;
using test::runCommand;
using test::shellQuoted;
using test::TempDir;

// The calls of a run that ends in a save, one a line, fds shown with their paths.
std::vector<std::string> tracedSave(const TempDir& game, const TempDir& scratch) {
    const std::filesystem::path log = scratch / "calls.txt";
    // LeakSanitizer cannot run under ptrace: leaks are the other runs' to find.
    const std::string command =
        "cd " + shellQuoted(game.path()) +
        " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq -y -o " + shellQuoted(log) +
        " -e trace=fsync,fdatasync,sync,syncfs,rename,renameat,renameat2 " + shellQuoted(KWIRL_BINARY) +
        " --headless --keys ' w{Esc}y'";
    const Command run = runCommand(command, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(readFile(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first line at or after `from` that matches, or the number of lines.
std::size_t find(const std::vector<std::string>& lines, const std::regex& pattern, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (std::regex_search(lines[i], pattern)) return i;
    return lines.size();
}

std::string regexQuoted(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

TEST(SaveOrder, TheFileIsOnDiskBeforeItsNameAndTheFolderAfterTheRename) {
    TempDir game;
    TempDir scratch;
    const std::vector<std::string> lines = tracedSave(game, scratch);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    ASSERT_FALSE(lines.empty()) << "strace wrote nothing (is strace installed, may it trace?)";

    // rename(".kwirl6.sav.XXXXXX", "kwirl6.sav") or its renameat forms.
    const std::regex rename(R"(rename(at2?)?\(.*"[^"]*\.kwirl6\.sav\.[A-Za-z0-9]{6}",.*"([^"]*/)?kwirl6\.sav".*= 0)");
    const std::size_t renamed = find(lines, rename);
    ASSERT_LT(renamed, lines.size()) << "no rename of a temporary file over kwirl6.sav:\n" << all;

    const std::regex fileSync(R"((fsync|fdatasync)\(\d+<[^>]*/\.kwirl6\.sav\.[A-Za-z0-9]{6}>\) = 0)");
    const std::size_t fileSynced = find(lines, fileSync);
    ASSERT_LT(fileSynced, lines.size()) << "the temporary file is never flushed to disk:\n" << all;
    EXPECT_LT(fileSynced, renamed) << "the file is renamed before it is flushed to disk:\n" << all;

    const std::string folder = std::filesystem::canonical(game.path()).string();
    const std::regex folderSync("fsync\\(\\d+<" + regexQuoted(folder) + ">\\) = 0");
    EXPECT_LT(find(lines, folderSync, renamed + 1), lines.size())
        << "the folder is not flushed to disk after the rename:\n"
        << all;

    EXPECT_EQ(readFile(game / "kwirl6.sav").substr(0, 1), "W");
}

}  // namespace
}  // namespace kwirl
