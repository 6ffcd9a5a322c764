// One game per folder: the folder lock, the temporary files of killed saves
// it clears, and the headless command that takes it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/folder_lock.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

using test::readFile;
using test::runCommand;
using test::shellQuoted;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

std::set<std::string> fileNames(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(FolderLockTest, IsHeldByOneAtATime) {
    TempDir dir;
    std::string whyNot;
    std::optional<FolderLock> first = FolderLock::take(dir.path(), whyNot);
    ASSERT_TRUE(first) << whyNot;
    EXPECT_TRUE(first->held());
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "kwirl6.sav.lock").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0644 & ~mask);

    // The folder named in any spelling is the same folder, and the refusal names it plainly.
    const std::string want = "another kwirl is already running in \"" + dir.path().string() + "\"";
    for (const fs::path& spelling : {dir.path(), dir.path() / ".", fs::path(dir.path().string() + "/")}) {
        std::string reason;
        EXPECT_FALSE(FolderLock::take(spelling, reason)) << spelling;
        EXPECT_EQ(reason, want);
    }
    // A moved lock is still held; the last owner gives it back.
    std::optional<FolderLock> moved(std::move(*first));
    first.reset();
    EXPECT_FALSE(FolderLock::take(dir.path(), whyNot));
    EXPECT_TRUE(fs::is_regular_file(dir / "kwirl6.sav.lock"));
    moved.reset();
    // The last owner takes its lock file away: the folder is as it was.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "kwirl6.sav.lock")));
    EXPECT_TRUE(FolderLock::take(dir.path(), whyNot)) << whyNot;
    EXPECT_TRUE(fileNames(dir.path()).empty());
}

TEST(FolderLockTest, ClearsOnlyTheTemporaryFilesOfSaves) {
    TempDir dir;
    TempDir elsewhere;
    std::string whyNot;
    std::optional<FolderLock> other = FolderLock::take(dir.path(), whyNot);
    ASSERT_TRUE(other) << whyNot;

    writeFile(elsewhere / "precious.txt", "precious");
    writeFile(dir / "kwirl6.sav", "progress");
    // Left by saves that were killed half-way.
    writeFile(dir / ".kwirl6.sav.AbC123", "half");
    writeFile(dir / ".kwirl6.sav.zz9ZZ0", "");
    writeFile(dir / ".kwirl6.sav.12.AbC123", "half of a save beside an unreadable progress file");
    // An opened crossword's progress file, named after its content, and its saves' temporary files.
    writeFile(dir / "kwirl-0123456789abcdef.sav", "progress");
    writeFile(dir / ".kwirl-0123456789abcdef.sav.AbC123", "half");
    writeFile(dir / ".kwirl-0123456789abcdef.sav.3.AbC123", "half");
    writeFile(dir / "kwirl-0123456789abcdef0123456789abcdef.sav", "progress");
    writeFile(dir / ".kwirl-0123456789abcdef0123456789abcdef.sav.AbC123", "half");
    writeFile(dir / ".kwirl-0123456789abcdef0123456789abcdef.sav.12.AbC123", "half");
    // Names of other patterns, a link, a folder, a temporary file one folder down.
    for (const char* name :
         {".kwirl6.sav.AbC12", ".kwirl6.sav.AbC1234", "kwirl6.sav.AbC123", ".other.sav.AbC123", ".kwirl6.sav.x.AbC123",
          ".kwirl6.sav.01.AbC123", ".kwirl6.sav.1.AbC12", ".kwirl-0123456789abcde.sav.AbC123",
          ".kwirl-0123456789ABCDEF.sav.AbC123", ".kwirl-0123456789abcdefg.sav.AbC123",
          ".kwirl-0123456789abcdef0123456789abcde.sav.AbC123", ".kwirl-0123456789abcdef0123456789abcdeF.sav.AbC123"})
        writeFile(dir / name, "other");
    fs::create_symlink(elsewhere / "precious.txt", dir / ".kwirl6.sav.Link01");
    fs::create_directory(dir / ".kwirl6.sav.Dir001");
    writeFile(dir / ".kwirl6.sav.Dir001" / "inside", "x");
    fs::create_directory(dir / "sub");
    writeFile(dir / "sub" / ".kwirl6.sav.AbC123", "x");

    // While another copy holds the folder its save may be under way: nothing goes.
    EXPECT_FALSE(FolderLock::take(dir.path(), whyNot));
    EXPECT_TRUE(fs::exists(dir / ".kwirl6.sav.AbC123"));
    EXPECT_TRUE(fs::exists(dir / ".kwirl6.sav.zz9ZZ0"));

    other.reset();
    const std::optional<FolderLock> lock = FolderLock::take(dir.path(), whyNot);
    ASSERT_TRUE(lock) << whyNot;
    const std::set<std::string> kept = {"kwirl6.sav",
                                        ".kwirl6.sav.AbC12",
                                        ".kwirl6.sav.AbC1234",
                                        "kwirl6.sav.AbC123",
                                        ".other.sav.AbC123",
                                        ".kwirl6.sav.Link01",
                                        ".kwirl6.sav.Dir001",
                                        "sub",
                                        ".kwirl6.sav.x.AbC123",
                                        ".kwirl6.sav.01.AbC123",
                                        ".kwirl6.sav.1.AbC12",
                                        "kwirl6.sav.lock",
                                        "kwirl-0123456789abcdef.sav",
                                        "kwirl-0123456789abcdef0123456789abcdef.sav",
                                        ".kwirl-0123456789abcdef0123456789abcde.sav.AbC123",
                                        ".kwirl-0123456789abcdef0123456789abcdeF.sav.AbC123",
                                        ".kwirl-0123456789abcde.sav.AbC123",
                                        ".kwirl-0123456789ABCDEF.sav.AbC123",
                                        ".kwirl-0123456789abcdefg.sav.AbC123"};
    EXPECT_EQ(fileNames(dir.path()), kept);
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), "progress");
    EXPECT_EQ(readFile(elsewhere / "precious.txt"), "precious");
    EXPECT_TRUE(fs::exists(dir / ".kwirl6.sav.Dir001" / "inside"));
    EXPECT_TRUE(fs::exists(dir / "sub" / ".kwirl6.sav.AbC123"));
}

struct RefusalCase {
    const char* name;
    void (*make)(const fs::path& dir);  // spoils the folder or its lock file
    const char* reason;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class FolderLockRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FolderLockRefusalTest, RefusesAtOnceAndClearsNothing) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    writeFile(dir / "target.txt", "untouched");
    writeFile(dir / ".kwirl6.sav.AbC123", "half");
    c.make(dir.path());
    std::string whyNot;
    EXPECT_FALSE(FolderLock::take(dir / "game", whyNot));
    EXPECT_NE(whyNot.find(c.reason), std::string::npos) << whyNot;
    EXPECT_NE(whyNot.find((dir / "game").string()), std::string::npos) << whyNot;
    EXPECT_EQ(readFile(dir / "target.txt"), "untouched");
    if (fs::is_directory(dir / "game")) {
        EXPECT_TRUE(fs::exists(dir / "game" / ".kwirl6.sav.AbC123"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FolderLockRefusalTest,
    ::testing::Values(RefusalCase{"MissingFolder", [](const fs::path&) {}, "No such file or directory"},
                      RefusalCase{"FolderIsAFile", [](const fs::path& d) { writeFile(d / "game", "x"); },
                                  "Not a directory"},
                      RefusalCase{"LockFileIsALink",
                                  [](const fs::path& d) {
                                      fs::create_directory(d / "game");
                                      fs::rename(d / ".kwirl6.sav.AbC123", d / "game" / ".kwirl6.sav.AbC123");
                                      fs::create_symlink(d / "target.txt", d / "game" / "kwirl6.sav.lock");
                                  },
                                  "Too many levels of symbolic links"},
                      RefusalCase{"LockFileIsAFolder",
                                  [](const fs::path& d) {
                                      fs::create_directories(d / "game" / "kwirl6.sav.lock");
                                      fs::rename(d / ".kwirl6.sav.AbC123", d / "game" / ".kwirl6.sav.AbC123");
                                  },
                                  "Is a directory"},
                      RefusalCase{"LockFileIsAPipe",
                                  [](const fs::path& d) {
                                      fs::create_directory(d / "game");
                                      fs::rename(d / ".kwirl6.sav.AbC123", d / "game" / ".kwirl6.sav.AbC123");
                                      ASSERT_EQ(::mkfifo((d / "game" / "kwirl6.sav.lock").c_str(), 0600), 0);
                                  },
                                  "not a regular file"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FolderLockTest, ALockFileThatReplacedOursStaysAtTheEnd) {
    TempDir dir;
    std::string whyNot;
    std::optional<FolderLock> lock = FolderLock::take(dir.path(), whyNot);
    ASSERT_TRUE(lock) << whyNot;
    // Another copy's lock file took the name meanwhile (ours removed under us, a new one made).
    writeFile(dir / "theirs", "another copy's");
    fs::rename(dir / "theirs", dir / "kwirl6.sav.lock");
    lock.reset();
    EXPECT_EQ(readFile(dir / "kwirl6.sav.lock"), "another copy's");
    // Our own goes.
    lock = FolderLock::take(dir.path(), whyNot);
    ASSERT_TRUE(lock) << whyNot;
    lock.reset();
    EXPECT_FALSE(fs::exists(dir / "kwirl6.sav.lock"));
}

TEST(FolderLockTest, AFolderNobodyMayWriteToNeedsNoLock) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    TempDir dir;
    fs::create_directory(dir / "game");
    fs::permissions(dir / "game", fs::perms::owner_read | fs::perms::owner_exec);
    std::string whyNot;
    const std::optional<FolderLock> lock = FolderLock::take(dir / "game", whyNot);
    ASSERT_TRUE(lock) << whyNot;
    EXPECT_FALSE(lock->held());
    EXPECT_FALSE(fs::exists(dir / "game" / "kwirl6.sav.lock"));
}

TEST(FolderLockTest, ALockFileWhoseStatusCannotBeReadIsReportedAsSuch) {
    TempDir dir;
    TempDir scratch;
    const test::Command run = runCommand("cd " + shellQuoted(dir.path()) +
                                             " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                             "strace -f -qq -o /dev/null -P kwirl6.sav.lock -e trace=newfstatat "
                                             "-e inject=newfstatat:error=EIO:when=1 " +
                                             shellQuoted(KWIRL_BINARY) + " --headless --keys ' {Esc}y'",
                                         scratch.path());
    EXPECT_EQ(run.status, 1);
    std::string err = run.err;
    if (err.rfind("strace: ", 0) == 0) err.erase(0, err.find('\n') + 1);
    EXPECT_EQ(err, "kwirl: cannot lock \"" + (dir / "kwirl6.sav.lock").string() + "\": Input/output error\n");
    EXPECT_FALSE(fs::exists(dir / "kwirl6.sav"));
}

// --- The headless command -------------------------------------------------

// Whether the process holds a flock lock, as the system lists it.
bool holdsFlock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string id, kind, advisory, access, holder;
        fields >> id >> kind >> advisory >> access >> holder;
        if (kind == "FLOCK" && holder == std::to_string(pid)) return true;
    }
    return false;
}

// Starts the program headless in `dir` with a key script and a report
// file, not waiting for it.
pid_t startKwirl(const fs::path& dir, const std::string& script, const char* report) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (::chdir(dir.c_str()) != 0 || null < 0) ::_exit(127);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(KWIRL_BINARY, KWIRL_BINARY, "--headless", "--keys", script.c_str(), "--report", report,
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

test::Command runKwirl(const fs::path& dir, const std::string& script, const fs::path& scratch) {
    return runCommand(
        "cd " + shellQuoted(dir) + " && " + shellQuoted(KWIRL_BINARY) + " --headless --keys " + shellQuoted(script),
        scratch);
}

// A stale lock file of another user, 0600: the player may not open it. (Run
// as an ordinary user, the player's own lock file of mode 0 stands for it:
// the system refuses its open the same way.)
TEST(FolderLockTest, AnotherUsersStaleLockFileLetsTheGamePlayWithoutALock) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    struct Folder {
        const char* what;
        fs::perms mode;
        bool saves;  // whether the player may save there
    };
    const Folder folders[] = {{"read-only, 555", fs::perms(0555), false},
                              {"the player's, 755", fs::perms(0755), true},
                              {"shared and sticky, 1777", fs::perms(01777), true}};
    for (const Folder& f : folders) {
        TempDir dir;
        TempDir scratch;
        const fs::path game = dir / "game";
        fs::create_directory(game);
        writeFile(game / "kwirl6.sav.lock", "");
        fs::permissions(game / "kwirl6.sav.lock", fs::perms::none);
        fs::permissions(game, f.mode);
        const std::string line = "\"" + (game / "kwirl6.sav.lock").string() +
                                 "\" cannot be opened (Permission denied): the game plays without the folder's lock";
        std::string whyNot;
        {
            const std::optional<FolderLock> lock = FolderLock::take(game, whyNot);
            ASSERT_TRUE(lock) << f.what << ": " << whyNot;
            EXPECT_FALSE(lock->held()) << f.what;
            EXPECT_EQ(lock->notice(), line) << f.what;
        }
        // The headless game says so in one line and plays; a save lands where the player may write.
        const test::Command run = runKwirl(game, " Q{Esc}y", scratch.path());
        EXPECT_EQ(run.status, f.saves ? 0 : 1) << f.what << ": " << run.err;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "kwirl: " + line + "\n") << f.what;
        EXPECT_EQ(fs::exists(game / "kwirl6.sav"), f.saves) << f.what;
        EXPECT_TRUE(fs::exists(game / "kwirl6.sav.lock")) << f.what;
        fs::permissions(game, fs::perms::owner_all);
    }
    // A lock file the player may read, not write, still carries the lock (and says nothing).
    TempDir dir;
    writeFile(dir / "kwirl6.sav.lock", "");
    fs::permissions(dir / "kwirl6.sav.lock", fs::perms::owner_read);
    std::string whyNot;
    const std::optional<FolderLock> lock = FolderLock::take(dir.path(), whyNot);
    ASSERT_TRUE(lock) << whyNot;
    EXPECT_TRUE(lock->held());
    EXPECT_EQ(lock->notice(), "");
}

// The same with a real other user: the superuser's stale 0600 lock file, and
// the game run as the user nobody (ctest's label root runs it).
TEST(FolderLockTest, TheSuperusersStaleLockFileLetsAnotherUserPlay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser makes another user's lock file";
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    struct Folder {
        fs::perms mode;
        bool saves;  // whether nobody may save there
    };
    for (const Folder f :
         {Folder{fs::perms(0555), false}, Folder{fs::perms(0755), false}, Folder{fs::perms(01777), true}}) {
        TempDir dir;
        TempDir scratch;
        fs::permissions(dir.path(), fs::perms(0755));
        const fs::path game = dir / "game";
        fs::create_directory(game);
        writeFile(game / "kwirl6.sav.lock", "");
        fs::permissions(game / "kwirl6.sav.lock", fs::perms(0600));
        fs::permissions(game, f.mode);
        const test::Command run =
            runCommand("cd " + shellQuoted(game) + " && setpriv --reuid=65534 --regid=65534 --clear-groups " +
                           shellQuoted(KWIRL_BINARY) + " --headless --keys ' Q{Esc}y'",
                       scratch.path());
        const std::string mode = std::to_string(static_cast<int>(f.mode));
        EXPECT_EQ(run.status, f.saves ? 0 : 1) << mode << ": " << run.err;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
                  "kwirl: \"" + (game / "kwirl6.sav.lock").string() +
                      "\" cannot be opened (Permission denied): the game plays without the folder's lock\n")
            << mode;
        EXPECT_EQ(fs::exists(game / "kwirl6.sav"), f.saves) << mode;
        EXPECT_TRUE(fs::exists(game / "kwirl6.sav.lock")) << mode;
    }
}

TEST(OneGamePerFolderTest, ASecondCopyIsRefusedAndAKilledCopyLeavesNoLock) {
    if (!fs::exists("/proc/locks")) GTEST_SKIP() << "the system does not list its locks";
    TempDir dir;
    TempDir scratch;
    ASSERT_EQ(runKwirl(dir.path(), " q{Esc}y", scratch.path()).status, 0);
    const std::string saved = readFile(dir / "kwirl6.sav");

    // The first copy stops at its report, a pipe nobody reads, holding the folder.
    ASSERT_EQ(::mkfifo((dir / "report.json").c_str(), 0600), 0);
    const pid_t first = startKwirl(dir.path(), " c{Esc}y", "report.json");
    ASSERT_GT(first, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (!holdsFlock(first) && std::chrono::steady_clock::now() < deadline && ::waitpid(first, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(holdsFlock(first)) << "the first copy never took the lock";
    std::string whyNot;
    EXPECT_FALSE(FolderLock::take(dir.path(), whyNot));

    const test::Command second = runKwirl(dir.path(), " c{Right}z{Esc}y", scratch.path());
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "kwirl: another kwirl is already running in \"" + dir.path().string() + "\"\n");
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), saved);

    // Killed, the first copy leaves its lock behind no more than a save it was making.
    writeFile(dir / ".kwirl6.sav.Kill9x", "half a save");
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const test::Command third = runKwirl(dir.path(), " c{Right}z{Esc}y", scratch.path());
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(third.err, "");
    EXPECT_EQ(readFile(dir / "kwirl6.sav"), "QZ" + std::string(123, '\xFF') + "\r\n 2 \r\n");
    // The lock file the killed copy left went with the third copy's own lock.
    EXPECT_EQ(fileNames(dir.path()), (std::set<std::string>{"kwirl6.sav", "report.json"}));
}

// Whether a running kwirl other than this process has the file open.
bool openElsewhere(const fs::path& file) {
    std::error_code error;
    // Only a running kwirl counts: a test's own child between fork and exec holds the test's descriptors too.
    const fs::path program = fs::weakly_canonical(KWIRL_BINARY, error);
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(::getpid())) continue;
        std::error_code unreadable;
        if (fs::read_symlink(process.path() / "exe", unreadable) != program) continue;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", unreadable))
            if (fs::read_symlink(fd.path(), unreadable) == file) return true;
    }
    return false;
}

// What a pipe's writer writes until it closes it, read without ever waiting
// past the deadline (nothing when no writer comes).
std::string readPipe(const fs::path& path, std::chrono::steady_clock::time_point deadline) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    bool writerSeen = false;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            writerSeen = true;
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 && writerSeen) {
            break;  // the writer closed it
        } else if (got == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // no writer yet
        }
    }
    ::close(fd);
    return bytes;
}

// Kills and reaps a child process that is still running when the test leaves.
struct Child {
    pid_t pid = -1;
    int status = 0;
    bool reaped = false;
    ~Child() {
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
    bool running() {
        if (!reaped) reaped = ::waitpid(pid, &status, WNOHANG) == pid;
        return !reaped;
    }
    bool wait(std::chrono::steady_clock::time_point deadline) {
        while (!reaped && std::chrono::steady_clock::now() < deadline) {
            reaped = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return reaped;
    }
};

// A copy that opened the lock file just before its holder removed it must not
// take the lock on the removed file: it would hold nothing another copy sees.
TEST(OneGamePerFolderTest, ALockTakenOnARemovedLockFileIsTakenAgain) {
    if (!fs::exists("/proc/locks")) GTEST_SKIP() << "the system does not list its locks";
    TempDir dir;
    TempDir scratch;
    ASSERT_EQ(::mkfifo((dir / "report.json").c_str(), 0600), 0);
    std::string whyNot;
    std::optional<FolderLock> holder = FolderLock::take(dir.path(), whyNot);
    ASSERT_TRUE(holder) << whyNot;

    // The second copy's first flock waits three seconds before it is made.
    const fs::path trace = scratch / "trace.txt";
    Child second;
    second.pid = ::fork();
    if (second.pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (::chdir(dir.path().c_str()) != 0 || null < 0) ::_exit(127);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // The leak checker of a sanitized build cannot work under strace.
        const char* options = std::getenv("ASAN_OPTIONS");
        const std::string asan =
            (options != nullptr && *options != '\0' ? std::string(options) + ":" : "") + "detect_leaks=0";
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        ::execlp("strace", "strace", "-f", "-o", trace.c_str(), "-e", "trace=flock", "-e",
                 "inject=flock:delay_enter=3000000:when=1", KWIRL_BINARY, "--headless", "--keys", " ", "--report",
                 "report.json", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(second.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const fs::path lockFile = dir / "kwirl6.sav.lock";
    while (!openElsewhere(lockFile) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(openElsewhere(lockFile)) << "the second copy never opened the lock file";
    // The holder lets go (and removes the file) while the second copy waits to lock it.
    holder.reset();
    EXPECT_FALSE(fs::exists(lockFile));

    // Once the second copy has a lock, it is the folder's: a third is refused.
    // The third asks only after the second's delayed flock is over: one that
    // took the folder while the second still waited would, rightly, send the
    // second away as a copy too many.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    bool refused = false;
    while (!refused && std::chrono::steady_clock::now() < deadline && second.running()) {
        std::optional<FolderLock> third = FolderLock::take(dir.path(), whyNot);
        refused = !third;
        if (!refused) {
            third.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_TRUE(refused) << "the second copy never held the folder";
    EXPECT_EQ(whyNot, "another kwirl is already running in \"" + dir.path().string() + "\"");
    EXPECT_TRUE(fs::is_regular_file(lockFile));

    // Its report read, the second copy ends and takes its lock file with it.
    EXPECT_NE(readPipe(dir / "report.json", deadline), "");
    ASSERT_TRUE(second.wait(deadline));
    EXPECT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0);
    // It locked twice: the removed file, then the folder's own.
    const std::string calls = readFile(trace);
    EXPECT_NE(calls.find("flock(", calls.find("flock(") + 1), std::string::npos) << calls;
    EXPECT_EQ(fileNames(dir.path()), (std::set<std::string>{"report.json"}));
}

}  // namespace
}  // namespace kwirl
