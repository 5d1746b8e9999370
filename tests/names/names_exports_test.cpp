// The C exports as the programs call them: users, phone book, buffers and text streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "names/names_library.h"
#include "tests/names/names_fixture.h"
#include "tests/support/case_name.h"

namespace {

class NamesExportsTest : public names_testing::NamesTest {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        names::TelbookRecord anna = user("Anna Adler", "00042", "12345678", "0301234567");
        anna.notificationNumber = "0171 555";
        anna.notificationKind = names::NotificationKind::Sms;
        writeRecords({entry("Bert", "089 1234"), anna});
    }
};

TEST_F(NamesExportsTest, UserByNumberFillsTheRecordAndAcceptsShortNumbers) {
    NamesUser found{};
    ASSERT_EQ(GetUserbyUsernumber(&found, "42"), 1);
    EXPECT_STREQ(found.name, "Anna Adler");
    EXPECT_STREQ(found.userNumber, "00042");
    EXPECT_STREQ(found.pin, "12345678");
    EXPECT_STREQ(found.notificationNumber, "0171555");
    EXPECT_EQ(found.notificationKind, 1);
    EXPECT_EQ(found.notificationsOff, 0);
    EXPECT_EQ(GetUserbyUsernumber(nullptr, "00042"), 1);
    EXPECT_EQ(GetUserbyUsernumber(nullptr, "00043"), 0);
    EXPECT_EQ(GetUserbyUsernumber(nullptr, "4a"), 0);
    EXPECT_EQ(GetUserbyUsernumber(nullptr, nullptr), 0);
}

TEST_F(NamesExportsTest, UserByTelefonFindsOnlyVoiceMailUsers) {
    NamesUser found{};
    ASSERT_EQ(GetUserbyTelefon(&found, "030/1234567"), 1);
    EXPECT_STREQ(found.userNumber, "00042");
    EXPECT_EQ(GetUserbyTelefon(&found, "0891234"), 0);  // Bert has no mailbox
}

TEST_F(NamesExportsTest, ChangesReachTheFileAndOnlyTheirUser) {
    ASSERT_EQ(ChangeUserFlag("00042", 1, 1), 1);
    ASSERT_EQ(ChangeUserBenachrichtigungsnummer("00042", "0172-999"), 1);
    EXPECT_EQ(ChangeUserFlag("00042", 2, 1), 0);
    EXPECT_EQ(ChangeUserFlag("00099", 1, 1), 0);
    EXPECT_EQ(ChangeUserBenachrichtigungsnummer("00042", "abc"), 0);
    NamesUser found{};
    ASSERT_EQ(GetUserbyUsernumber(&found, "00042"), 1);
    EXPECT_EQ(found.notificationsOff, 1);
    EXPECT_STREQ(found.notificationNumber, "0172999");
    EXPECT_EQ(names::decodeTelbookRecord(directory.read("telbook.dat").substr(0, 128)).name,
              "Bert");
}

TEST_F(NamesExportsTest, VoiceMailLengthComesFromTheSettingsAndStaysInRange) {
    EXPECT_EQ(GetAktVMLength(), 5);
    ASSERT_TRUE(settingsFile().writeString("Common", "VoiceMailNumberLength", "3"));
    EXPECT_EQ(GetAktVMLength(), 3);
    ASSERT_TRUE(settingsFile().writeString("Common", "VoiceMailNumberLength", "9"));
    EXPECT_EQ(GetAktVMLength(), 5);
    char number[6];
    ASSERT_EQ(GetLongUserNumber("123", number, sizeof number), 1);
    EXPECT_STREQ(number, "00123");
    EXPECT_EQ(GetLongUserNumber("123456", number, sizeof number), 0);
    EXPECT_EQ(GetLongUserNumber("123", number, 5), 0);  // no room for five digits and NUL
}

TEST_F(NamesExportsTest, ExistVMUserNeedsAUserNumber) {
    EXPECT_EQ(ExistVMUser(), 1);
    writeRecords({entry("Bert", "0891234")});
    EXPECT_EQ(ExistVMUser(), 0);
}

TEST_F(NamesExportsTest, SearchGivesNameAndTheReadyCallAction) {
    ASSERT_TRUE(platform::ProfileFile(directory.file("win.ini"))
                    .writeString("Telvanta", "AnrufAktion", "crm &NR \"&NA\" &MSN"));
    NRLIST* list = NRLISTRead();
    ASSERT_NE(list, nullptr);
    char name[31];
    char action[200];
    EXPECT_EQ(
        NRLISTSearch(list, "089/1234", "47 11", name, sizeof name, action, sizeof action, 1, 1), 2);
    EXPECT_STREQ(name, "Bert");
    EXPECT_STREQ(action, "\"crm\" \"0891234\" \"Bert\" \"4711\"");
    EXPECT_EQ(NRLISTSearch(list, "089/1234", "", name, sizeof name, action, 10, 1, 1), 2);
    EXPECT_STREQ(action, "") << "a cut action must not run";
    EXPECT_EQ(NRLISTSearch(list, "0999", "", name, sizeof name, nullptr, 0, 0, 1), 0);
    EXPECT_STREQ(name, "");
    NRLISTFree(list);
}

TEST_F(NamesExportsTest, CheckReportsAChangeOnce) {
    NRLIST* list = NRLISTRead();
    int changed = -1;
    EXPECT_EQ(NRLISTCheck(list, &changed), list);
    EXPECT_EQ(changed, 0);
    ASSERT_EQ(ChangeUserFlag("00042", 1, 1), 1);
    EXPECT_EQ(NRLISTCheck(list, &changed), list);
    EXPECT_EQ(changed, 1);
    NRLISTCheck(list, &changed);
    EXPECT_EQ(changed, 0);
    NRLISTFree(list);
}

TEST_F(NamesExportsTest, PcmSenderReadsTheHeader) {
    directory.write("mail/00042100.pcm", std::string("PCMa00042") + std::string(100, '\x55'));
    directory.write("mail/rec00001.pcm", std::string("PCMa?????") + std::string(100, '\x55'));
    char sender[40];
    ASSERT_EQ(GetPCMAbsender(sender, sizeof sender, directory.file("mail/00042100.pcm").c_str(), 1),
              1);
    EXPECT_STREQ(sender, "Anna Adler (00042)");
    ASSERT_EQ(GetPCMAbsender(sender, sizeof sender, directory.file("MAIL/00042100.PCM").c_str(), 0),
              1);
    EXPECT_STREQ(sender, "00042");
    EXPECT_EQ(GetPCMAbsender(sender, sizeof sender, directory.file("mail/rec00001.pcm").c_str(), 1),
              0);
    EXPECT_EQ(GetPCMAbsender(sender, sizeof sender, directory.file("none.pcm").c_str(), 1), 0);
    EXPECT_STREQ(sender, "");
}

TEST_F(NamesExportsTest, TimeFunctionsUseTheLibraryClock) {
    clock.advance(std::chrono::minutes(6 * 24 * 60 + 95));  // Sunday 11.01.2026 13:35
    EXPECT_EQ(GetDay(), 7);
    char text[20];
    EXPECT_EQ(GetTime(text, sizeof text), 1335);
    EXPECT_STREQ(text, "13:35");
    EXPECT_STREQ(getdatestr(text, sizeof text), "11.01.2026 13:35:00");
}

TEST(NamesExportsPlainTest, NummernFilterWorksInPlace) {
    char number[] = "+49 (30) 123-45 x";
    EXPECT_EQ(NummernFilter(number), 10);
    EXPECT_STREQ(number, "+493012345");
}

TEST(NamesExportsPlainTest, MystrncpyAlwaysTerminatesAndKeepsCharactersWhole) {
    char target[5];
    EXPECT_STREQ(mystrncpy(target, "abcdef", sizeof target), "abcd");
    EXPECT_STREQ(mystrncpy(target, "abcÄ", sizeof target), "abc");
    EXPECT_STREQ(mystrncpy(target, "ab", sizeof target), "ab");
    EXPECT_STREQ(mystrncpy(target, nullptr, sizeof target), "");
}

TEST(NamesExportsPlainTest, FileNameParts) {
    EXPECT_STREQ(sName("/var/mail/00042100.pcm"), "00042100.pcm");
    EXPECT_STREQ(sName("plain.txt"), "plain.txt");
    char body[20];
    EXPECT_STREQ(sNameBody("/var/mail/00042100.pcm", body, sizeof body), "00042100");
    EXPECT_STREQ(sNameBody("/var/a.b/noext", body, sizeof body), "noext");
}

TEST(NamesExportsPlainTest, Ansi2IbmConvertsInPlace) {
    char text[] = "Anruf für Müller";
    Ansi2Ibm(text);
    EXPECT_STREQ(text, "Anruf f\x81r M\x81ller");
    // Text from older files is Windows-1252; the euro sign is missing from code page 850.
    char older[] =
        "Gr\xFC\xDF"
        "e, 5 \x80";
    Ansi2Ibm(older);
    EXPECT_STREQ(older,
                 "Gr\x81\xE1"
                 "e, 5 ?");
}

TEST(NamesExportsPlainTest, Convert2NumberSpellsOnTheKeypad) {
    char code[4];
    EXPECT_EQ(Convert2Number("Urlaub", 3, code, sizeof code), 875);
    EXPECT_STREQ(code, "875");
    EXPECT_EQ(Convert2Number("Büro", 3, nullptr, 0), 287);
    EXPECT_EQ(Convert2Number("A", 3, code, sizeof code), 200);
    EXPECT_EQ(Convert2Number("x", 0, code, sizeof code), 0);
}

class TextStreamTest : public names_testing::NamesTest {};

TEST_F(TextStreamTest, TextModeWritesCrLfAndAppendsToTheExistingNameInAnyCase) {
    directory.write("Telvanta.LOG", "first\r\n");
    FILE* file = myfopen(directory.file("telvanta.log").c_str(), "at");
    ASSERT_NE(file, nullptr);
    std::fputs("second\nthird\r\n", file);
    EXPECT_EQ(myfclose(file), 0);
    EXPECT_EQ(directory.read("Telvanta.LOG"), "first\r\nsecond\r\nthird\r\n");
}

TEST_F(TextStreamTest, TextModeReadsCrLfAsOneLineEnd) {
    directory.write("job.txt", "a,1\r\nb,2\nc\r");
    FILE* file = myfopen(directory.file("job.txt").c_str(), "rt");
    ASSERT_NE(file, nullptr);
    char line[20];
    std::string all;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        all += line;
    }
    myfclose(file);
    EXPECT_EQ(all, "a,1\nb,2\nc\r");
}

TEST_F(TextStreamTest, BinaryModeKeepsBytesAndMissingFileGivesNull) {
    FILE* file = myfopen(directory.file("raw.bin").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x\ny", file);
    myfclose(file);
    EXPECT_EQ(directory.read("raw.bin"), "x\ny");
    EXPECT_EQ(myfopen(directory.file("missing.txt").c_str(), "rt"), nullptr);
    EXPECT_EQ(myfopen(directory.file("raw.bin").c_str(), "q"), nullptr);
}

}  // namespace
