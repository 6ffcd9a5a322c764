// A small file read whole by path: only a regular file, up to the largest
// size asked for, never waiting on a pipe.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/whole_file.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::TempDir;
using test::writeFile;
namespace fs = std::filesystem;

TEST(WholeFileTest, ReadsOnlyARegularFileOfAtMostTheLargestSize) {
    TempDir dir;
    writeFile(dir / "exact", std::string(100, 'x'));
    writeFile(dir / "over", std::string(101, 'x'));
    writeFile(dir / "empty", "");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("exact", dir / "link");
    struct Case {
        fs::path path;
        WholeFile::Kind kind;
        std::size_t size;  // read: the bytes
    };
    const Case cases[] = {
        {dir / "exact", WholeFile::Kind::read, 100},
        {dir / "link", WholeFile::Kind::read, 100},  // a link given by the player is followed
        {dir / "empty", WholeFile::Kind::read, 0},
        {dir / "over", WholeFile::Kind::tooLarge, 0},
        {dir / "missing", WholeFile::Kind::missing, 0},
        {dir / "exact" / "below", WholeFile::Kind::missing, 0},
        {"", WholeFile::Kind::missing, 0},
        {dir / "folder", WholeFile::Kind::folder, 0},
        {dir / "pipe", WholeFile::Kind::notAFile, 0},
        {"/dev/zero", WholeFile::Kind::notAFile, 0},
    };
    for (const Case& c : cases) {
        const WholeFile got = readWholeFile(c.path, 100);
        EXPECT_EQ(got.kind, c.kind) << c.path;
        EXPECT_EQ(got.bytes, c.kind == WholeFile::Kind::read ? std::string(c.size, 'x') : "") << c.path;
    }
    if (::geteuid() == 0) return;  // permissions do not stop the superuser
    writeFile(dir / "secret", "x");
    fs::permissions(dir / "secret", fs::perms::none);
    const WholeFile secret = readWholeFile(dir / "secret", 100);
    EXPECT_EQ(secret.kind, WholeFile::Kind::unreadable);
    EXPECT_EQ(secret.error, EACCES);
}

}  // namespace
}  // namespace kwirl
