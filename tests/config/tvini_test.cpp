// tvini from the command line: list, print, write, delete, usage and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "config/tvini_command.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::TemporaryDirectory;

struct Result {
    int exitCode;
    std::string out;
    std::string error;
};

Result runTvini(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream error;
    const int exitCode = tvini::run(arguments, out, error);
    return {exitCode, out.str(), error.str()};
}

class Tvini : public testing::Test {
protected:
    void SetUp() override {
        directory_.write("telvanta.ini",
                         "[Common]\r\nModus=1\r\nPin=1234\r\n[CAPI]\r\nCAPI=7,1\r\n");
    }
    std::string ini() const { return directory_.file("telvanta.ini"); }

    TemporaryDirectory directory_;
};

TEST_F(Tvini, ListsKeysOfASection) {
    const Result result = runTvini({ini(), "COMMON"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "Modus\nPin\n");
    EXPECT_EQ(runTvini({ini(), "Missing"}).exitCode, tvini::kMissing);
}

TEST_F(Tvini, PrintsAValueOrExitsOneWhenMissing) {
    EXPECT_EQ(runTvini({ini(), "common", "PIN"}).out, "1234\n");
    const Result missing = runTvini({ini(), "Common", "Wecker"});
    EXPECT_EQ(missing.exitCode, tvini::kMissing);
    EXPECT_EQ(missing.out, "");
}

TEST_F(Tvini, WritesAValue) {
    EXPECT_EQ(runTvini({ini(), "Common", "Pin", "4711"}).exitCode, 0);
    EXPECT_EQ(runTvini({ini(), "Common", "New", ""}).exitCode, 0);
    EXPECT_EQ(directory_.read("telvanta.ini"),
              "[Common]\r\nModus=1\r\nPin=4711\r\nNew=\r\n[CAPI]\r\nCAPI=7,1\r\n");
}

TEST_F(Tvini, DeletesAKeyOrASection) {
    EXPECT_EQ(runTvini({"--delete", ini(), "Common", "Pin"}).exitCode, 0);
    EXPECT_EQ(runTvini({"--delete", ini(), "capi"}).exitCode, 0);
    EXPECT_EQ(directory_.read("telvanta.ini"), "[Common]\r\nModus=1\r\n");
}

TEST_F(Tvini, WinIniMeansTheUsersWinIni) {
    setenv("TELVANTA_WININI", directory_.file("home/win.ini").c_str(), 1);
    EXPECT_EQ(runTvini({"win.ini", "Telvanta", "WorkDir", "/var/lib/telvanta"}).exitCode, 0);
    EXPECT_EQ(runTvini({"WIN.INI", "TELVANTA", "workdir"}).out, "/var/lib/telvanta\n");
    unsetenv("TELVANTA_WININI");
    EXPECT_EQ(directory_.read("home/win.ini"), "[Telvanta]\r\nWorkDir=/var/lib/telvanta\r\n");
}

TEST_F(Tvini, FailedWriteIsReportedInGerman) {
    const Result result = runTvini({directory_.file("absent/x.ini"), "A", "k", "v"});
    EXPECT_EQ(result.exitCode, tvini::kWriteFailed);
    EXPECT_NE(result.error.find("konnte nicht geschrieben werden"), std::string::npos);
    EXPECT_EQ(runTvini({ini(), "A", "k", "line\nbreak"}).exitCode, tvini::kWriteFailed);
}

TEST(TviniUsage, WrongArgumentsShowUsage) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"only-file"},
                                                      {"f", "s", "k", "v", "extra"},
                                                      {"--help", "x"},
                                                      {"--delete", "f"},
                                                      {"--delete", "f", "s", "k", "extra"}}) {
        const Result result = runTvini(arguments);
        EXPECT_EQ(result.exitCode, tvini::kUsage);
        EXPECT_NE(result.error.find("Aufruf: tvini"), std::string::npos);
    }
}

}  // namespace
