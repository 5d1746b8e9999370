// Exec lines and names of desktop entries, quoted and escaped as the desktop entry rules ask.
#include "installer/core/desktop_entries.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

struct ExecCase {
    const char* name;
    const char* argument;
    const char* expected;
};

const ExecCase kExecCases[] = {
    {"PlainPath", "/opt/telvanta/tv_serv", "/opt/telvanta/tv_serv"},
    {"SpaceIsQuoted", "/home/anna/Meine Programme/tv_log", "\"/home/anna/Meine Programme/tv_log\""},
    // Inside quotes '$' takes a backslash, which the string value doubles.
    {"DollarIsEscaped", "/opt/a b/$x", "\"/opt/a b/\\\\$x\""},
    {"PercentIsDoubled", "/opt/100%/tv", "/opt/100%%/tv"},
};

class ExecArguments : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecArguments, AreQuotedWhereNeeded) {
    EXPECT_EQ(installer::execArgument(GetParam().argument), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ExecArguments, testing::ValuesIn(kExecCases),
                         testing_support::caseName<ExecCase>);

TEST(DesktopEntries, IdPartsAreLowerCaseWords) {
    EXPECT_EQ(installer::idPart("Telvanta Sprachserver"), "telvanta-sprachserver");
    EXPECT_EQ(installer::idPart("tv_serv"), "tv_serv");
    EXPECT_EQ(installer::idPart("Wächter!"), "w-chter");
    EXPECT_EQ(installer::idPart("***"), "item");
}

TEST(DesktopEntries, OpenerTakesAFileAndStaysOutOfTheMenu) {
    installer::ApplicationEntry entry;
    entry.name = "Telvanta\nPlayer";
    entry.program = "/opt/tv/tv_play";
    entry.mimeType = "audio/x-telvanta-pcm";
    entry.hidden = true;
    EXPECT_EQ(installer::applicationEntryText(entry),
              "[Desktop Entry]\nType=Application\nName=Telvanta\\nPlayer\n"
              "Exec=/opt/tv/tv_play %f\nMimeType=audio/x-telvanta-pcm;\nTerminal=false\n"
              "NoDisplay=true\n");
}

}  // namespace
