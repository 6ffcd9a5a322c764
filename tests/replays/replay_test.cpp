// Replays: each key script of this folder is played through the kwirl
// command in a scratch folder, and what it leaves is compared with the
// expectation checked in beside it (<name>.expected.json): the exit status
// and error output, the final screen and each {shot:} as a hash of its colour
// numbers, every file left in the folder (the progress file) as hex bytes,
// and the JSON report. A <name>.sav beside the script is copied into the
// folder as kwirl6.sav first.
//
// Run with --update-expected (scripts/update-replays.sh) to rewrite the
// expectations from the program as it is, after a change that was meant;
// --pictures DIR keeps each script's final screen and shots in DIR/<name>/
// for a look by eye.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "headless/key_script.hpp"
#include "platform/frame.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool updating = false;
std::optional<std::filesystem::path> picturesDirectory;  // where to keep each run's pictures for review

// One line per script for the update summary, in the order the tests ran.
std::mutex summaryMutex;
std::vector<std::string> summary;

fs::path replaysDirectory() { return KWIRL_REPLAYS_DIR; }

// FNV-1a, 64 bits: a small hash that stays the same on every machine.
class Fnv1a64 {
public:
    void add(std::uint8_t byte) {
        hash_ ^= byte;
        hash_ *= 0x100000001b3ULL;
    }
    void add32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(value >> shift));
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

std::string hex64(std::uint64_t value) {
    std::ostringstream out;
    out << std::hex;
    out.width(16);
    out.fill('0');
    out << value;
    return out.str();
}

// "WIDTHxHEIGHT fnv1a64:HASH" of a picture's colour numbers: the width and
// the height (32 bits each, low byte first), then one byte per pixel, row by
// row. The PNG bytes themselves are not hashed, as they change with libpng.
std::string pictureHash(int width, int height, const std::vector<std::uint8_t>& colours) {
    Fnv1a64 hash;
    hash.add32(static_cast<std::uint32_t>(width));
    hash.add32(static_cast<std::uint32_t>(height));
    for (std::uint8_t colour : colours) hash.add(colour);
    return std::to_string(width) + "x" + std::to_string(height) + " fnv1a64:" + hex64(hash.value());
}

// The hash of a screenshot, or why it cannot be read. Each pixel is taken
// through the picture's palette back to its colour number, so the hash does
// not depend on the order of the palette in the file.
std::string shotHash(const fs::path& path) {
    if (!fs::exists(path)) return "missing";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::string("unreadable: ") + image.message;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    std::vector<png_byte> indexes(PNG_IMAGE_SIZE(image));
    std::vector<png_byte> colourMap(PNG_IMAGE_COLORMAP_SIZE(image));
    if (png_image_finish_read(&image, nullptr, indexes.data(), 0, colourMap.data()) == 0)
        return std::string("unreadable: ") + image.message;
    std::vector<int> colourOfEntry(image.colormap_entries, -1);
    for (std::size_t entry = 0; entry < colourOfEntry.size(); ++entry)
        for (std::size_t colour = 0; colour < palette.size(); ++colour) {
            const Rgb& rgb = palette[colour];
            if (colourMap[3 * entry] == rgb.r && colourMap[3 * entry + 1] == rgb.g && colourMap[3 * entry + 2] == rgb.b)
                colourOfEntry[entry] = static_cast<int>(colour);
        }
    std::vector<std::uint8_t> colours;
    colours.reserve(indexes.size());
    for (png_byte index : indexes) {
        if (index >= colourOfEntry.size() || colourOfEntry[index] < 0) return "a colour outside the 16-colour palette";
        colours.push_back(static_cast<std::uint8_t>(colourOfEntry[index]));
    }
    return pictureHash(static_cast<int>(image.width), static_cast<int>(image.height), colours);
}

std::string hexBytes(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// The shots a script asks for, in its order. They must be plain file names,
// so that a script writes nowhere but in its scratch folder.
std::vector<std::string> shotNames(const std::string& script) {
    std::vector<std::string> names;
    for (const ScriptItem& item : parseKeyScript(script)) {
        if (item.kind != ScriptItem::Kind::shot) continue;
        const std::string shot(item.path);
        const fs::path path(shot);
        if (path.has_parent_path() || path.filename() != shot || path.extension() != ".png")
            throw ScriptError("a shot must be a plain file name ending in .png: " + shot);
        if (std::find(names.begin(), names.end(), shot) == names.end()) names.push_back(shot);
    }
    return names;
}

// Plays the script through the kwirl command and collects what the
// expectation holds; nullopt (with a test failure) when there is no report.
std::optional<json> playReplay(const std::string& name) {
    const fs::path source = replaysDirectory();
    const fs::path keys = source / (name + ".keys");
    std::vector<std::string> shots;
    try {
        shots = shotNames(test::readFile(keys));
    } catch (const ScriptError& error) {
        ADD_FAILURE() << keys << ": " << error.what();
        return std::nullopt;
    }

    test::TempDir scratch;
    const fs::path run = scratch / "run";  // the program's current folder
    const fs::path out = scratch / "out";  // its final screen and report
    fs::create_directory(run);
    fs::create_directory(out);
    const fs::path fixture = source / (name + ".sav");
    if (fs::exists(fixture)) fs::copy_file(fixture, run / "kwirl6.sav");
    const fs::path aidsFixture = source / (name + ".aids");
    if (fs::exists(aidsFixture)) fs::copy_file(aidsFixture, run / "kwirl6.aids");
    // NAME.args: more of the command line, one argument a line (a crossword file named from the replays' folder).
    std::string arguments;
    if (const fs::path argsFile = source / (name + ".args"); fs::exists(argsFile)) {
        std::istringstream lines(test::readFile(argsFile));
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            const bool file = line.ends_with(".puz") || line.ends_with(".ipuz") || line.ends_with(".xd");
            arguments += " " + test::shellQuoted(file ? (source / line).string() : line);
        }
    }

    const auto command = test::runCommand("cd " + test::shellQuoted(run) + " && " + test::shellQuoted(KWIRL_BINARY) +
                                              " --headless --keys-file " + test::shellQuoted(keys) + " --shot " +
                                              test::shellQuoted(out / "final.png") + " --report " +
                                              test::shellQuoted(out / "report.json") + arguments,
                                          scratch.path());
    const std::string reportText = test::readFile(out / "report.json");
    if (reportText.empty()) {
        ADD_FAILURE() << name << ": the command (status " << command.status << ") wrote no report: " << command.err;
        return std::nullopt;
    }

    json got;
    got["command"] = {{"exitStatus", command.status}, {"stderr", command.err}};
    got["screen"] = shotHash(out / "final.png");
    got["shots"] = json::object();
    // The script's shots go beside --shot's file.
    for (const std::string& shot : shots) got["shots"][shot] = shotHash(out / shot);
    got["files"] = json::object();
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(run)) left.push_back(entry.path());
    std::sort(left.begin(), left.end());
    for (const fs::path& path : left) {
        const std::string file = path.filename().string();
        if (std::find(shots.begin(), shots.end(), file) != shots.end()) continue;
        got["files"][file] = fs::is_regular_file(path) ? hexBytes(test::readFile(path)) : "not a regular file";
    }
    got["report"] = json::parse(reportText);
    // A crossword's path is the checkout's: the expectation names it from the replays' folder.
    if (const auto file = got["report"].find("puzzleFile"); file != got["report"].end() && file->is_string()) {
        const std::string prefix = source.string() + "/";
        if (std::string path = file->get<std::string>(); path.starts_with(prefix)) *file = path.substr(prefix.size());
    }

    if (picturesDirectory) {
        const fs::path keep = *picturesDirectory / name;
        fs::remove_all(keep);
        fs::create_directories(keep);
        if (fs::exists(out / "final.png")) fs::copy_file(out / "final.png", keep / "final.png");
        for (const std::string& shot : shots)
            if (fs::exists(out / shot)) fs::copy_file(out / shot, keep / shot);
    }
    return got;
}

std::string shown(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// One line per difference, naming the shot, screen, file or report field
// by its place in the expectation, e.g. "/report/acrossIndex".
std::vector<std::string> differences(const json& expected, const json& got) {
    std::vector<std::string> lines;
    for (const json& op : json::diff(expected, got)) {
        const std::string path = op["path"].get<std::string>();
        const json::json_pointer pointer(path);
        const std::string kind = op["op"].get<std::string>();
        if (kind == "replace")
            lines.push_back(path + " changed: expected " + shown(expected.at(pointer)) + ", got " + shown(op["value"]));
        else if (kind == "add")
            lines.push_back(path + " is new: " + shown(op["value"]));
        else
            lines.push_back(path + " is gone: expected " + shown(expected.at(pointer)));
    }
    return lines;
}

// The script names of the folder: the stems of its *.keys files, sorted.
std::vector<std::string> replayNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(replaysDirectory()))
        if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayTest, MatchesItsExpectation) {
    const std::string name = GetParam();
    const fs::path expectedPath = replaysDirectory() / (name + ".expected.json");
    const std::optional<json> got = playReplay(name);
    if (!got) return;

    std::optional<json> expected;
    if (fs::exists(expectedPath)) expected = json::parse(test::readFile(expectedPath));

    if (updating) {
        std::string line = name + ": ";
        if (!expected) {
            line += "new";
        } else {
            std::vector<std::string> paths;
            for (const json& op : json::diff(*expected, *got)) paths.push_back(op["path"].get<std::string>());
            if (paths.empty()) {
                line += "unchanged";
            } else {
                line += "changed (";
                for (std::size_t i = 0; i < paths.size(); ++i) line += (i ? ", " : "") + paths[i];
                line += ")";
            }
        }
        if (!expected || *expected != *got) test::writeFile(expectedPath, got->dump(2) + "\n");
        const std::lock_guard lock(summaryMutex);
        summary.push_back(line);
        return;
    }

    ASSERT_TRUE(expected) << expectedPath << " is missing; scripts/update-replays.sh writes it";
    const auto lines = differences(*expected, *got);
    std::string message;
    for (const std::string& line : lines) message += "\n  " + line;
    EXPECT_TRUE(lines.empty()) << "replay " << name << " differs from " << expectedPath.filename() << ":" << message;
}

// An expectation or a progress file left behind by a renamed or removed
// script would silently stop being checked.
TEST(ReplayFolderTest, EveryExpectationAndProgressFileHasItsScript) {
    for (const auto& entry : fs::directory_iterator(replaysDirectory())) {
        const std::string file = entry.path().filename().string();
        std::string stem;
        if (file.ends_with(".expected.json")) stem = file.substr(0, file.size() - std::string(".expected.json").size());
        if (entry.path().extension() == ".sav" || entry.path().extension() == ".aids" ||
            entry.path().extension() == ".args")
            stem = entry.path().stem().string();
        if (!stem.empty()) {
            EXPECT_TRUE(fs::exists(replaysDirectory() / (stem + ".keys"))) << file << " has no script";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Replays, ReplayTest, ::testing::ValuesIn(replayNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
}  // namespace kwirl

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--update-expected") {
            kwirl::updating = true;
        } else if (option == "--pictures" && i + 1 < argc) {
            kwirl::picturesDirectory = argv[++i];
        } else {
            std::cerr << argv[0] << ": unknown option " << option
                      << " (only --update-expected, --pictures DIR and GoogleTest's)\n";
            return 2;
        }
    }
    const int status = RUN_ALL_TESTS();
    if (kwirl::updating) {
        std::cout << "Replay expectations:\n";
        for (const std::string& line : kwirl::summary) std::cout << "  " << line << '\n';
    }
    return status;
}
