// The player's choice of the solver's aids, kept for the window's next start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "program/aids_choice.hpp"
#include "support/test_support.hpp"

namespace kwirl {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts it back after.
class ScopedVariable {
public:
    // An empty `value` unsets the variable, which differs from setting it to an empty string.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string before the change, because the pointer from getenv may not survive
        // setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that was unset before is removed again, not left behind empty.
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AidsChoiceTest, KeptInTheConfigFolderReadBackAndForgotten) {
    test::TempDir home;
    const ScopedVariable config("XDG_CONFIG_HOME", (home.path() / "config").string());
    EXPECT_EQ(aidsChoicePath(), home.path() / "config" / "kwirl" / "aids");
    EXPECT_FALSE(readAidsChoice());  // no file: the 1995 rules
    ASSERT_TRUE(keepAidsChoice(true));
    EXPECT_EQ(test::readFile(home.path() / "config" / "kwirl" / "aids"), "on\n");
    EXPECT_TRUE(readAidsChoice());
    struct stat folder {};
    ASSERT_EQ(::stat((home.path() / "config" / "kwirl").c_str(), &folder), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: the owner alone may
    // enter the folder.
    EXPECT_EQ(folder.st_mode & 0777, 0700U);
    ASSERT_TRUE(keepAidsChoice(false));
    EXPECT_EQ(test::readFile(home.path() / "config" / "kwirl" / "aids"), "off\n");
    EXPECT_FALSE(readAidsChoice());
    keepAidsChoice(true);
    resetAidsChoice();
    EXPECT_FALSE(fs::exists(home.path() / "config" / "kwirl" / "aids"));
    EXPECT_FALSE(readAidsChoice());
    // Only "on" and its line end is on.
    for (const char* text : {"on", "ON\n", "on\n\n", "yes\n", ""}) {
        // The unnamed stream is destroyed at the end of this statement, so the text is on file
        // before the next line reads it.
        std::ofstream(home.path() / "config" / "kwirl" / "aids", std::ios::binary) << text;
        EXPECT_FALSE(readAidsChoice()) << text;
    }
}

TEST(AidsChoiceTest, WithoutAnAbsoluteFolderNothingIsKept) {
    test::TempDir home;
    // A relative XDG_CONFIG_HOME is passed over, and the path falls back to .config under HOME.
    const ScopedVariable config("XDG_CONFIG_HOME", std::string("relative"));
    const ScopedVariable homeVariable("HOME", home.path().string());
    EXPECT_EQ(aidsChoicePath(), home.path() / ".config" / "kwirl" / "aids");
    // This second guard on HOME saves the temporary path; guards are destroyed in reverse order,
    // so homeVariable then restores the original value.
    const ScopedVariable noHome("HOME", std::nullopt);
    EXPECT_FALSE(aidsChoicePath().has_value());
    EXPECT_FALSE(keepAidsChoice(true));
    EXPECT_FALSE(readAidsChoice());
}

}  // namespace
}  // namespace kwirl
