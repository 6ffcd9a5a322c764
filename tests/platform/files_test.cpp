// The file service: the bytes it writes and reads back, the file it
// replaces, and the error codes and reasons of its failures.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Drives a FileService on real files in a temporary folder and checks the bytes on disk with the
// test helpers. Failures show in two places: the ErrorTrap keeps the last code, and
// takeWriteFailure hands out the reason of a failed write once. Written lines reach the named file
// only at close, through a temporary file beside it, so the tests look at the old content, the new
// content and what is left in the folder. The parameterized fixtures build on this one to run a
// table of cases.
class FilesTest : public ::testing::Test {
protected:
    // Installed before a test's body runs, so a failing call leaves its code in the trap instead
    // of throwing.
    FilesTest() { trap.install(); }

    ErrorTrap trap;
    TempDir dir;
    // Declared last because members are built in this order, and its initializer uses both trap
    // and dir.
    FileService files{trap, dir.path()};
};

TEST_F(FilesTest, WritesLinesAndNumbersWithTheirLineEnds) {
    files.openForWriting("out.txt", 1);
    files.writeLine(1, "AB\xFF");
    files.writeLine(1, "");
    // A number that is not negative has a space in the sign's place, and each number has a space
    // after it: 125 gives " 125 " and -7 gives "-7 ", then the line end.
    files.writeNumber(1, 125);
    files.writeNumber(1, 0);
    files.writeNumber(1, -7);
    files.close(1);
    EXPECT_EQ(readFile(dir / "out.txt"), std::string("AB\xFF\r\n\r\n 125 \r\n 0 \r\n-7 \r\n"));
    EXPECT_EQ(trap.lastError(), 0);
}

TEST_F(FilesTest, WritingReplacesAnExistingFileOnlyWhenClosed) {
    writeFile(dir / "out.txt", "old content that is longer");
    files.openForWriting("out.txt", 1);
    files.writeLine(1, "new");
    EXPECT_EQ(readFile(dir / "out.txt"), "old content that is longer");
    files.close(1);
    EXPECT_EQ(readFile(dir / "out.txt"), "new\r\n");
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(FilesTest, ReadsBytesAsTheyAre) {
    // The length is given because the second byte is a NUL, where a plain C string would end.
    const std::string bytes("A\0\r\n\x1a\rZ", 7);
    writeFile(dir / "in.txt", bytes);
    files.openForReading("in.txt", 1);
    std::string first;
    std::string rest;
    // The reads of 4 and 3 bytes take all 7, and reaching the end exactly is no error. The byte
    // 0x1A, DOS's end-of-file mark, is read like the others.
    files.readBytes(1, 4, first);
    files.readBytes(1, 3, rest);
    EXPECT_EQ(first + rest, bytes);
    EXPECT_EQ(trap.lastError(), 0);
    std::string kept = "kept";
    files.readBytes(1, 1, kept);
    EXPECT_EQ(trap.lastError(), errorCode::inputPastEndOfFile);
    EXPECT_EQ(kept, "kept");
}

TEST_F(FilesTest, ReadingBytesPastTheEndTakesNothing) {
    writeFile(dir / "in.txt", "ABC");
    files.openForReading("in.txt", 1);
    std::string kept = "kept";
    // Four bytes are asked of a file of three. The read is all or nothing: the string keeps its
    // old text and does not become "ABC".
    files.readBytes(1, 4, kept);
    EXPECT_EQ(trap.lastError(), errorCode::inputPastEndOfFile);
    EXPECT_EQ(kept, "kept");
}

// One file name and number with the code that each way of opening must raise; 0 means that the
// open succeeds.
struct OpenCase {
    const char* name;
    std::string fileName;
    int number;
    int reading;  // the code of an open for reading
    int writing;  // the code of an open for writing
};
// GoogleTest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one from FilesTest.
class OpenErrorTest : public FilesTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenErrorTest, RaisesItsCodeAndOpensNothing) {
    const OpenCase& c = GetParam();
    std::filesystem::create_directory(dir / "folder");
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "reading" : "writing");
        // A trap of its own for each pass, since a code is never cleared: the code from reading
        // would otherwise still stand when writing succeeds, as in the Missing case.
        ErrorTrap localTrap;
        localTrap.install();
        FileService local(localTrap, dir.path());
        if (reading)
            local.openForReading(c.fileName, c.number);
        else
            local.openForWriting(c.fileName, c.number);
        const int want = reading ? c.reading : c.writing;
        EXPECT_EQ(localTrap.lastError(), want);
        if (want != 0) {
            // A length of -1 shows that the refused open did not leave the number in use.
            EXPECT_EQ(local.length(c.number), -1);
        }
        // Every refused open for writing says why; reading is no part of a save.
        EXPECT_EQ(local.takeWriteFailure().has_value(), !reading && want != 0);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, OpenErrorTest,
    ::testing::Values(
        OpenCase{"Missing", "missing.sav", 1, errorCode::fileNotFound, 0},
        OpenCase{"Directory", "folder", 1, errorCode::pathFileAccessError, errorCode::pathFileAccessError},
        OpenCase{"MissingDirectory", "nowhere/x.sav", 1, errorCode::pathNotFound, errorCode::pathNotFound},
        OpenCase{"Wildcard", "a*b", 1, errorCode::badFileName, errorCode::badFileName},
        OpenCase{"ControlCharacter", "a\tb", 1, errorCode::badFileName, errorCode::badFileName},
        OpenCase{"EmptyName", "", 1, errorCode::badFileNameOrNumber, errorCode::badFileNameOrNumber},
        OpenCase{"NumberZero", "x.sav", 0, errorCode::badFileNameOrNumber, errorCode::badFileNameOrNumber},
        OpenCase{"Number256", "x.sav", 256, errorCode::badFileNameOrNumber, errorCode::badFileNameOrNumber}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FilesTest, ANumberNotOpenIsRefusedAndClosingItDoesNothing) {
    files.close(1);
    files.close(0);
    files.close(300);
    EXPECT_EQ(trap.lastError(), 0);
    std::string bytes = "kept";
    files.readBytes(1, 1, bytes);
    EXPECT_EQ(trap.lastError(), errorCode::badFileNameOrNumber);
    EXPECT_EQ(bytes, "kept");
    files.openForWriting("out.txt", 2);
    // The trap already holds the code for a bad number from the read above, so the unchanged
    // string is what shows this refusal.
    files.readBytes(2, 0, bytes);  // open, but for writing
    EXPECT_EQ(bytes, "kept");
    EXPECT_FALSE(files.takeWriteFailure());
    // Number 1 is not open while number 2 is. The failure is kept for the service as a whole, so
    // it is still there after number 2 closes well.
    files.writeLine(1, "x");
    files.close(2);
    EXPECT_EQ(readFile(dir / "out.txt"), "");
    // The refused write is a failure of the writing, though the file was written.
    const std::optional<std::string> failure = files.takeWriteFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("file number 1 is not open for writing"), std::string::npos) << *failure;
    EXPECT_FALSE(files.takeWriteFailure());  // taken once
}

TEST_F(FilesTest, ANumberAlreadyOpenIsRefusedWithItsReason) {
    writeFile(dir / "in.txt", "first\r\n");
    files.openForReading("in.txt", 1);
    // Refused before out.txt is made, and the file already open on number 1 is left alone: the
    // read below still starts at its first byte.
    files.openForWriting("out.txt", 1);
    EXPECT_EQ(trap.lastError(), errorCode::badFileNameOrNumber);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    std::string bytes;
    files.readBytes(1, 5, bytes);
    EXPECT_EQ(bytes, "first");
    const std::optional<std::string> failure = files.takeWriteFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find((dir / "out.txt").string()), std::string::npos) << *failure;
    EXPECT_NE(failure->find("file number 1 is already open"), std::string::npos) << *failure;
}

TEST_F(FilesTest, AReadOnlyFileIsNotReplaced) {
    writeFile(dir / "locked.sav", "old");
    // A rename over a file needs write permission on the folder, not on the file, so the service
    // has to ask about the file itself to refuse this one.
    std::filesystem::permissions(dir / "locked.sav", std::filesystem::perms::owner_read);
    files.openForWriting("locked.sav", 1);
    EXPECT_EQ(trap.lastError(), errorCode::permissionDenied);
    // Writing and closing after the refused open must do no harm, and must not hide the reason the
    // open gave.
    files.writeLine(1, "new");
    files.close(1);
    EXPECT_EQ(readFile(dir / "locked.sav"), "old");
    const std::optional<std::string> failure = files.takeWriteFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("locked.sav"), std::string::npos) << *failure;
    EXPECT_NE(failure->find("Permission denied"), std::string::npos) << *failure;
}

TEST_F(FilesTest, AFileThatMayNotBeWrittenGivesTheSystemsReason) {
    writeFile(dir / "kept.sav", "old");
    // Stands in for the system's access check and fails with an errno chosen here. The trap's code
    // is still permissionDenied, while the reason carries the system's own text for EROFS.
    files.checkAccessWith([](int, const char*, int) {
        errno = EROFS;
        return -1;
    });
    files.openForWriting("kept.sav", 1);
    EXPECT_EQ(trap.lastError(), errorCode::permissionDenied);
    files.writeLine(1, "new");
    files.close(1);
    EXPECT_EQ(readFile(dir / "kept.sav"), "old");
    const std::optional<std::string> failure = files.takeWriteFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("Read-only file system"), std::string::npos) << *failure;
}

TEST_F(FilesTest, ADiskThatTakesNoMoreBytesFailsTheWrite) {
    writeFile(dir / "out.txt", "old");
    files.failWritesAfter(3);  // then the system's write returns 0
    files.openForWriting("out.txt", 1);
    // With its line end this is 13 bytes, more than the 3 that are let through, so the new content
    // cannot be complete and the old file has to stay.
    files.writeLine(1, "new content");
    files.close(1);
    EXPECT_EQ(trap.lastError(), errorCode::pathFileAccessError);
    EXPECT_EQ(readFile(dir / "out.txt"), "old");
    const std::optional<std::string> failure = files.takeWriteFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("No space left on device"), std::string::npos) << *failure;
    // Only out.txt is left: the unfinished temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// The mode of the old file, and the mode its replacement must have.
struct ModeCase {
    const char* name;
    mode_t before;
    mode_t after;
};
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class KeptModeTest : public FilesTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(KeptModeTest, TheNewFileHasTheModeOfTheOneItReplaces) {
    const ModeCase& c = GetParam();
    writeFile(dir / "out.txt", "old");
    // Set with chmod because the umask can take bits away from the mode a file is created with.
    ASSERT_EQ(::chmod((dir / "out.txt").c_str(), c.before), 0);
    files.openForWriting("out.txt", 1);
    files.writeLine(1, "new");
    files.close(1);
    EXPECT_FALSE(files.takeWriteFailure());
    EXPECT_EQ(readFile(dir / "out.txt"), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "out.txt").c_str(), &info), 0);
    // The mask 07777 keeps the set-id and sticky bits as well as the permissions, so a set-user-ID
    // bit carried over from 04644 would show.
    EXPECT_EQ(info.st_mode & 07777, c.after);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeptModeTest,
                         ::testing::Values(ModeCase{"OwnerOnly", 0600, 0600}, ModeCase{"GroupReads", 0640, 0640},
                                           ModeCase{"EveryoneWrites", 0666, 0666},
                                           ModeCase{"SetUserIdDropped", 04644, 0644}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FilesTest, TheSuperuserKeepsTheOwnerAndGroupOfAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
    const auto path = dir / "theirs.sav";
    writeFile(path, "old");
    // The ids need no account behind them. The replacement is written by the superuser, so without
    // a change of owner it would belong to user 0.
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    files.openForWriting("theirs.sav", 1);
    files.writeLine(1, "new");
    files.close(1);
    EXPECT_FALSE(files.takeWriteFailure());
    EXPECT_EQ(readFile(path), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321U);
    EXPECT_EQ(info.st_gid, 4322U);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
}

TEST_F(FilesTest, TheTemporaryFileHasTheSavesOwnPattern) {
    // Left open while the folder is listed, because the temporary file is there only until close.
    files.openForWriting("kwirl6.sav", 1);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    files.close(1);
    ASSERT_EQ(names.size(), 1U);
    EXPECT_TRUE(FileService::isTemporaryName("kwirl6.sav", names[0])) << names[0];
    EXPECT_TRUE(FileService::isTemporaryName("kwirl6.sav", ".kwirl6.sav.aZ09xY"));
    // A temporary name is a dot, the file's name, a dot and exactly six letters or digits. "abc12"
    // has five, "abc1234" seven, "abc-12" holds a hyphen, and "lock" has four, so a lock file is
    // not taken for a temporary one.
    for (const char* other :
         {"kwirl6.sav", ".kwirl6.sav.", ".kwirl6.sav.abc12", ".kwirl6.sav.abc1234", ".kwirl6.sav.abc-12",
          "kwirl6.sav.abc123", "x.kwirl6.sav.abc123", ".kwirl6.savXabc123", ".kwirl6.sav.lock", ".other.sav.abc123"})
        EXPECT_FALSE(FileService::isTemporaryName("kwirl6.sav", other)) << other;
}

TEST_F(FilesTest, AccessRefusedByTheSystemIsPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    writeFile(dir / "secret.sav", "x");
    std::filesystem::permissions(dir / "secret.sav", std::filesystem::perms::none);
    files.openForReading("secret.sav", 1);
    EXPECT_EQ(trap.lastError(), errorCode::permissionDenied);

    // The first trap already holds permissionDenied and would pass the check below whatever the
    // write did.
    ErrorTrap writeTrap;
    writeTrap.install();
    FileService writer(writeTrap, dir.path());
    // The folder can still be listed and entered, but no new entry can be made in it, so even a
    // free name is refused.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    writer.openForWriting("new.sav", 1);
    EXPECT_EQ(writeTrap.lastError(), errorCode::permissionDenied);
    // Write permission is given back, since without it no entry of the folder could be removed.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
}

TEST_F(FilesTest, APipeIsNoFileToRead) {
    // Opening a pipe would wait for a writer; it must be refused at once.
    ASSERT_EQ(::mkfifo((dir / "pipe.sav").c_str(), 0600), 0);
    files.openForReading("pipe.sav", 1);
    EXPECT_EQ(trap.lastError(), errorCode::pathFileAccessError);
    EXPECT_EQ(files.length(1), -1);
}

// Does not use the FilesTest fixture, whose constructor installs the trap: the first half needs it
// not yet installed.
TEST(ErrorTrapTest, UntrappedBeforeInstallationTrappedAfter) {
    TempDir dir;
    ErrorTrap trap;
    FileService files(trap, dir.path());
    try {
        files.openForReading("missing.sav", 1);
        FAIL() << "an error before the trap is installed must end the program";
    } catch (const UntrappedError& error) {
        EXPECT_EQ(error.code(), errorCode::fileNotFound);
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_EQ(trap.lastError(), 0);
    // The error thrown above did not change the trap's state, so the next one is thrown too.
    EXPECT_THROW(files.openForReading("", 1), UntrappedError);

    trap.install();
    files.openForReading("missing.sav", 1);
    EXPECT_EQ(trap.lastError(), errorCode::fileNotFound);
    files.openForReading("a?b", 1);
    EXPECT_EQ(trap.lastError(), errorCode::badFileName);
    // Never cleared: a later success leaves the last code in place.
    writeFile(dir / "there.sav", "x\r\n");
    files.openForReading("there.sav", 1);
    EXPECT_EQ(trap.lastError(), errorCode::badFileName);
}

}  // namespace
}  // namespace kwirl
