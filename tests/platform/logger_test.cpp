// The logger: levels filter, the installed sink receives component and text, and a scoped
// sink gives the previous one back.
#include "platform/logger.h"

#include <gtest/gtest.h>

namespace {

using platform::LogLevel;

class LoggerTest : public testing::Test {
protected:
    void TearDown() override { platform::setMinimumLogLevel(LogLevel::Info); }
};

TEST_F(LoggerTest, ScopedSinkReceivesLinesWithTheirComponent) {
    platform::MemoryLogSink sink;
    {
        platform::ScopedLogSink scope(sink);
        platform::log(LogLevel::Warning, "capi", "Leitung verloren");
    }
    platform::log(LogLevel::Warning, "capi", "after the scope");

    const auto entries = sink.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Warning);
    EXPECT_EQ(entries[0].component, "capi");
    EXPECT_EQ(entries[0].text, "Leitung verloren");
    EXPECT_TRUE(sink.contains("capi", "verloren"));
    EXPECT_FALSE(sink.contains("dialogue", "verloren"));
}

TEST_F(LoggerTest, LinesBelowTheMinimumLevelAreDropped) {
    platform::MemoryLogSink sink;
    platform::ScopedLogSink scope(sink);
    platform::log(LogLevel::Trace, "dialogue", "hidden");
    EXPECT_FALSE(platform::isLogged(LogLevel::Trace));

    platform::setMinimumLogLevel(LogLevel::Trace);
    platform::log(LogLevel::Trace, "dialogue", "shown");

    const auto entries = sink.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "shown");
}

}  // namespace
