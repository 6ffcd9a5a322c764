// The README's screenshots are current: the documented command makes them
// again from the real program, and they match the checked-in pictures. So
// do the pictures of the larger boards' solution view.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace kwirl {
namespace {

// Runs the screenshot script into a temporary folder and compares three of the pictures it makes
// with those under docs/screenshots. load turns each file into plain RGB bytes, so two PNG files
// packed in different ways still match when their pixels do. A file that cannot be read is
// reported there and comes back as an empty Picture, so the loop goes on to the next name.
struct Picture {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgb;
};

Picture load(const std::filesystem::path& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << path << ": " << image.message;
        return picture;
    }
    // Set between the two libpng calls: it picks the decoded layout, and PNG_IMAGE_SIZE counts by
    // it. A 640 by 480 picture takes 640 * 480 * 3 = 921600 bytes.
    image.format = PNG_FORMAT_RGB;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0)
        ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
    return picture;
}

TEST(ReadmeScreenshotsTest, TheDocumentedCommandMakesTheCheckedInPictures) {
    test::TempDir dir;
    const std::string command =
        std::string(KWIRL_SOURCE_DIR) + "/scripts/screenshots.sh '" + KWIRL_BINARY + "' '" + dir.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"title.png", "play.png", "solution.png"}) {
        const Picture made = load(dir / name);
        const Picture checkedIn = load(std::filesystem::path(KWIRL_SOURCE_DIR) / "docs/screenshots" / name);
        EXPECT_EQ(made.width, 640U) << name;
        EXPECT_EQ(made.height, 480U) << name;
        EXPECT_TRUE(made.rgb == checkedIn.rgb) << name << " is out of date: run `make screenshots`";
    }
}

// The solution view of 21x21, 25x25, 21x25, circled, shaded and rebus boards
// (and with the aids), each with letters typed over clue numbers and the
// cursor moved, and the board after the view: every pixel as checked in
// (`make board-pictures` writes them anew after a change meant to alter them).
TEST(BoardPicturesTest, TheSolutionViewOfLargerBoardsIsTheCheckedInPicture) {
    test::TempDir dir;
    const std::string command = std::string(KWIRL_SOURCE_DIR) + "/scripts/board-pictures.sh '" + KWIRL_BINARY + "' '" +
                                dir.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::filesystem::path checkedInDir = std::filesystem::path(KWIRL_SOURCE_DIR) / "tests/headless/pictures";
    std::set<std::string> made;
    std::set<std::string> checkedIn;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) made.insert(entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(checkedInDir))
        checkedIn.insert(entry.path().filename());
    EXPECT_EQ(made, checkedIn);
    EXPECT_EQ(made.size(), 14U);
    for (const std::string& name : made) {
        if (checkedIn.count(name) == 0) continue;
        const Picture picture = load(dir / name);
        const Picture expected = load(checkedInDir / name);
        EXPECT_EQ(picture.width, 640U) << name;
        EXPECT_EQ(picture.height, 480U) << name;
        EXPECT_TRUE(picture.rgb == expected.rgb) << name << " differs from tests/headless/pictures/" << name;
    }
}

}  // namespace
}  // namespace kwirl
