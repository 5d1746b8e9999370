// Menu files: read as the configuration program writes them and written back byte for
// byte, and malformed files reported with the node and key they stand at.
#include "common/menus/menu_file.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::TemporaryDirectory;

// ---- Round trips -------------------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    std::string text;
    const char* start;
    std::vector<std::string> nodes;
    std::vector<std::pair<std::string, std::string>> locks;      // node → lock
    std::vector<std::pair<std::string, std::string>> followUps;  // user → node
};

const RoundTripCase kRoundTrips[] = {
    {"as_the_editor_writes",
     "[Verzweigung]\r\nhaupt=1:preise,2:*katalog,3:>12345,4:&0891234,\r\npreise=0:preise\r\n"
     "katalog=Ruecksprung\r\n\r\n[Start]\r\nstart=haupt\r\n\r\n[Zugangssperre]\r\n"
     "preise=4711\r\n\r\n[Folgeaktion Mail]\r\n12345=haupt\r\n",
     "haupt",
     {"haupt", "preise", "katalog"},
     {{"preise", "4711"}, {"haupt", ""}},
     {{"12345", "haupt"}}},
    {"every_marker",
     "[Start]\r\nStart=Haupt\r\n\r\n[Verzweigung]\r\n"
     "Haupt=1:a,2:*b,3:#1,4:>12345,5:@kasse,6:~prog,7:&0**,8:<mic,9:/preis,\r\n"
     "a=0:b,\r\nb=0:a\r\n",
     "Haupt",
     {"Haupt", "a", "b"},
     {},
     {}},
    {"voice_mail_lock_and_return",
     "[Verzweigung]\r\nhaupt=1:intern,\r\nintern=Ruecksprung\r\n\r\n[Start]\r\nstart=haupt\r\n"
     "\r\n[Zugangssperre]\r\nintern=VoiceMail\r\n",
     "haupt",
     {"haupt", "intern"},
     {{"intern", "VoiceMail"}},
     {}},
    {"line_feeds_alone",
     "[Verzweigung]\nhaupt=0:haupt\n\n[Start]\nstart=haupt\n",
     "haupt",
     {"haupt"},
     {},
     {}},
};

class MenuRoundTrip : public testing::TestWithParam<RoundTripCase> {
protected:
    TemporaryDirectory directory_;
};

TEST_P(MenuRoundTrip, ReadsTheMenuAndWritesItBackByteForByte) {
    const RoundTripCase& c = GetParam();
    directory_.write("info.mnu", c.text);
    const menus::MenuFile menu(directory_.file("info.mnu"));
    EXPECT_TRUE(menu.problems().empty()) << menu.problems().front().describe();
    EXPECT_EQ(menu.startNode(), c.start);
    EXPECT_EQ(menu.nodes(), c.nodes);

    // Everything read is written back through the entry lists' own form.
    ASSERT_TRUE(menu.setStartNode(menu.startNode()));
    for (const std::string& node : menu.nodes()) {
        const std::optional<menus::EntryList> list = menu.entries(node);
        ASSERT_TRUE(list) << node;
        ASSERT_TRUE(menu.setEntries(node, *list)) << node;
    }
    for (const auto& [node, lock] : c.locks) {
        EXPECT_EQ(menu.accessLock(node), lock) << node;
        ASSERT_TRUE(menu.setAccessLock(node, menu.accessLock(node)));
    }
    for (const auto& [user, node] : c.followUps) {
        EXPECT_EQ(menu.mailFollowUp(user), node) << user;
        ASSERT_TRUE(menu.setMailFollowUp(user, menu.mailFollowUp(user)));
    }
    EXPECT_EQ(directory_.read("info.mnu"), c.text);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuRoundTrip, testing::ValuesIn(kRoundTrips),
                         testing_support::caseName<RoundTripCase>);

// A menu built from nothing, as the editor builds one: the file the server reads.
TEST(MenuFile, BuiltByTheEditor) {
    TemporaryDirectory directory;
    const menus::MenuFile menu(directory.file("neu.mnu"));
    EXPECT_FALSE(menu.exists());
    using menus::BranchKind;
    ASSERT_TRUE(menu.setEntries("haupt", {{{'3', BranchKind::Node, "preise"}}, true}));
    ASSERT_TRUE(menu.setEntries("preise", {{{'0', BranchKind::Node, "preise"}}, false}));
    ASSERT_TRUE(menu.setStartNode("haupt"));
    ASSERT_TRUE(menu.setAccessLock("preise", "VoiceMail"));
    ASSERT_TRUE(menu.setMailFollowUp("12345", "haupt"));
    ASSERT_TRUE(menu.setEntries(
        "haupt",
        {{{'3', BranchKind::Node, "preise"}, {'4', BranchKind::MessageForUser, "12345"}}, true}));
    EXPECT_EQ(directory.read("neu.mnu"),
              "[Verzweigung]\r\nhaupt=3:preise,4:>12345,\r\npreise=0:preise\r\n\r\n"
              "[Start]\r\nstart=haupt\r\n\r\n[Zugangssperre]\r\npreise=VoiceMail\r\n\r\n"
              "[Folgeaktion Mail]\r\n12345=haupt\r\n");

    // Free access and no follow-up remove their keys; a deleted node goes with its key.
    ASSERT_TRUE(menu.setAccessLock("preise", ""));
    ASSERT_TRUE(menu.setMailFollowUp("12345", ""));
    ASSERT_TRUE(menu.removeNode("preise"));
    EXPECT_EQ(directory.read("neu.mnu"),
              "[Verzweigung]\r\nhaupt=3:preise,4:>12345,\r\n\r\n[Start]\r\nstart=haupt\r\n\r\n"
              "[Zugangssperre]\r\n\r\n[Folgeaktion Mail]\r\n");
    EXPECT_EQ(menu.entries("preise"), std::nullopt);
}

TEST(MenuFile, NamesCompareWithoutRegardToCase) {
    TemporaryDirectory directory;
    directory.write("info.mnu",
                    "[VERZWEIGUNG]\r\nHaupt=1:Preise,\r\n[start]\r\nSTART=Haupt\r\n"
                    "[zugangssperre]\r\nPREISE=12\r\n");
    const menus::MenuFile menu(directory.file("INFO.MNU"));
    EXPECT_EQ(menu.startNode(), "Haupt");
    ASSERT_TRUE(menu.entries("haupt"));
    EXPECT_EQ(menu.entries("haupt")->branchFor('1')->argument, "Preise");
    EXPECT_EQ(menu.accessLock("preise"), "12");
}

TEST(MenuFile, CallPickupIsFoundInAnyNode) {
    TemporaryDirectory directory;
    directory.write("a.mnu", "[Verzweigung]\r\nhaupt=1:preise,\r\nkasse=2:x,5:@kasse,\r\n");
    directory.write("b.mnu", "[Verzweigung]\r\nhaupt=1:preise@,\r\n");
    EXPECT_TRUE(menus::MenuFile(directory.file("a.mnu")).hasCallPickup());
    EXPECT_FALSE(menus::MenuFile(directory.file("b.mnu")).hasCallPickup());
    EXPECT_FALSE(menus::MenuFile(directory.file("fehlt.mnu")).hasCallPickup());
}

// ---- Malformed files ---------------------------------------------------------------------

const std::string kStart = "[Start]\r\nstart=haupt\r\n";

struct MalformedCase {
    const char* name;
    std::string text;
    std::vector<std::string> problems;
};

const MalformedCase kMalformed[] = {
    {"unknown_section",
     "[Verzweigung]\r\nhaupt=1:a,\r\n[Sonstiges]\r\nx=1\r\n" + kStart,
     {"[Sonstiges]: Unbekannter Abschnitt."}},
    {"line_without_key",
     "[Verzweigung]\r\nhaupt=1:a,\r\nunsinn\r\n; Kommentar\r\n" + kStart,
     {"[Verzweigung]: Unverständliche Zeile \"unsinn\"."}},
    {"entry_without_colon",
     "[Verzweigung]\r\nhaupt=1preise,2:b,\r\n" + kStart,
     {"[Verzweigung] haupt: Unverständlicher Eintrag \"1preise\"."}},
    {"key_twice",
     "[Verzweigung]\r\nhaupt=1:a,1:b,\r\n" + kStart,
     {"[Verzweigung] haupt, Taste 1: Die Taste ist mehrfach belegt."}},
    {"key_to_nowhere",
     "[Verzweigung]\r\nhaupt=1:a,2:&,\r\n" + kStart,
     {"[Verzweigung] haupt, Taste 2: Die Taste führt nirgendwohin."}},
    {"colon_in_a_target",
     "[Verzweigung]\r\nhaupt=1:a:b,\r\n" + kStart,
     {"[Verzweigung] haupt, Taste 1: Das Ziel enthält einen Doppelpunkt."}},
    {"follow_up_beside_key_links",
     "[Verzweigung]\r\nhaupt=1:a,0:b,\r\n" + kStart,
     {"[Verzweigung] haupt, Taste 0: Folgeaktion und Tastenbelegung schließen einander aus."}},
    {"empty_entry_list",
     "[Verzweigung]\r\nhaupt=\r\n" + kStart,
     {"[Verzweigung] haupt: Der Knoten hat keine Verzweigung."}},
    {"node_twice",
     "[Verzweigung]\r\nhaupt=1:a,\r\nHAUPT=2:b,\r\n" + kStart,
     {"[Verzweigung] HAUPT: Der Knoten ist mehrfach eingetragen."}},
    {"lock_with_letters",
     "[Verzweigung]\r\nhaupt=1:a,\r\n[Zugangssperre]\r\nhaupt=12ab\r\n" + kStart,
     {"[Zugangssperre] haupt: Die Zugangssperre ist weder \"VoiceMail\" noch eine Zahl mit bis "
      "zu 9 Ziffern."}},
    {"lock_of_ten_digits",
     "[Verzweigung]\r\nhaupt=1:a,\r\n[Zugangssperre]\r\nhaupt=1234567890\r\n" + kStart,
     {"[Zugangssperre] haupt: Die Zugangssperre ist weder \"VoiceMail\" noch eine Zahl mit bis "
      "zu 9 Ziffern."}},
    {"follow_up_for_no_user_number",
     "[Verzweigung]\r\nhaupt=1:a,\r\n[Folgeaktion Mail]\r\nanna=haupt\r\n" + kStart,
     {"[Folgeaktion Mail] anna: Der Schlüssel ist keine Voice-Mail-Nummer."}},
    {"follow_up_to_a_missing_node",
     "[Verzweigung]\r\nhaupt=1:a,\r\n[Folgeaktion Mail]\r\n12345=weg\r\n" + kStart,
     {"[Folgeaktion Mail] 12345: Der Knoten <weg> ist nicht vorhanden."}},
    {"unknown_key_in_start",
     "[Verzweigung]\r\nhaupt=1:a,\r\n" + kStart + "Haupt=x\r\n",
     {"[Start] Haupt: Unbekannter Schlüssel."}},
    {"no_main_node",
     "[Verzweigung]\r\nhaupt=1:a,\r\n",
     {"[Start]: Es wurde noch kein Hauptknoten definiert."}},
    {"main_node_missing",
     "[Verzweigung]\r\npreise=1:a,\r\n" + kStart,
     {"[Start] Start: Der Hauptknoten <haupt> ist nicht vorhanden."}},
    {"binary_junk",
     std::string("\0\xff\xfe[\x01]\r\n\x80=\x81\r\n", 13) + "[Verzweigung]\r\nhaupt=1:a,\r\n" +
         kStart,
     {"[]: Unverständliche Zeile \"" + std::string(1, '\0') + "ÿþ[\x01]\".",
      "[] €: Eintrag vor dem ersten Abschnitt."}},
};

class MalformedMenu : public testing::TestWithParam<MalformedCase> {
protected:
    TemporaryDirectory directory_;
};

TEST_P(MalformedMenu, IsReportedWhereTheProblemStands) {
    directory_.write("info.mnu", GetParam().text);
    const menus::MenuFile menu(directory_.file("info.mnu"));
    std::vector<std::string> described;
    for (const menus::MenuProblem& problem : menu.problems()) {
        described.push_back(problem.describe());
    }
    EXPECT_EQ(described, GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(Menus, MalformedMenu, testing::ValuesIn(kMalformed),
                         testing_support::caseName<MalformedCase>);

TEST(MenuFile, MissingFileIsReported) {
    TemporaryDirectory directory;
    const menus::MenuFile menu(directory.file("fehlt.mnu"));
    ASSERT_EQ(menu.problems().size(), 1u);
    EXPECT_EQ(menu.problems().front().describe(), "[]: Die Datei kann nicht gelesen werden.");
    EXPECT_EQ(menu.startNode(), "");
    EXPECT_EQ(menu.entries("haupt"), std::nullopt);
}

}  // namespace
