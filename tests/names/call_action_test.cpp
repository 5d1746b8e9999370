// The call action: splitting, placeholders, quoting, and starting without a shell.
#include "names/call_action.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "names/file_helpers.h"
#include "names/file_start.h"
#include "tests/names/names_fixture.h"
#include "tests/support/case_name.h"

namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
    const char* name;
    const char* line;
    Arguments expected;
};

const SplitCase kSplitCases[] = {
    {"blanks_and_tabs", "prog  a\tb ", {"prog", "a", "b"}},
    {"quoted_blank", "prog \"a b\" c", {"prog", "a b", "c"}},
    {"quote_inside_word", "prog x\"y z\"w", {"prog", "xy zw"}},
    {"escaped_quote", R"(prog "say \"hi\"")", {"prog", "say \"hi\""}},
    {"plain_backslash", R"(prog C:\dir\file)", {"prog", R"(C:\dir\file)"}},
    {"empty_quoted_argument", "prog \"\"", {"prog", ""}},
    {"shell_characters_stay_text", "prog ;|&$(x)", {"prog", ";|&$(x)"}},
    {"empty", "   ", {}},
};

class SplitArgumentsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitArgumentsTest, SplitsLikeTheConfiguredLineReads) {
    EXPECT_EQ(names::splitArguments(GetParam().line), GetParam().expected);
}

TEST_P(SplitArgumentsTest, JoinedTextSplitsBackToTheSameArguments) {
    const Arguments arguments = names::splitArguments(GetParam().line);
    EXPECT_EQ(names::splitArguments(names::joinArguments(arguments)), arguments);
}

INSTANTIATE_TEST_SUITE_P(CallAction, SplitArgumentsTest, testing::ValuesIn(kSplitCases),
                         testing_support::caseName<SplitCase>);

struct ActionCase {
    const char* name;
    const char* line;
    const char* number;
    const char* callerName;
    Arguments expected;
};

const ActionCase kActionCases[] = {
    {"placeholders_in_their_arguments",
     "crm --nr=&NR \"&NA\" &MSN",
     "0301234",
     "Anna B",
     {"crm", "--nr=0301234", "Anna B", "4711"}},
    {"hostile_number_reduced", "crm &NR", "0171\"; rm -rf ~; \"", "", {"crm", "0171"}},
    {"hostile_name_stays_one_argument",
     "crm &NA",
     "1",
     "x\" \"; reboot; \\",
     {"crm", "x\" \"; reboot; \\"}},
    {"name_is_not_expanded_again", "crm &NA", "0301234", "&NR&MSN", {"crm", "&NR&MSN"}},
    {"program_never_replaced", "&NA &NR", "0301234", "/bin/evil", {"&NA", "0301234"}},
    {"no_placeholders", "notify-send Anruf", "1", "", {"notify-send", "Anruf"}},
};

class BuildCallActionTest : public testing::TestWithParam<ActionCase> {};

TEST_P(BuildCallActionTest, ReplacesInsideArgumentsOnly) {
    const std::string action =
        names::buildCallAction(GetParam().line, GetParam().number, GetParam().callerName, "47-11");
    EXPECT_EQ(names::splitArguments(action), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(CallAction, BuildCallActionTest, testing::ValuesIn(kActionCases),
                         testing_support::caseName<ActionCase>);

class StartFileTest : public names_testing::NamesTest {
protected:
    // A program that writes its arguments, one per line, to a file. The file appears
    // whole (written aside, then renamed), so a reader never sees half of it.
    std::string recorder() {
        const std::string path = directory.file("record-args");
        const std::string aside = directory.file("args.tmp");
        directory.write("record-args", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" +
                                           aside + "\"\nmv \"" + aside + "\" \"" +
                                           directory.file("args.txt") + "\"\n");
        chmod(path.c_str(), 0755);
        return path;
    }

    std::string recordedArguments() {
        for (int i = 0; i < 200 && directory.read("args.txt").empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return directory.read("args.txt");
    }
};

TEST_F(StartFileTest, StartsTheProgramWithExactlyTheBuiltArguments) {
    const std::string trap = "$(touch " + directory.file("x") + ")";
    const std::string action = names::buildCallAction(recorder() + " &NR \"" + trap + "\" &NA",
                                                      "0301234", "Anna; `id`", "");
    ASSERT_TRUE(names::startFile(action));
    EXPECT_EQ(recordedArguments(), "0301234\n" + trap + "\nAnna; `id`\n");
    EXPECT_FALSE(names::existFile(directory.file("x")));
}

TEST_F(StartFileTest, FindsProgramsInTheProgramDirectory) {
    recorder();
    ASSERT_TRUE(names::startFile("record-args one"));
    EXPECT_EQ(recordedArguments(), "one\n");
}

TEST_F(StartFileTest, UnknownProgramIsNotStarted) {
    EXPECT_FALSE(names::startFile("no-such-program-here 1"));
    EXPECT_FALSE(names::startFile(""));
}

}  // namespace
