// Reading the call log while the server appends to it.
#include "common/logs/growing_log_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/temporary_directory.h"

namespace {

using logs::GrowingLogReader;
using logs::LogChange;
using logs::LogUpdate;

class CallLogReading : public testing::Test {
protected:
    void append(const std::string& bytes) {
        std::ofstream(directory_.file("telvanta.log"), std::ios::app | std::ios::binary) << bytes;
    }

    testing_support::TemporaryDirectory directory_;
    GrowingLogReader reader_{directory_.file("TELVANTA.LOG")};
};

TEST_F(CallLogReading, MissingLogHasNoLines) {
    EXPECT_EQ(reader_.reload().change, LogChange::Reloaded);
    EXPECT_FALSE(reader_.exists());
    EXPECT_TRUE(reader_.lines().empty());
    EXPECT_EQ(reader_.poll().change, LogChange::None);
}

TEST_F(CallLogReading, FindsTheLogWithoutRegardToCaseAndReadsEveryLine) {
    append("a,1\r\nb,2\nc,3\r\n");
    reader_.reload();
    EXPECT_TRUE(reader_.exists());
    EXPECT_EQ(reader_.lines(), (std::vector<std::string>{"a,1", "b,2", "c,3"}));
}

TEST_F(CallLogReading, AppendedLinesAreReadOnTheNextPoll) {
    append("first\r\n");
    reader_.reload();
    EXPECT_EQ(reader_.poll().change, LogChange::None);
    append("second\r\nthird\r\n");
    const logs::LogUpdate update = reader_.poll();
    EXPECT_EQ(update.change, LogChange::Appended);
    EXPECT_EQ(update.firstNewLine, 1u);
    EXPECT_EQ(reader_.lines(), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(CallLogReading, PartialLastLineWaitsForItsEnd) {
    append("first\r\nsec");
    reader_.reload();
    EXPECT_EQ(reader_.lines(), std::vector<std::string>{"first"});
    EXPECT_EQ(reader_.poll().change, LogChange::None);
    append("ond,");
    EXPECT_EQ(reader_.poll().change, LogChange::None) << "still no line end";
    append("x\r\n");
    EXPECT_EQ(reader_.poll().change, LogChange::Appended);
    EXPECT_EQ(reader_.lines(), (std::vector<std::string>{"first", "second,x"}));
}

TEST_F(CallLogReading, DeletedLogIsReadAgainFromItsStart) {
    append("old one\r\nold two\r\n");
    reader_.reload();
    ASSERT_EQ(unlink(directory_.file("telvanta.log").c_str()), 0);
    EXPECT_EQ(reader_.poll().change, LogChange::Reloaded);
    EXPECT_TRUE(reader_.lines().empty());
    append("new\r\n");
    const LogUpdate update = reader_.poll();
    EXPECT_EQ(update.change, LogChange::Appended) << "a log that appears again holds new lines";
    EXPECT_EQ(update.firstNewLine, 0u);
    EXPECT_EQ(reader_.lines(), std::vector<std::string>{"new"});
}

TEST_F(CallLogReading, LogThatAppearsHoldsOnlyNewLines) {
    reader_.reload();
    EXPECT_FALSE(reader_.exists());
    append("first call");
    EXPECT_EQ(reader_.poll().change, LogChange::None) << "no line end yet";
    append("\r\n");
    const LogUpdate update = reader_.poll();
    EXPECT_EQ(update.change, LogChange::Appended);
    EXPECT_EQ(update.firstNewLine, 0u);
    EXPECT_EQ(reader_.lines(), std::vector<std::string>{"first call"});
}

TEST_F(CallLogReading, ShorterLogIsReadAgainFromItsStart) {
    append("a rather long first line\r\nand a second\r\n");
    reader_.reload();
    ASSERT_EQ(unlink(directory_.file("telvanta.log").c_str()), 0);
    append("short\r\n");
    EXPECT_EQ(reader_.poll().change, LogChange::Reloaded);
    EXPECT_EQ(reader_.lines(), std::vector<std::string>{"short"});
}

TEST_F(CallLogReading, ReplacedLogOfGreaterSizeIsReadAgainFromItsStart) {
    append("one\r\n");
    reader_.reload();
    ASSERT_EQ(unlink(directory_.file("telvanta.log").c_str()), 0);
    append("a new log, longer than the old one\r\n");
    EXPECT_EQ(reader_.poll().change, LogChange::Reloaded);
    EXPECT_EQ(reader_.lines(), std::vector<std::string>{"a new log, longer than the old one"});
}

TEST_F(CallLogReading, OlderBytesAreReadAsWindows1252) {
    append("07.03.1999,18:04:09,00:10,4711,0301,\xA7_07:30,\r\n");
    reader_.reload();
    ASSERT_EQ(reader_.lines().size(), 1u);
    EXPECT_NE(reader_.lines()[0].find("§_07:30"), std::string::npos);
}

}  // namespace
