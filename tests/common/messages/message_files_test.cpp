// Message files: listing, the sender, the unheard mark, renaming, deleting and forwarding
// keep what the server reads of a message (header, archive attribute, recording time).
#include "common/messages/message_files.h"

#include <gtest/gtest.h>

#include "common/messages/message_forward.h"
#include "names/file_helpers.h"
#include "names/job_file.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/text_file.h"
#include "tests/names/names_fixture.h"

namespace {

constexpr std::time_t kRecorded = 1767614405;  // 05.01.2026 12:00:05 UTC, an odd second

class MessageFiles : public names_testing::NamesTest {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        mail_ = directory.path() + "mail/";
    }

    // A message as the server leaves it: header, voice, unheard, dated.
    std::string message(const std::string& name, const std::string& sender = "00042") {
        directory.write("mail/" + name, "PCMa" + sender + std::string(800, '\x55'));
        const std::string path = mail_ + name;
        EXPECT_TRUE(platform::setArchiveAttribute(path));
        EXPECT_TRUE(platform::setModificationTime(path, kRecorded));
        return path;
    }

    std::string mail_;
};

TEST_F(MessageFiles, ListsTheMessagesOfAPrefixWithTheirFacts) {
    message("00012100.pcm");
    message("00012101.PCM", "?????");
    message("rec00000001.pcm");
    directory.write("mail/00012100.txt", "no message");
    const std::vector<messages::MessageFile> files = messages::listMessageFiles(mail_, "00012");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "00012100.pcm");
    EXPECT_EQ(files[1].name, "00012101.PCM");
    EXPECT_EQ(files[0].size, 809u);
    EXPECT_EQ(files[0].modified, kRecorded);
    EXPECT_TRUE(files[0].unheard);
    EXPECT_EQ(messages::listMessageFiles(mail_, "").size(), 3u);
}

TEST_F(MessageFiles, SenderComesFromTheHeader) {
    EXPECT_EQ(messages::messageSender(message("00012100.pcm")), "00042");
    EXPECT_EQ(messages::messageSender(message("00012101.pcm", "?????")), "");
    EXPECT_EQ(messages::messageSender(message("00012102.pcm", "../x")), "");
    EXPECT_EQ(messages::messageSender(mail_ + "missing.pcm"), "");
}

TEST_F(MessageFiles, HeardClearsOnlyTheUnheardMark) {
    const std::string path = message("00012100.pcm");
    ASSERT_TRUE(messages::markMessageHeard(mail_ + "00012100.PCM"));
    const messages::MessageFile file = *messages::messageFile(path);
    EXPECT_FALSE(file.unheard);
    EXPECT_FALSE(platform::hasArchiveAttribute(path)) << "as the server reads the mark";
    EXPECT_EQ(file.modified, kRecorded);
    EXPECT_EQ(messages::messageSender(path), "00042");
    EXPECT_FALSE(messages::markMessageHeard(mail_ + "missing.pcm"));
}

TEST_F(MessageFiles, RenameKeepsHeaderMarkAndTime) {
    const std::string path = message("rec00000001.pcm");
    directory.write("mail/Keep.pcm", "older file of the new name");
    ASSERT_TRUE(messages::renameMessageFile(path, mail_ + "keep.pcm"));
    EXPECT_FALSE(platform::resolveExistingPath(path));
    const std::optional<messages::MessageFile> renamed = messages::messageFile(mail_ + "keep.pcm");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, "Keep.pcm") << "the existing name is replaced, not doubled";
    EXPECT_EQ(platform::listMatching(mail_ + "keep.pcm").size(), 1u);
    EXPECT_TRUE(renamed->unheard);
    EXPECT_EQ(renamed->modified, kRecorded);
    EXPECT_EQ(messages::messageSender(renamed->path), "00042");
    EXPECT_FALSE(messages::renameMessageFile(mail_ + "missing.pcm", mail_ + "x.pcm"));
}

TEST_F(MessageFiles, DeleteRemovesTheMessage) {
    const std::string path = message("rec00000001.pcm");
    EXPECT_TRUE(messages::deleteMessageFile(mail_ + "REC00000001.pcm"));
    EXPECT_FALSE(platform::resolveExistingPath(path));
    EXPECT_FALSE(messages::deleteMessageFile(path));
}

TEST_F(MessageFiles, ForwardedCopyKeepsSenderAndRecordingTimeAndIsUnheard) {
    const std::string path = message("00012100.pcm");
    ASSERT_TRUE(messages::markMessageHeard(path));
    const std::optional<std::string> copy = messages::forwardMessage(mail_, path, "7");
    ASSERT_TRUE(copy);
    EXPECT_EQ(names::fileName(*copy), "00007100.pcm") << "user 7 as five digits, channel 1";
    EXPECT_EQ(platform::readFileBytes(*copy), platform::readFileBytes(path));
    const messages::MessageFile file = *messages::messageFile(*copy);
    EXPECT_TRUE(file.unheard) << "new for the user it was forwarded to";
    EXPECT_EQ(file.modified, kRecorded - 5) << "recording time with the two-second field cleared";
    EXPECT_FALSE(messages::messageFile(path)->unheard) << "the original stays as it was";

    const std::optional<std::string> second = messages::forwardMessage(mail_, path, "00007");
    ASSERT_TRUE(second);
    EXPECT_EQ(names::fileName(*second), "00007101.pcm") << "a second copy takes the next name";
}

TEST_F(MessageFiles, AnsweringMachineMessageCanBeForwarded) {
    const std::optional<std::string> copy =
        messages::forwardMessage(mail_, message("rec00000001.pcm"), "00007");
    ASSERT_TRUE(copy);
    EXPECT_EQ(names::fileName(*copy), "00007100.pcm");
}

TEST_F(MessageFiles, ForwardRefusesBadTargets) {
    const std::string path = message("00012100.pcm");
    EXPECT_FALSE(messages::forwardMessage(mail_, path, "../x"));
    EXPECT_FALSE(messages::forwardMessage(mail_, path, ""));
    EXPECT_FALSE(messages::forwardMessage(mail_, mail_ + "missing.pcm", "00007"));
}

TEST_F(MessageFiles, NotificationFollowsTheUsersKind) {
    names::TelbookRecord sms = user("Anna", "00007", "1234");
    sms.notificationKind = names::NotificationKind::Sms;
    sms.notificationNumber = "0171555";
    names::TelbookRecord call = user("Bernd", "00008", "1234");
    call.notificationKind = names::NotificationKind::Call;
    call.notificationNumber = "0301234";
    names::TelbookRecord quiet = call;
    quiet.userNumber = "00009";
    quiet.notificationsOff = true;
    writeRecords({sms, call, quiet});

    EXPECT_TRUE(
        messages::notifyForwardedMessage("00007", mail_ + "00007100.pcm", directory.path()));
    EXPECT_TRUE(
        messages::notifyForwardedMessage("00008", mail_ + "00008100.pcm", directory.path()));
    EXPECT_FALSE(
        messages::notifyForwardedMessage("00009", mail_ + "00009100.pcm", directory.path()));
    EXPECT_FALSE(
        messages::notifyForwardedMessage("00010", mail_ + "00010100.pcm", directory.path()));

    const std::vector<std::string> smsJobs = names::JobFile(directory.file("sms.job")).lines();
    ASSERT_EQ(smsJobs.size(), 1u);
    EXPECT_NE(smsJobs[0].find(",0171555,00007,Anna (VM-Nr.00007)"), std::string::npos)
        << smsJobs[0];
    const std::vector<std::string> callJobs = names::JobFile(directory.file("call.job")).lines();
    ASSERT_EQ(callJobs.size(), 1u);
    EXPECT_NE(callJobs[0].find(",0301234,MAIL\\00008*.pcm"), std::string::npos) << callJobs[0];
}

}  // namespace
