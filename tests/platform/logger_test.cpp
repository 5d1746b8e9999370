// The logger: levels filter, the installed sink receives component and text, a scoped
// sink gives the previous one back, and lines on standard error show their component.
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

TEST_F(LoggerTest, StandardErrorShowsTheComponentUnlessItIsEmpty) {
    platform::StandardErrorSink standardError;
    platform::ServiceLogSink service("telvanta-test");
    for (platform::LogSink* sink :
         std::initializer_list<platform::LogSink*>{&standardError, &service}) {
        platform::ScopedLogSink scope(*sink);
        testing::internal::CaptureStderr();
        platform::log(LogLevel::Warning, "server", "Leitung verloren");
        platform::log(LogLevel::Error, {}, "Fehler: CAPI20 ist nicht installiert!");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "server: Leitung verloren\nFehler: CAPI20 ist nicht installiert!\n");
    }
}

}  // namespace
