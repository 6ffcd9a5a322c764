// The error trap: fatal with its message until installed, silent after.
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.hpp"

namespace kwirl {
namespace {

// Raises error codes on an ErrorTrap in its two states. Before install, raise throws an
// UntrappedError with the code and its message, and lastError stays 0. After install, raise
// returns normally and lastError holds the newest code, so 62 takes the place of 53.
TEST(ErrorTrap, BeforeInstallAnErrorEndsTheRunWithItsMessage) {
    const std::pair<int, const char*> cases[] = {
        {5, "Illegal function call"}, {13, "Type mismatch"},          {52, "Bad file name or number"},
        {53, "File not found"},       {62, "Input past end of file"}, {64, "Bad file name"},
        {70, "Permission denied"},    {75, "Path/File access error"}, {76, "Path not found"},
    };
    for (const auto& [code, message] : cases) {
        // A new trap for each code, so that the check for 0 below speaks of this raise alone.
        ErrorTrap errors;
        try {
            errors.raise(code);
            ADD_FAILURE() << code << " did not throw";
        } catch (const UntrappedError& error) {
            EXPECT_EQ(error.code(), code);
            EXPECT_EQ(std::string(error.what()), message);
        }
        EXPECT_EQ(errors.lastError(), 0);
    }
}

TEST(ErrorTrap, AfterInstallTheCodeIsKeptAndNothingThrows) {
    ErrorTrap errors;
    errors.install();
    EXPECT_NO_THROW(errors.raise(53));
    EXPECT_EQ(errors.lastError(), 53);
    EXPECT_NO_THROW(errors.raise(62));
    EXPECT_EQ(errors.lastError(), 62);
}

}  // namespace
}  // namespace kwirl
