#pragma once
// One game per folder: the lock that a running copy of the program holds on
// the game folder, so that two copies never play (and save) the same
// progress file at once.
//
// The lock is an advisory lock (flock) on the lock file "kwirl6.sav.lock"
// beside the progress file. The lock file is created (mode 0644, less the
// umask) when missing and never followed when it is a symbolic link; the
// holder removes it when it lets the lock go, so a run leaves no file of its
// own behind. A lock taken on a file that the previous holder removed in the
// meantime is not the folder's: the taker sees that the name no longer
// leads to its file and takes the lock again. The lock is held for the life
// of the FolderLock and released by the system when the process ends,
// however it ends, so a copy that was killed leaves no lock behind (only its
// file, which the next holder takes and removes in its turn).
//
// The FolderLock also holds the folder open: every file of the run goes
// through that one descriptor (folder(), handed to the Platform), so that a
// link on the way to the folder that changes during the run cannot put the
// lock in one folder and the progress file in another.
//
// Usage, before the title screen:
//
//     std::string whyNot;
//     std::optional<FolderLock> lock = FolderLock::take(folder, whyNot);
//     if (!lock) { report "kwirl: " + whyNot and end with status 1 }
//     ... run the game; keep `lock` alive until the program ends ...
//
// Nothing here prints: the caller reports.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kwirl {

class FolderLock {
public:
    // The progress file that the lock guards, and the lock file beside it.
    static constexpr std::string_view progressFile = "kwirl6.sav";
    // (A string literal's view: its data() ends in a NUL, for the system's calls.)
    static constexpr std::string_view lockFile = "kwirl6.sav.lock";

    // Takes the lock on `folder` without waiting. Once it is held, removes the
    // temporary files that saves killed half-way in earlier runs left in the
    // folder. On failure gives nothing and sets `whyNot` to one line, such
    // as "another kwirl is already running in "/home/ann/games"" (names in
    // quotes, control bytes escaped).
    //
    // A folder in which the lock file is missing and cannot be created
    // because nobody may write there (read-only folder or file system) gives
    // a FolderLock that holds nothing: no copy can save in such a folder.
    // So does a lock file that the player may not open at all (another
    // user's), with a notice() saying so.
    static std::optional<FolderLock> take(const std::filesystem::path& folder, std::string& whyNot);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Whether the lock is held (false only in a folder nobody may write to).
    bool held() const { return fd_ >= 0; }
    // The descriptor of the folder, open for the life of the FolderLock.
    int folder() const { return folder_; }
    // One line for the player when the lock could not be taken but the game
    // plays (without "kwirl: "); empty otherwise.
    const std::string& notice() const { return notice_; }
    // Gives the lock back and removes the lock file, now; nothing later.
    // Only calls that a signal handler may make.
    void release();

private:
    FolderLock(int folder, int fd) : folder_(folder), fd_(fd) {}

    int folder_ = -1;  // the folder that was locked
    int fd_ = -1;      // the open lock file, which carries the lock
    std::string notice_;
};

}  // namespace kwirl
