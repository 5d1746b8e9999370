// Notification mails against a real SMTP server on 127.0.0.1 (aiosmtpd, started here):
// the mail is parsed with Python's mail parser and its WAV attachment compared with the
// message; a server that is down keeps the mail for a later try.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "names/job_file.h"
#include "names/mail_notification_jobs.h"
#include "pcmconv/pcm_to_wav.h"
#include "platform/text_file.h"
#include "tests/names/names_fixture.h"
#include "tests/support/smtp_test_server.h"

namespace {

class MailNotificationTest : public names_testing::NamesTest {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        names::TelbookRecord otto = user("Otto", "00007", "1");
        otto.notificationKind = names::NotificationKind::Mail;
        writeRecords({otto});
        directory.write("mailadr.ini", "[Adressen]\r\n00007=otto@example.org\r\n");
        // Two seconds of message after the header.
        directory.write("mail/00007001.pcm", "PCMa00007" + std::string(16000, '\x5a'));
        ASSERT_TRUE(settingsFile().writeString("Mail", "Server", "127.0.0.1"));
        ASSERT_TRUE(settingsFile().writeString("Mail", "Port", std::to_string(smtp_.port())));
        ASSERT_TRUE(settingsFile().writeString("Mail", "Absender", "telvanta@example.org"));
    }

    void startServer() { ASSERT_TRUE(smtp_.start()) << "aiosmtpd did not start"; }

    void queueAndSend() {
        ASSERT_TRUE(names::createMailNotificationJob("00007", directory.file("mail/00007001.pcm"),
                                                     "Meier \"0301234567\"", directory.path()));
        ASSERT_TRUE(names::doMailJob(directory.path()));
        names::waitForMailNotificationJob();
    }

    std::string parsed() const { return smtp_.parsed(directory.file("received.wav")); }

    std::vector<std::string> logLines() const {
        // The text outlives the loop: the lines are views into it.
        const std::string text = platform::readFileBytes(directory.file("mail.log")).value_or("");
        std::vector<std::string> lines;
        for (const std::string_view line : platform::splitLines(text)) {
            lines.emplace_back(line);
        }
        return lines;
    }

    testing_support::SmtpTestServer smtp_{directory.path()};
};

TEST_F(MailNotificationTest, UserGetsOneMailWithTheMessageAsWav) {
    startServer();
    queueAndSend();
    EXPECT_EQ(parsed(),
              "1\nNeue Nachricht für Otto von Meier \"0301234567\"\n<otto@example.org>\n"
              "nachricht.wav audio/wav\n");
    const std::string expected = directory.file("expected.wav");
    ASSERT_EQ(pcmconv::convertPcmToWav(expected, directory.file("mail/00007001.pcm")),
              pcmconv::PcmToWavResult::Converted);
    const std::string wav = platform::readFileBytes(directory.file("received.wav")).value_or("");
    EXPECT_EQ(wav.size(), 44u + 16000u) << "the whole message";
    EXPECT_TRUE(wav == platform::readFileBytes(expected).value_or("-")) << "the message as WAV";
    EXPECT_TRUE(names::JobFile(directory.file("vmail.job")).lines().empty()) << "sent: removed";
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(
        logLines()[0].find(",Neue Nachricht für Otto von Meier \"0301234567\",otto@example.org,"),
        std::string::npos)
        << logLines()[0];
    EXPECT_TRUE(logLines()[0].ends_with(",OK")) << logLines()[0];
}

TEST_F(MailNotificationTest, ServerDownKeepsTheMailAndATryLaterSendsIt) {
    queueAndSend();
    const std::vector<std::string> kept = names::JobFile(directory.file("vmail.job")).lines();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].starts_with("2,05.01.2026 12:10,otto@example.org,00007,")) << kept[0];
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find(",Fehler: "), std::string::npos) << logLines()[0];

    startServer();
    EXPECT_FALSE(names::doMailJob(directory.path())) << "not before the retry delay";
    clock.advance(std::chrono::minutes(10));
    ASSERT_TRUE(names::doMailJob(directory.path()));
    names::waitForMailNotificationJob();
    EXPECT_TRUE(parsed().starts_with("1\n")) << "sent once";
    EXPECT_TRUE(names::JobFile(directory.file("vmail.job")).lines().empty());
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(MailNotificationTest, PasswordFileReadableByOthersIsNotUsed) {
    ASSERT_TRUE(settingsFile().writeString("Mail", "Benutzer", "tv"));
    directory.write("mail.pwd", "geheim-123\n");
    chmod(directory.file("mail.pwd").c_str(), 0644);
    startServer();
    queueAndSend();
    EXPECT_TRUE(parsed().starts_with("0\n")) << "nothing sent";
    EXPECT_EQ(names::JobFile(directory.file("vmail.job")).lines().size(), 1u) << "kept";
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(logLines()[0].ends_with("Passwortdatei ist für andere lesbar")) << logLines()[0];
    EXPECT_EQ(logLines()[0].find("geheim"), std::string::npos);
}

}  // namespace
