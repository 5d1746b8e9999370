// tvnames: user and phone-book administration, refusals with unchanged files, no PINs shown.
#include "names/admin_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "names/record_checks.h"
#include "tests/names/names_fixture.h"
#include "tests/support/case_name.h"

namespace {

using Arguments = std::vector<std::string>;

class AdminCommandTest : public names_testing::NamesTest {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        ASSERT_EQ(run({"user", "add", "00042", "Anna Adler", "--pin", "98765432", "--telefon",
                       "030 1234567", "--nummer", "0171 555", "--art", "sms"}),
                  0)
            << errors.str();
        ASSERT_EQ(run({"book", "add", "Bert", "089 1234"}), 0) << errors.str();
    }

    int run(const Arguments& arguments) {
        output.str("");
        errors.str("");
        return names::runAdminCommand(arguments, output, errors);
    }

    std::ostringstream output;
    std::ostringstream errors;
};

TEST_F(AdminCommandTest, UserListShowsTheUserButNeverThePin) {
    ASSERT_EQ(run({"user", "list"}), 0);
    EXPECT_EQ(output.str(), "00042\tAnna Adler\t0301234567\tsms\t0171555\tan\tmit PIN\n");
    EXPECT_EQ(output.str().find("98765432"), std::string::npos);
    EXPECT_EQ(errors.str(), "") << "no hint while every user has a PIN";
}

TEST_F(AdminCommandTest, UserWithoutPinIsMadeAndListedWithAHint) {
    const auto hint = [](const std::string& users) {
        return "Hinweis: Benutzer ohne PIN: " + users + ". " + std::string(names::kNoPinHint) +
               "\n";
    };
    ASSERT_EQ(run({"user", "add", "00043", "Bodo"}), 0);
    EXPECT_EQ(errors.str(), hint("00043"));
    ASSERT_EQ(run({"user", "add", "00044", "Carl", "--pin", "1"}), 0);
    EXPECT_EQ(errors.str(), "");
    ASSERT_EQ(run({"user", "set", "00042", "--pin", ""}), 0);
    EXPECT_EQ(errors.str(), hint("00042"));
    ASSERT_EQ(run({"user", "list"}), 0);
    EXPECT_EQ(output.str(),
              "00042\tAnna Adler\t0301234567\tsms\t0171555\tan\tohne PIN\n"
              "00043\tBodo\t\tkeine\t\tan\tohne PIN\n"
              "00044\tCarl\t\tkeine\t\tan\tmit PIN\n")
        << "the listing itself stays as scripts read it";
    EXPECT_EQ(errors.str(), hint("00042, 00043"));
    ASSERT_EQ(run({"user", "set", "00043", "--pin", "5"}), 0);
    EXPECT_EQ(errors.str(), "");
    ASSERT_EQ(run({"user", "set", "00042", "--name", "Anna"}), 0);
    EXPECT_EQ(errors.str(), hint("00042")) << "still without PIN";
}

TEST_F(AdminCommandTest, SetChangesOnlyTheGivenFields) {
    ASSERT_EQ(run({"user", "set", "00042", "--benachrichtigung", "aus", "--art", "anruf"}), 0);
    ASSERT_EQ(run({"user", "list"}), 0);
    EXPECT_EQ(output.str(), "00042\tAnna Adler\t0301234567\tanruf\t0171555\taus\tmit PIN\n");
}

TEST_F(AdminCommandTest, BookSearchGivesTheThreeResults) {
    ASSERT_EQ(run({"book", "search", "089/1234"}), 0);
    EXPECT_EQ(output.str(), "2\tBert\n");
    ASSERT_EQ(run({"book", "search", "00891234"}), 0);
    EXPECT_EQ(output.str(), "1\tBert\n");
    ASSERT_EQ(run({"book", "search", "0408891235"}), 0);
    EXPECT_EQ(output.str(), "0\t\n");
    ASSERT_EQ(run({"book", "search", "0301234567"}), 0);
    EXPECT_EQ(output.str(), "2\tAnna Adler\n");
}

TEST_F(AdminCommandTest, DeleteRemovesUserAndEntry) {
    ASSERT_EQ(run({"book", "del", "0301234567"}), 1) << "a user is not a phone-book entry";
    ASSERT_EQ(run({"user", "del", "00042"}), 0);
    ASSERT_EQ(run({"book", "del", "089-1234"}), 0);
    EXPECT_EQ(directory.read("telbook.dat"), "");
}

struct RefusalCase {
    const char* name;
    Arguments arguments;
    const char* message;
};

const RefusalCase kRefusals[] = {
    {"user_number_too_short", {"user", "add", "0042", "X"}, "Die Benutzernummer muss aus 5"},
    {"user_number_letters", {"user", "add", "0004a", "X"}, "Die Benutzernummer muss aus 5"},
    {"duplicate_user", {"user", "add", "00042", "X"}, "ist schon vergeben"},
    {"pin_not_digits", {"user", "add", "00043", "X", "--pin", "12ab"}, "Die PIN"},
    {"pin_too_long", {"user", "add", "00043", "X", "--pin", "123456789"}, "Die PIN"},
    {"bad_kind", {"user", "add", "00043", "X", "--art", "fax"}, "Benachrichtigungsart"},
    {"bad_number", {"user", "add", "00043", "X", "--nummer", "0171-ABC"}, "keine gültige"},
    {"notification_number_too_long",
     {"user", "set", "00042", "--nummer", "0171 1234567890 1234567890 1"},
     "zu lang"},
    {"name_too_long", {"user", "add", "00043", std::string(30, 'x')}, "zu lang"},
    {"option_without_value", {"user", "set", "00042", "--pin"}, "fehlt der Wert"},
    {"unknown_option", {"user", "set", "00042", "--farbe", "rot"}, "Unbekannte Angabe"},
    {"set_checks_before_writing",
     {"user", "set", "00042", "--art", "sms", "--pin", "x"},
     "Die PIN"},
    {"unknown_user", {"user", "set", "00099", "--art", "sms"}, "keinen Benutzer"},
    {"kind_without_number", {"user", "add", "00043", "X", "--art", "anruf"}, "fehlt die Nummer"},
    {"number_removed_from_notified_user",
     {"user", "set", "00042", "--nummer", ""},
     "fehlt die Nummer"},
    {"duplicate_number", {"book", "add", "Bernd", "0891234"}, "schon im Telefonbuch"},
    {"unknown_command", {"user", "rename", "00042"}, "Aufruf: tvnames"},
    {"nothing", {}, "--zeitprofil CODE"},  // the whole usage, options included
};

class AdminRefusalTest : public AdminCommandTest,
                         public testing::WithParamInterface<RefusalCase> {};

TEST_P(AdminRefusalTest, GivesAGermanMessageAndLeavesTheFileAsItWas) {
    const std::string before = directory.read("telbook.dat");
    EXPECT_EQ(run(GetParam().arguments), 1);
    EXPECT_NE(errors.str().find(GetParam().message), std::string::npos) << errors.str();
    EXPECT_EQ(directory.read("telbook.dat"), before);
}

INSTANTIATE_TEST_SUITE_P(Admin, AdminRefusalTest, testing::ValuesIn(kRefusals),
                         testing_support::caseName<RefusalCase>);

}  // namespace
