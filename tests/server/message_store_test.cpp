// The message store: recordings, counters, mailbox routing and the nightly clean-up.
#include "server/messages/message_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "names/file_helpers.h"
#include "names/names_context.h"
#include "names/telbook_record.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/logger.h"
#include "tests/server/recording_notices.h"
#include "tests/support/temporary_directory.h"

namespace {

using std::chrono::hours;
using std::chrono::minutes;

// Builds a phone book entry named after its number. An empty pin makes a user without a PIN, and
// the Voice-IDs job deletes the name recording of such a user, as id00042.pcm shows further down.
names::TelbookRecord user(const std::string& number, const std::string& pin) {
    names::TelbookRecord record;
    record.name = "User " + number;
    record.userNumber = number;
    record.pin = pin;
    return record;
}

// Each test gets a fresh temporary directory that serves as all three names directories and holds
// the profile file. Members initialise in declaration order, so notices_ exists before diskFull_
// and store_ are built from it. The store is given the profile file itself, and tests that rewrite
// telvanta.ini after construction still change its behaviour.
class MessageStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // The phone book holds two users: 12345 with a PIN and 00042 without one. The orphan and
        // Voice-IDs tests depend on exactly these two. createDirectories comes last, so the
        // store's folders exist before any test body runs.
        names::initializeNames(directory_.path(), directory_.path(), directory_.path(),
                               directory_.file("telvanta.ini"));
        directory_.write("telbook.dat", names::encodeTelbookRecord(user("12345", "4711")) +
                                            names::encodeTelbookRecord(user("00042", "")));
        store_.createDirectories();
    }

    // A message file in MAIL/ with a modification time some days ago.
    std::string message(const std::string& name, int daysAgo = 0, bool unheard = true) {
        directory_.write("MAIL/" + name, "PCMa?????" + std::string(100, 'x'));
        const std::string path = directory_.file("MAIL/" + name);
        // The first entry leaves the access time alone. The second sets the modification time to
        // daysAgo days plus one minute back. With daysAgo 61, the file is a little more than 61
        // days old, which keeps the age checks of the nightly job off their exact day boundaries.
        const std::timespec times[2] = {{0, UTIME_OMIT},
                                        {std::time(nullptr) - daysAgo * 86400L - 60, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
        // The store reads the archive attribute as "unheard". A new recording gets it, and only
        // files that carry it count in hasUnheardMessage.
        if (unheard) {
            EXPECT_TRUE(platform::setArchiveAttribute(path));
        }
        return path;
    }

    bool exists(const std::string& name) const {
        // Checks the exact name on disk with no case folding, so tests must ask for the case they
        // wrote.
        return access(directory_.file("MAIL/" + name).c_str(), F_OK) == 0;
    }

    // Today (or a later day) at hour:30; the message files' ages count from the real clock.
    static platform::LocalTime now(int hour, int daysLater = 0) {
        // The date comes from the real clock because the files' ages do too. Setting the hour to
        // noon before mktime keeps a daylight-saving shift from moving the normalised date. The
        // second localtime_r reads back the date after a day overflow: the 31st plus one day
        // becomes the 1st of the next month.
        std::time_t seconds = std::time(nullptr);
        std::tm local{};
        localtime_r(&seconds, &local);
        local.tm_mday += daysLater;
        local.tm_hour = 12;
        std::time_t later = std::mktime(&local);
        localtime_r(&later, &local);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, hour, 30, 0, 0};
    }

    testing_support::TemporaryDirectory directory_;
    testing_support::RecordingNotices notices_;
    // The disk-full notice reports through the same recorder as the store, so its texts land in
    // notices_ too.
    server::DiskFullNotice diskFull_{notices_};
    server::MessageStore store_{directory_.path(),
                                platform::ProfileFile(directory_.file("telvanta.ini")), notices_,
                                diskFull_};
};

TEST_F(MessageStoreTest, RecordingHasHeaderAndIsUnheard) {
    const std::string path = store_.mailDirectory() + "rec00001.pcm";
    {
        server::OpenFile file = store_.createRecording(path, "12345");
        ASSERT_NE(file, nullptr);
    }
    EXPECT_EQ(directory_.read("MAIL/rec00001.pcm"), "PCMa12345");
    EXPECT_TRUE(platform::hasArchiveAttribute(path));
    {
        server::OpenFile unknown =
            store_.createRecording(store_.mailDirectory() + "rec00002.pcm", "");
    }
    EXPECT_EQ(directory_.read("MAIL/rec00002.pcm"), "PCMa?????");
    // A path in a directory that does not exist yields no file, not an exception.
    EXPECT_EQ(store_.createRecording(directory_.file("absent/x.pcm"), ""), nullptr);
}

// A header that cannot be written (here: a file size limit of four bytes) leaves no file
// behind, neither under the message's name nor under a temporary one. (The full disk and
// its notice: TvServOnSmallDisk in the end-to-end tests.)
TEST_F(MessageStoreTest, RecordingWithoutRoomForItsHeaderLeavesNoFile) {
    // Gives the mail directory one known entry, so the listing at the end can show that nothing
    // else was added.
    directory_.write("MAIL/.keep", "");
    const std::string path = store_.mailDirectory() + "rec00001.pcm";
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past RLIMIT_FSIZE normally kills the process with SIGXFSZ. While the signal is
    // ignored, the write fails with EFBIG instead.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Four bytes cannot hold the nine-byte header "PCMa12345", so writing it must fail.
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool created = store_.createRecording(path, "12345") != nullptr;
    // The limit and the handler are restored before any check. A failing EXPECT therefore cannot
    // leave the rest of the test run with a four-byte file limit.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(created);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(store_.mailDirectory())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{".keep"}) << "no message without its header";
}

TEST_F(MessageStoreTest, CountsAndUnheardMessages) {
    // countAnsweringMachineMessages counts rec files in either case, heard or not: 2 here. The
    // user mailbox file 12345100.pcm does not count toward it, but it does make user 12345
    // unheard, while 00042 has nothing.
    EXPECT_EQ(store_.countAnsweringMachineMessages(), 0);
    EXPECT_FALSE(store_.hasUnheardAnsweringMachineMessage());
    message("rec00001.pcm", 0, false);
    message("REC00002.PCM", 0, false);
    message("12345100.pcm", 0, true);
    EXPECT_EQ(store_.countAnsweringMachineMessages(), 2);
    EXPECT_FALSE(store_.hasUnheardAnsweringMachineMessage());
    EXPECT_TRUE(store_.hasUnheardMessage("12345"));
    EXPECT_FALSE(store_.hasUnheardMessage("00042"));
    message("rec00003.pcm", 0, true);
    EXPECT_TRUE(store_.hasUnheardAnsweringMachineMessage());
}

TEST_F(MessageStoreTest, ListsTheMessagesOfAPrefixWithTheirLocalTimes) {
    // rec00003.pcm is made a directory to check that listings skip it. Names come back in their
    // case on disk, and the modified fields hold the file's local time, matched here against the
    // same one-day-and-a-minute age that message() set.
    message("rec00002.pcm", 1);
    message("REC00001.PCM", 0);
    message("12345100.pcm");
    ASSERT_TRUE(platform::createDirectories(directory_.file("MAIL/rec00003.pcm")));
    const auto listed = store_.listMessages(server::MessageFolder::Mail, "rec");
    ASSERT_EQ(listed.size(), 2u) << "a directory is no message";
    EXPECT_EQ(listed[0].name, "REC00001.PCM");
    EXPECT_EQ(listed[1].name, "rec00002.pcm");
    const std::time_t yesterday = std::time(nullptr) - 86400L - 60;
    std::tm local{};
    localtime_r(&yesterday, &local);
    EXPECT_EQ(listed[1].modified.day, local.tm_mday);
    EXPECT_EQ(listed[1].modified.hour, local.tm_hour);
    EXPECT_EQ(listed[1].modified.minute, local.tm_min);

    // The Boards folder is bretter/ and BoardInbox is brett_in/. Each listing sees only its own
    // folder's files, and a prefix that matches nothing gives an empty list.
    directory_.write("bretter/12a.pcm", "PCMa12345");
    directory_.write("brett_in/12b.pcm", "PCMa12345");
    const auto board = store_.listMessages(server::MessageFolder::Boards, "12");
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].name, "12a.pcm");
    EXPECT_EQ(store_.listMessages(server::MessageFolder::BoardInbox, "12").size(), 1u);
    EXPECT_TRUE(store_.listMessages(server::MessageFolder::Mail, "999").empty());
}

// The sender becomes part of file names: only a header of this system names one.
TEST_F(MessageStoreTest, SenderComesFromAHeaderOfDigits) {
    directory_.write("MAIL/rec1.pcm", "PCMa12345" + std::string(10, 'x'));
    directory_.write("MAIL/rec2.pcm", "PCMa?????" + std::string(10, 'x'));
    directory_.write("MAIL/rec3.pcm", "RIFF12345" + std::string(10, 'x'));
    directory_.write("MAIL/rec4.pcm", "PCMa../..");
    directory_.write("bretter/12a.pcm", "PCMa00042");
    EXPECT_EQ(store_.messageSender(server::MessageFolder::Mail, "rec1.pcm"), "12345");
    EXPECT_EQ(store_.messageSender(server::MessageFolder::Mail, "rec2.pcm"), "");
    EXPECT_EQ(store_.messageSender(server::MessageFolder::Mail, "rec3.pcm"), "");
    EXPECT_EQ(store_.messageSender(server::MessageFolder::Mail, "rec4.pcm"), "");
    EXPECT_EQ(store_.messageSender(server::MessageFolder::Mail, "rec5.pcm"), "");
    EXPECT_EQ(store_.messageSender(server::MessageFolder::Boards, "12a.pcm"), "00042");
}

TEST_F(MessageStoreTest, DeletesAMessageOfItsFolder) {
    // deleteMessage finds REC00001.PCM under the lower-case name. A second delete finds nothing
    // and returns false, and a file in brett_in/ is not found under Boards.
    message("REC00001.PCM");
    directory_.write("brett_in/12a.pcm", "PCMa12345");
    EXPECT_TRUE(store_.deleteMessage(server::MessageFolder::Mail, "rec00001.pcm"));
    EXPECT_FALSE(exists("REC00001.PCM"));
    EXPECT_FALSE(store_.deleteMessage(server::MessageFolder::Mail, "rec00001.pcm"));
    EXPECT_FALSE(store_.deleteMessage(server::MessageFolder::Boards, "12a.pcm"));
    EXPECT_TRUE(store_.deleteMessage(server::MessageFolder::BoardInbox, "12a.pcm"));
}

TEST_F(MessageStoreTest, AnsweringMachineMessageGoesToTheOwnNumbersMailbox) {
    // Without MSNVoiceMail, the message gets the first free rec number. With MSNVoiceMail=1, the
    // called number 0301212345 ends in the user number 12345 and goes to that user's mailbox as
    // 12345100.pcm. A number ending in 99999 matches no user and falls back to rec.
    const auto recPath = store_.newAnsweringMachineMessagePath(0, "0301212345");
    ASSERT_TRUE(recPath.has_value());
    EXPECT_EQ(*recPath, store_.mailDirectory() + "rec00001.pcm");

    directory_.write("telvanta.ini", "[Common]\r\nMSNVoiceMail=1\r\n");
    const auto mailbox = store_.newAnsweringMachineMessagePath(0, "0301212345");
    ASSERT_TRUE(mailbox.has_value());
    EXPECT_EQ(*mailbox, store_.mailDirectory() + "12345100.pcm");
    const auto noSuchUser = store_.newAnsweringMachineMessagePath(0, "0301299999");
    ASSERT_TRUE(noSuchUser.has_value());
    EXPECT_EQ(names::fileName(*noSuchUser).substr(0, 3), "rec");
}

// At every number length callers type, a user's message is named by the long user number:
// the user finds it, it counts as unheard, and the nightly job does not take it for an
// orphan.
class MessageOfAShortUserNumber : public MessageStoreTest,
                                  public testing::WithParamInterface<int> {};

TEST_P(MessageOfAShortUserNumber, IsNamedByTheLongNumber) {
    // The user is 00002. For every length from 1 to 5, both the typed number and a called number
    // ending in it must lead to the same five-digit mailbox name.
    directory_.write("telbook.dat", names::encodeTelbookRecord(user("00002", "4711")));
    directory_.write("telvanta.ini", "[Common]\r\nMSNVoiceMail=1\r\nVoiceMailNumberLength=" +
                                         std::to_string(GetParam()) + "\r\n");
    const auto typed = store_.newUserMessagePath(0, "00002");
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(names::fileName(*typed), "00002100.pcm");
    const auto ownNumber = store_.newAnsweringMachineMessagePath(0, "0301200002");
    ASSERT_TRUE(ownNumber.has_value());
    EXPECT_EQ(names::fileName(*ownNumber), "00002100.pcm");

    { server::OpenFile file = store_.createRecording(*typed, ""); }
    EXPECT_TRUE(store_.hasUnheardMessage("00002"));
    // At hour 10 with 12 minutes of uptime the VoiceMails job runs, and it must not treat this
    // mailbox as an orphan.
    ASSERT_TRUE(store_.dailyCleanUp(now(10), minutes(12)));
    EXPECT_TRUE(exists("00002100.pcm")) << "the message of an existing user stays";
}

// Range(1, 6) gives lengths 1 to 5, and the cases are named length_1 to length_5.
INSTANTIATE_TEST_SUITE_P(Lengths, MessageOfAShortUserNumber, testing::Range(1, 6),
                         [](const testing::TestParamInfo<int>& row) {
                             return "length_" + std::to_string(row.param);
                         });

TEST_F(MessageStoreTest, VoiceMailsJobDeletesOldAndOrphanedMessages) {
    // The 61-day rec file goes and the 59-day one stays, so the default keep period lies between
    // them. A mailbox message of 70 days goes, and a one-day message of the removed user 99999
    // goes as an orphan. A 400-day name recording is not touched by this job.
    message("rec00001.pcm", 61);
    message("rec00002.pcm", 59);
    message("12345100.pcm", 70);
    message("12345101.pcm", 1);
    message("99999100.pcm", 1);  // the user was removed
    message("id12345.pcm", 400);
    ASSERT_TRUE(store_.dailyCleanUp(now(10), minutes(12)));
    EXPECT_EQ(notices_.statusTexts, std::vector<std::string>{"VoiceMails aufräumen..."});
    EXPECT_FALSE(exists("rec00001.pcm"));
    EXPECT_TRUE(exists("rec00002.pcm"));
    EXPECT_FALSE(exists("12345100.pcm"));
    EXPECT_TRUE(exists("12345101.pcm"));
    EXPECT_FALSE(exists("99999100.pcm"));
    EXPECT_TRUE(exists("id12345.pcm")) << "name recordings stay";
}

// A phone book that cannot be read (here a directory in its place, which fails even for
// root) is not one without users: both jobs leave every file and say why.
TEST_F(MessageStoreTest, UnreadablePhoneBookLeavesMailboxesAndNamesAlone) {
    // Replacing the phone book with a directory makes reading it fail.
    std::filesystem::remove(directory_.file("telbook.dat"));
    ASSERT_TRUE(std::filesystem::create_directory(directory_.file("telbook.dat")));
    message("12345101.pcm", 1);
    message("99999100.pcm", 70);
    message("rec00001.pcm", 61);
    message("id12345.pcm");
    platform::MemoryLogSink log;
    const platform::ScopedLogSink scope(log);
    // The first call runs the VoiceMails job and the second runs the Voice-IDs job. Even
    // rec00001.pcm, 61 days old, stays, so the whole job is skipped, not only the orphan check.
    ASSERT_TRUE(store_.dailyCleanUp(now(10), minutes(13)));  // VoiceMails
    ASSERT_TRUE(store_.dailyCleanUp(now(10), minutes(13)));  // Voice-IDs
    EXPECT_EQ(
        notices_.statusTexts,
        (std::vector<std::string>{"VoiceMails aufräumen...",
                                  "Telefonbuch nicht lesbar, VoiceMails werden nicht aufgeräumt",
                                  "Voice-IDs aufräumen...",
                                  "Telefonbuch nicht lesbar, Voice-IDs werden nicht aufgeräumt"}));
    EXPECT_TRUE(log.contains("server", "Telefonbuch nicht lesbar, VoiceMails"));
    EXPECT_TRUE(log.contains("server", "Telefonbuch nicht lesbar, Voice-IDs"));
    for (const char* name : {"12345101.pcm", "99999100.pcm", "rec00001.pcm", "id12345.pcm"}) {
        EXPECT_TRUE(exists(name)) << name;
    }
    EXPECT_FALSE(store_.dailyCleanUp(now(10), minutes(14))) << "each job once a day";
}

TEST_F(MessageStoreTest, ShortKeepPeriodsCountAsFiveDays) {
    // The key is spelled VoiceMailAutoDEl. A keep period of 2 days is counted as 5: the 6-day file
    // goes and the 4-day file stays.
    directory_.write("telvanta.ini", "[Common]\r\nVoiceMailAutoDEl=2\r\n");
    message("rec00001.pcm", 6);
    message("rec00002.pcm", 4);
    ASSERT_TRUE(store_.dailyCleanUp(now(10), minutes(12)));
    EXPECT_FALSE(exists("rec00001.pcm"));
    EXPECT_TRUE(exists("rec00002.pcm"));
}

TEST_F(MessageStoreTest, VoiceIdsJobDeletesNamesOfUsersWithoutPin) {
    // id12345 belongs to a user with a PIN and stays. id00042 belongs to a user without a PIN, and
    // id77777 to no user, so both go.
    message("id12345.pcm");
    message("id00042.pcm");
    message("id77777.pcm");
    ASSERT_TRUE(store_.dailyCleanUp(now(10), minutes(13)));  // VoiceMails first
    ASSERT_TRUE(store_.dailyCleanUp(now(10), minutes(13)));  // then Voice-IDs
    EXPECT_EQ(notices_.statusTexts.back(), "Voice-IDs aufräumen...");
    EXPECT_TRUE(exists("id12345.pcm"));
    EXPECT_FALSE(exists("id00042.pcm"));
    EXPECT_FALSE(exists("id77777.pcm"));
    EXPECT_FALSE(store_.dailyCleanUp(now(10), minutes(14))) << "each job once a day";
}

TEST_F(MessageStoreTest, Schedule) {
    // With 11 minutes of uptime nothing runs, but 12 minutes are enough in the other tests.
    EXPECT_FALSE(store_.dailyCleanUp(now(10), minutes(11))) << "no catch-up before 11 minutes";
    // In hour 3 the VoiceMails job waits until the server has run 3 hours, while the
    // Voice-IDs job (hour 4) catches up at once.
    EXPECT_TRUE(store_.dailyCleanUp(now(3), minutes(30)));
    EXPECT_EQ(notices_.statusTexts.back(), "Voice-IDs aufräumen...");
    EXPECT_TRUE(store_.dailyCleanUp(now(3), hours(3)));
    EXPECT_EQ(notices_.statusTexts.back(), "VoiceMails aufräumen...");
    EXPECT_FALSE(store_.dailyCleanUp(now(3), hours(3) + minutes(1))) << "once on this day";
    // A new date at hour 3 with 27 hours of uptime runs a job again.
    EXPECT_TRUE(store_.dailyCleanUp(now(3, 1), hours(27))) << "the next night";
}

TEST_F(MessageStoreTest, AutoDelOtherThanZeroSwitchesBothJobsOff) {
    // Any AutoDel value other than 0 switches both jobs off, even after 30 hours at their own
    // hours.
    directory_.write("telvanta.ini", "[Common]\r\nAutoDel=1\r\n");
    message("rec00001.pcm", 100);
    EXPECT_FALSE(store_.dailyCleanUp(now(10), hours(30)));
    EXPECT_FALSE(store_.dailyCleanUp(now(3), hours(30)));
    EXPECT_TRUE(exists("rec00001.pcm"));
}

TEST_F(MessageStoreTest, NameRecordingsAreListedByName) {
    // Only id files are listed, in either case. The mailbox and rec files are left out, and
    // ID00042.PCM comes before id12345.pcm.
    message("id12345.pcm");
    message("ID00042.PCM");
    message("12345001.pcm");
    message("rec00001.pcm");
    EXPECT_EQ(store_.nameRecordings(), (std::vector<std::string>{"ID00042.PCM", "id12345.pcm"}));
}

TEST_F(MessageStoreTest, NameRecordingIsDeletedWhateverItsCase) {
    // The returned path is the one actually deleted, with its case on disk. Once the file is gone
    // the result is nullopt, and a number containing path characters is refused the same way.
    const std::string path = message("ID12345.PCM");
    EXPECT_EQ(store_.deleteNameRecording("12345"), path);
    EXPECT_FALSE(exists("ID12345.PCM"));
    EXPECT_EQ(store_.deleteNameRecording("12345"), std::nullopt) << "nothing left to delete";
    EXPECT_EQ(store_.deleteNameRecording("../x"), std::nullopt);
}

TEST_F(MessageStoreTest, RenewedNameKeepsItsVoiceCode) {
    const std::string path = message("id12345.pcm", 3);
    // The two-second field set to 4 comes back unchanged, and the renewed time is now plus 8
    // seconds (4 times two). Renewing therefore keeps the field in the seconds of the modification
    // time.
    ASSERT_TRUE(platform::setTwoSecondField(path, 4));
    const std::time_t now = 1767614400;  // a whole minute
    store_.renewNameRecordingTime("12345", now);
    const std::optional<platform::FileStatus> status = platform::fileStatus(path);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->modified.tv_sec, now + 8);
    EXPECT_EQ(platform::twoSecondField(path), 4);
}

}  // namespace

// Names and greetings recorded by telephone reuse the name of an existing file in another
// case, so that a new recording replaces it instead of standing beside it.
TEST_F(MessageStoreTest, NameAndGreetingPathsReuseExistingNames) {
    // Before any file exists, the name path is lower case and the greeting path has an upper-case
    // extension. Once files exist in another case, their names are returned.
    EXPECT_EQ(store_.nameRecordingPath("12345"), directory_.file("MAIL/id12345.pcm"));
    EXPECT_EQ(store_.callerGreetingPath("01234567"), directory_.file("HALLO/01234567.PCM"));
    directory_.write("MAIL/ID12345.PCM", "PCMa12345");
    directory_.write("HALLO/01234567.pcm", "PCMa?????");
    EXPECT_EQ(store_.nameRecordingPath("12345"), directory_.file("MAIL/ID12345.PCM"));
    EXPECT_EQ(store_.callerGreetingPath("01234567"), directory_.file("HALLO/01234567.pcm"));
}

TEST_F(MessageStoreTest, DeletedRecordingIsGone) {
    // deleteRecording finds the lower-case file under its upper-case name. Deleting a file that is
    // already gone still reports success.
    directory_.write("HALLO/01234567.pcm", "PCMa?????");
    EXPECT_TRUE(store_.deleteRecording(directory_.file("HALLO/01234567.PCM")));
    EXPECT_FALSE(platform::resolveExistingPath(directory_.file("HALLO/01234567.pcm")));
    EXPECT_TRUE(store_.deleteRecording(directory_.file("HALLO/01234567.PCM"))) << "gone already";
}

// The new start announcement takes the place and the name (in its existing case) of the
// old one; without a new one the old one stays.
TEST_F(MessageStoreTest, NewStartAnnouncementReplacesTheOldOne) {
    // The new recording is given the lower-case name start.pcm, yet it ends up in the existing
    // START.PCM and the temporary file is gone. A second replace without a temporary file fails
    // and leaves the new content in place.
    directory_.write("START.PCM", "PCMa?????old");
    directory_.write("RECTEMP.PCM", "PCMa?????new");
    ASSERT_TRUE(store_.replaceStartAnnouncement(directory_.file("RECTEMP.PCM"),
                                                directory_.file("start.pcm")));
    EXPECT_EQ(directory_.read("START.PCM"), "PCMa?????new");
    EXPECT_FALSE(platform::resolveExistingPath(directory_.file("RECTEMP.PCM")));
    EXPECT_FALSE(store_.replaceStartAnnouncement(directory_.file("RECTEMP.PCM"),
                                                 directory_.file("start.pcm")));
    EXPECT_EQ(directory_.read("START.PCM"), "PCMa?????new");
}
