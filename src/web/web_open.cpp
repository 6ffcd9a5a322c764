#include "web/web_open.hpp"

#include <fstream>
#include <system_error>

#include "formats/crossword_reader.hpp"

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

std::optional<std::string> readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

bool writeWhole(const fs::path& path, std::string_view bytes) {
    const fs::path partial = path.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code error;
    fs::rename(partial, path, error);
    return !error;
}

}  // namespace

std::optional<IssueContent> currentPuzzle(const fs::path& folder) {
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
