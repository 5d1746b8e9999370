#include "platform/file_name_part.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNamePart, OnlyTextThatStaysInItsDirectory) {
    EXPECT_TRUE(platform::isSafeFileNamePart("4711"));
    EXPECT_FALSE(platform::isSafeFileNamePart(""));
    EXPECT_FALSE(platform::isSafeFileNamePart("../etc/x"));
    EXPECT_FALSE(platform::isSafeFileNamePart("a/b"));
    EXPECT_FALSE(platform::isSafeFileNamePart("a\\b"));
    EXPECT_FALSE(platform::isSafeFileNamePart("..4711"));
}

}  // namespace
