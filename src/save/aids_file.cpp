// The solver's aids' file beside the progress file: the marks of each cell,
// the clock, the solved flag and the pencil, kept by the save at quit and
// taken again when the saved game is continued. The progress file itself
// stays in the 1995 format, so that any kwirl (and the 1995 program, for
// issue 6) still reads it.
//
// Its lines, each ending in CR LF:
//   KWIRL AIDS 1
//   the progress file's cell bytes the marks belong to
//   one hexadecimal digit per cell: the aidMark bits
//   the clock in milliseconds, the solved flag and the pencil flag, between spaces
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>

#include "flow/game.hpp"
#include "play/aids.hpp"
#include "save/aids_file.hpp"
#include "save/progress_name.hpp"

namespace kwirl {

namespace {
constexpr int aidsFile = 2;
constexpr std::string_view heading = "KWIRL AIDS 1";
constexpr char hexDigits[] = "0123456789abcdef";
}  // namespace

std::string aidsFileNameOf(std::string_view progressName) {
    std::string name(progressName);
    if (name.ends_with(".sav")) name.resize(name.size() - 4);
    return name + ".aids";
}

std::string aidsFileBytes(std::string_view cells, const std::vector<std::uint8_t>& marks, std::int64_t clock,
                          bool solved, bool pencil) {
    std::string bytes(heading);
    bytes += "\r\n";
    bytes += cells;
    bytes += "\r\n";
    for (std::size_t cell = 1; cell <= cells.size(); ++cell)
        bytes += hexDigits[(cell < marks.size() ? marks[cell] : 0) & 0xF];
    bytes += "\r\n" + std::to_string(clock) + (solved ? " 1" : " 0") + (pencil ? " 1" : " 0") + "\r\n";
    return bytes;
}

std::optional<SavedAids> readAidsBytes(std::string_view bytes, std::string_view cells) {
    auto line = [&bytes]() -> std::optional<std::string_view> {
        const auto end = bytes.find("\r\n");
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view text = bytes.substr(0, end);
        bytes.remove_prefix(end + 2);
        return text;
    };
    const auto first = line();
    const auto letters = line();
    const auto marks = line();
    const auto numbers = line();
    if (!first || *first != heading || !letters || *letters != cells || !marks || marks->size() != cells.size() ||
        !numbers || !bytes.empty())
        return std::nullopt;
    SavedAids saved;
    saved.marks.assign(cells.size() + 1, 0);
    for (std::size_t i = 0; i < marks->size(); ++i) {
        const char c = (*marks)[i];
        const auto digit = std::string_view(hexDigits).find(c);
        if (digit == std::string_view::npos) return std::nullopt;
        saved.marks[i + 1] = static_cast<std::uint8_t>(digit);
    }
    const std::string_view n = *numbers;
    const char* end = n.data() + n.size();
    const auto clock = std::from_chars(n.data(), end, saved.clock);
    if (clock.ec != std::errc{} || saved.clock < 0 || end - clock.ptr != 4 || clock.ptr[0] != ' ' ||
        clock.ptr[2] != ' ')
        return std::nullopt;
    const char solved = clock.ptr[1];
    const char pencil = clock.ptr[3];
    if ((solved != '0' && solved != '1') || (pencil != '0' && pencil != '1')) return std::nullopt;
    saved.solved = solved == '1';
    saved.pencil = pencil == '1';
    return saved;
}

void Game::saveAids(const std::string& progressName) {
    // Added (behaviour 92): the aids' marks and clock are kept beside the progress file, which stays as in 1995.
    if (!aidsUsed_) return;
    makeAidTables();
    FileService& files = platform().files;
    const int before = lastError();
    files.takeWriteFailure();
    files.openForWriting(aidsFileNameOf(progressName), aidsFile);
    const std::string bytes = aidsFileBytes(progressCells(), cellMarks, clockMilliseconds, solved == 1, pencilOn == 1);
    // The bytes end in a line end of their own: written as one line without its last CR LF.
    files.writeLine(aidsFile, std::string_view(bytes).substr(0, bytes.size() - 2));
    files.close(aidsFile);
    if (auto failure = files.takeWriteFailure(); failure && !saveFailure_) saveFailure_ = std::move(failure);
    platform().errors.keepLastError(before);
}

void Game::restoreAids() {
    FileService& files = platform().files;
    const int before = lastError();
    const std::string name = aidsFileNameOf(progressFileNameOf(issue()));
    files.openForReading(name, aidsFile);
    const long long size = files.length(aidsFile);
    std::string bytes;
    const auto longest = static_cast<long long>(2 * tables().cellCount + 64);
    if (size >= 0 && size <= longest) files.readBytes(aidsFile, static_cast<std::size_t>(size), bytes);
    files.close(aidsFile);
    files.takeReadFailure();  // an aids' file that cannot be read is as none: the letters are what counts
    platform().errors.keepLastError(before);
    const std::optional<SavedAids> saved = readAidsBytes(bytes, progressCells());
    if (!saved) return;
    makeAidTables();
    aidsUsed_ = true;
    cellMarks = saved->marks;
    clockMilliseconds = saved->clock;
    solved = saved->solved ? 1 : 0;
    pencilOn = saved->pencil ? 1 : 0;
}

}  // namespace kwirl
