#include "web/web_open.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "formats/crossword_reader.hpp"
#include "platform/whole_file.hpp"
#include "play/builtin_issue.hpp"
#include "save/progress_format.hpp"
#include "save/progress_name.hpp"
#include "web/web_session.hpp"

namespace kwirl::web {

namespace {

namespace fs = std::filesystem;

// The opened files live in the game's folder itself, each under its own
// name after "puzzle-" ("puzzle-current" names the one the next run plays):
// the page's storage keeps the folder's files, never a folder inside it.
fs::path puzzleFile(const fs::path& folder, const std::string& name) { return folder / ("puzzle-" + name); }

// A file's name as the page gives it, without folders, kept to letters,
// digits, '.', '-' and '_'.
std::string storedName(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string out;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        out += plain ? c : '_';
    }
    if (out.empty() || out.front() == '.') out.insert(out.begin(), '_');
    if (out == "_current" || out == "current") out += "_";
    return out.substr(0, 100);
}

// The files of the folder are read and written with the system's calls, not
// the C++ streams, which would bring the streams' locales into the page.
std::optional<std::string> readWhole(const fs::path& path) {
    WholeFile file = readWholeFile(path, std::size_t{1} << 30);
    if (file.kind != WholeFile::Kind::read) return std::nullopt;
    return std::move(file.bytes);
}

bool writeWhole(const fs::path& path, std::string_view bytes) {
    const fs::path partial = path.string() + ".part";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = kwirl::writeWhole(fd, bytes);
    if (::close(fd) != 0 || !written) return false;
    std::error_code error;
    fs::rename(partial, path, error);
    return !error;
}

// Removes a file for good. The browser's in-memory folder keeps, after a
// file was renamed over another, the one replaced under the same name once
// the other is removed: each removal takes one, until the name is free.
void removeFile(const fs::path& path) {
    std::error_code error;
    for (int tries = 0; tries < 1000 && fs::exists(path, error); ++tries)
        if (!fs::remove(path, error)) break;
}

// The stored name of the crossword played, "" for issue 6.
std::string currentName(const fs::path& folder) {
    const auto current = readWhole(puzzleFile(folder, "current"));
    return current ? storedName(*current) == *current ? *current : std::string() : std::string();
}

// The white squares of an issue that hold a letter where its game stands.
int filledSquares(const fs::path& folder, const Issue& issue) {
    const int cells = issue.tables().cellCount;
    const std::string progress = progressFileNameOf(issue);
    for (const std::string& file : {WebSessionKeeper::sessionFileOf(progress), progress}) {
        const auto bytes = readWhole(folder / file);
        if (!bytes) continue;
        const auto saved = readProgressBytes(*bytes, cells);
        if (!saved) continue;
        return static_cast<int>(std::count_if(saved->letters.begin() + 1, saved->letters.begin() + 1 + cells,
                                              [](char c) { return c != '\0'; }));
    }
    return 0;
}

// The issue of a crossword kept on the shelf, when it still plays.
std::optional<Issue> shelvedIssue(const fs::path& folder, const std::string& name) {
    const auto bytes = readWhole(puzzleFile(folder, name));
    if (!bytes) return std::nullopt;
    OpenedCrossword opened = openCrosswordBytes(*bytes, name);
    return std::move(opened.issue);
}

// The stored names of the crosswords kept, in the order of their names.
std::vector<std::string> shelvedNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with("puzzle-") || file.ends_with(".part") || !entry.is_regular_file(error)) continue;
        const std::string name = file.substr(7);
        if (name != "current" && storedName(name) == name) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Added (behaviour 97): the shelf of crosswords kept, each with its title and fill, to choose and to remove.
std::vector<ShelfEntry> shelf(const fs::path& folder) {
    const std::string current = currentName(folder);
    const Issue& six = builtInIssue();
    std::vector<ShelfEntry> entries{{"", std::string(publicationTitle) + ", " + std::string(builtInLabel),
                                     filledSquares(folder, six), six.tables().cellCount, current.empty()}};
    for (const std::string& name : shelvedNames(folder)) {
        const std::optional<Issue> issue = shelvedIssue(folder, name);
        if (!issue) continue;
        std::string title = issue->content().label;
        if (title.empty()) title = name;
        entries.push_back({name, title, filledSquares(folder, *issue), issue->tables().cellCount, name == current});
    }
    // Whatever "current" names that is not on the shelf, issue 6 plays.
    if (std::none_of(entries.begin(), entries.end(), [](const ShelfEntry& e) { return e.current; }))
        entries.front().current = true;
    return entries;
}

bool choosePuzzle(const fs::path& folder, std::string_view name) {
    if (name.empty()) {
        removeFile(puzzleFile(folder, "current"));
        return !fs::exists(puzzleFile(folder, "current"));
    }
    const std::string stored(name);
    if (storedName(stored) != stored || !shelvedIssue(folder, stored)) return false;
    return writeWhole(puzzleFile(folder, "current"), stored);
}

bool removePuzzle(const fs::path& folder, std::string_view name) {
    const std::string stored(name);
    if (name.empty() || storedName(stored) != stored || !fs::is_regular_file(puzzleFile(folder, stored))) return false;
    if (const std::optional<Issue> issue = shelvedIssue(folder, stored)) {
        const std::string progress = progressFileNameOf(*issue);
        removeFile(folder / progress);
        removeFile(folder / WebSessionKeeper::sessionFileOf(progress));
    }
    if (currentName(folder) == stored) removeFile(puzzleFile(folder, "current"));
    removeFile(puzzleFile(folder, stored));
    return !fs::exists(puzzleFile(folder, stored));
}

std::optional<Issue> currentPuzzle(const fs::path& folder) {
    const auto current = readWhole(puzzleFile(folder, "current"));
    if (!current || current->empty()) return std::nullopt;
    const auto bytes = readWhole(puzzleFile(folder, storedName(*current)));
    if (!bytes) return std::nullopt;
    OpenedCrossword opened = openCrosswordBytes(*bytes, *current);
    return std::move(opened.issue);
}

// Added (behaviour 61): the page opens crossword files and keeps them, each with its own progress.
Opened openPuzzle(const fs::path& folder, std::string_view name, std::string_view bytes) {
    const std::string shownName(
        name.substr(name.find_last_of("/\\") == std::string_view::npos ? 0 : name.find_last_of("/\\") + 1));
    const OpenedCrossword opened = openCrosswordBytes(bytes, shownName);
    if (!opened.issue) return {false, opened.refusal};
    const std::string stored = storedName(shownName);
    if (!writeWhole(puzzleFile(folder, stored), bytes) || !writeWhole(puzzleFile(folder, "current"), stored))
        return {false, "cannot keep " + stored + " in the page's storage"};
    return {true, opened.notice};
}

}  // namespace kwirl::web
