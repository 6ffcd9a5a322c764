// The file service: the bytes it writes, how it reads lines and numbers
// back, and the error codes of its failures.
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

class FilesTest : public ::testing::Test {
protected:
    FilesTest() { trap.install(); }

    ErrorTrap trap;
    TempDir dir;
    FileService files{trap, dir.path()};
};

TEST_F(FilesTest, WritesLinesAndNumbersWithTheirLineEnds) {
    files.openForWriting("out.txt", 1);
    files.writeLine(1, "AB\xFF");
    files.writeLine(1, "");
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

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // then the end of the file
};
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class ReadLineTest : public FilesTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReadLineTest, ReadsLinesUpToTheEnd) {
    const LineCase& c = GetParam();
    writeFile(dir / "in.txt", c.bytes);
    files.openForReading("in.txt", 1);
    for (const std::string& want : c.lines) {
        std::string line = "unchanged";
        files.readLine(1, line);
        EXPECT_EQ(line, want);
    }
    EXPECT_EQ(trap.lastError(), 0);
    std::string line = "kept";
    files.readLine(1, line);
    EXPECT_EQ(trap.lastError(), errorCode::inputPastEndOfFile);
    EXPECT_EQ(line, "kept");
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadLineTest,
                         ::testing::Values(LineCase{"CrLf", "ab\r\ncd\r\n", {"ab", "cd"}},
                                           LineCase{"CrAlone", "ab\rcd", {"ab", "cd"}},
                                           LineCase{"LfIsPartOfTheLine", "ab\ncd\r\n", {"ab\ncd"}},
                                           LineCase{"EmptyLines", "\r\n\r\nx", {"", "", "x"}},
                                           LineCase{"CodeZeroDropped", std::string("a\0b\0\r\n", 6), {"ab"}},
                                           LineCase{"Code26EndsTheFile",
                                                    "ab\x1a"
                                                    "cd\r\n",
                                                    {"ab"}},
                                           LineCase{"Code26AtTheStart",
                                                    "\x1a"
                                                    "ab\r\n",
                                                    {}},
                                           LineCase{"HighBytesKept", "\xFF\xFE\r\n", {"\xFF\xFE"}},
                                           LineCase{"Empty", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    std::string bytes;
    std::vector<double> numbers;  // then the end of the file
};
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class ReadNumberTest : public FilesTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ReadNumberTest, ReadsNumbersUpToTheEnd) {
    const NumberCase& c = GetParam();
    writeFile(dir / "in.txt", c.bytes);
    files.openForReading("in.txt", 1);
    for (double want : c.numbers) {
        double number = -99;
        files.readNumber(1, number);
        EXPECT_EQ(number, want);
    }
    EXPECT_EQ(trap.lastError(), 0);
    double number = 4.5;
    files.readNumber(1, number);
    EXPECT_EQ(trap.lastError(), errorCode::inputPastEndOfFile);
    EXPECT_EQ(number, 4.5);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadNumberTest,
    ::testing::Values(NumberCase{"AsWritten", " 125 \r\n-7 \r\n", {125, -7}}, NumberCase{"SpacesSkipped", "    9", {9}},
                      NumberCase{"Separators", "1,2 3\r4\r\n5", {1, 2, 3, 4, 5}},
                      NumberCase{"Fractions", "1.5 -.25 2.", {1.5, -0.25, 2}},
                      NumberCase{"Exponents", "1E2 25d-1 3e", {100, 2.5, 3}},
                      NumberCase{"LeadingNumberOfAField", "12abc 7", {12, 7}},
                      NumberCase{"NoDecimalNumberReadsZero", "abc 0x7B inf nan - .", {0, 0, 0, 0, 0, 0}},
                      NumberCase{"Code26EndsTheFile",
                                 "8\x1a"
                                 "9",
                                 {8}},
                      NumberCase{"OnlyLineEnds", "\r\n\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, ReadingAfterALineLeavesTheNumberLine) {
    writeFile(dir / "in.txt", "CAT\r\n 42 \r\n");
    files.openForReading("in.txt", 1);
    std::string line;
    double number = 0;
    files.readLine(1, line);
    files.readNumber(1, number);
    EXPECT_EQ(line, "CAT");
    EXPECT_EQ(number, 42);
    EXPECT_EQ(trap.lastError(), 0);
}

TEST_F(FilesTest, ReadsBytesAsTheyAre) {
    const std::string bytes("A\0\r\n\x1a\rZ", 7);
    writeFile(dir / "in.txt", bytes);
    files.openForReading("in.txt", 1);
    std::string first;
    std::string rest;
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
    files.readBytes(1, 4, kept);
    EXPECT_EQ(trap.lastError(), errorCode::inputPastEndOfFile);
    EXPECT_EQ(kept, "kept");
}

struct OpenCase {
    const char* name;
    std::string fileName;
    int number;
    int reading;  // the code of an open for reading
    int writing;  // the code of an open for writing
};
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class OpenErrorTest : public FilesTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenErrorTest, RaisesItsCodeAndOpensNothing) {
    const OpenCase& c = GetParam();
    std::filesystem::create_directory(dir / "folder");
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "reading" : "writing");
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
            EXPECT_EQ(local.length(c.number), -1);
        }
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
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, ANumberNotOpenIsRefusedAndClosingItDoesNothing) {
    files.close(1);
    files.close(0);
    files.close(300);
    EXPECT_EQ(trap.lastError(), 0);
    std::string line = "kept";
    files.readLine(1, line);
    EXPECT_EQ(trap.lastError(), errorCode::badFileNameOrNumber);
    EXPECT_EQ(line, "kept");
    files.openForWriting("out.txt", 2);
    files.writeLine(1, "x");
    files.readLine(2, line);  // open, but for writing
    EXPECT_EQ(line, "kept");
    files.close(2);
    EXPECT_EQ(readFile(dir / "out.txt"), "");
}

TEST_F(FilesTest, ANumberAlreadyOpenIsRefused) {
    writeFile(dir / "in.txt", "first\r\n");
    files.openForReading("in.txt", 1);
    files.openForWriting("out.txt", 1);
    EXPECT_EQ(trap.lastError(), errorCode::badFileNameOrNumber);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    std::string line;
    files.readLine(1, line);
    EXPECT_EQ(line, "first");
}

TEST_F(FilesTest, AReadOnlyFileIsNotReplaced) {
    writeFile(dir / "locked.sav", "old");
    std::filesystem::permissions(dir / "locked.sav", std::filesystem::perms::owner_read);
    files.openForWriting("locked.sav", 1);
    EXPECT_EQ(trap.lastError(), errorCode::permissionDenied);
    files.writeLine(1, "new");
    files.close(1);
    EXPECT_EQ(readFile(dir / "locked.sav"), "old");
    const std::optional<std::string> failure = files.takeWriteFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("locked.sav"), std::string::npos) << *failure;
    EXPECT_NE(failure->find("Permission denied"), std::string::npos) << *failure;
}

TEST_F(FilesTest, AccessRefusedByTheSystemIsPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    writeFile(dir / "secret.sav", "x");
    std::filesystem::permissions(dir / "secret.sav", std::filesystem::perms::none);
    files.openForReading("secret.sav", 1);
    EXPECT_EQ(trap.lastError(), errorCode::permissionDenied);

    ErrorTrap writeTrap;
    writeTrap.install();
    FileService writer(writeTrap, dir.path());
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    writer.openForWriting("new.sav", 1);
    EXPECT_EQ(writeTrap.lastError(), errorCode::permissionDenied);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
}

TEST_F(FilesTest, APipeIsNoFileToRead) {
    // Opening a pipe would wait for a writer; it must be refused at once.
    ASSERT_EQ(::mkfifo((dir / "pipe.sav").c_str(), 0600), 0);
    files.openForReading("pipe.sav", 1);
    EXPECT_EQ(trap.lastError(), errorCode::pathFileAccessError);
    EXPECT_EQ(files.length(1), -1);
}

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
