// Notification mails against a real SMTP server on 127.0.0.1 (aiosmtpd, started here):
// the mail is parsed with Python's mail parser and its WAV attachment compared with the
// message; a server that is down keeps the mail for a later try, one that refuses it ends
// the job after the configured attempts with its reply in mail.log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "names/job_file.h"
#include "names/mail_notification_jobs.h"
#include "names/smtp_mail.h"
#include "pcmconv/pcm_to_wav.h"
#include "platform/text_file.h"
#include "tests/names/names_fixture.h"
#include "tests/support/case_name.h"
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
        sendDueMail();
    }

    void sendDueMail() {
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

TEST_F(MailNotificationTest, RefusedMailIsLoggedWithTheReplyAndEndsAfterTheAttempts) {
    ASSERT_TRUE(settingsFile().writeString("Mail", "Versuche", "2"));
    ASSERT_TRUE(smtp_.start("550-5.1.1 Mailbox unavailable\r\n550 5.1.1 User unknown"));
    queueAndSend();
    const std::vector<std::string> kept = names::JobFile(directory.file("vmail.job")).lines();
    ASSERT_EQ(kept.size(), 1u) << "refused once: tried again";
    EXPECT_TRUE(kept[0].starts_with("2,05.01.2026 12:10,otto@example.org,")) << kept[0];
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(logLines()[0].ends_with(",550 5.1.1 Mailbox unavailable 5.1.1 User unknown"))
        << logLines()[0];

    clock.advance(std::chrono::minutes(10));
    sendDueMail();
    EXPECT_TRUE(names::JobFile(directory.file("vmail.job")).lines().empty()) << "given up";
    ASSERT_EQ(logLines().size(), 2u);
    EXPECT_TRUE(logLines()[1].ends_with(",550 5.1.1 Mailbox unavailable 5.1.1 User unknown; Ende"))
        << logLines()[1];
    clock.advance(std::chrono::minutes(10));
    EXPECT_FALSE(names::doMailJob(directory.path()));
}

TEST_F(MailNotificationTest, TemporaryRefusalIsLoggedWithTheReplyAndKept) {
    ASSERT_TRUE(settingsFile().writeString("Mail", "Versuche", "1"));
    ASSERT_TRUE(smtp_.start("451 4.3.0 Try again later"));
    queueAndSend();
    EXPECT_EQ(names::JobFile(directory.file("vmail.job")).lines().size(), 1u);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(logLines()[0].ends_with(",451 4.3.0 Try again later")) << logLines()[0];
}

struct CallerCase {
    const char* name;
    const char* callerText;
    const char* subject;
    const char* callerLine;  // the body's line about the caller, empty for none
};

const CallerCase kCallers[] = {
    {"name_and_number", "Meier \"0301234567\"", "Neue Nachricht für Otto von Meier \"0301234567\"",
     "Anrufer: Meier \"0301234567\"\r\n"},
    {"number_without_name", " \"0301234567\"", "Neue Nachricht für Otto von \"0301234567\"",
     "Anrufer: \"0301234567\"\r\n"},
    {"no_number", "??", "Neue Nachricht für Otto von ??", "Anrufer: ??\r\n"},
    {"forwarded_message", "", "Neue Nachricht für Otto", ""},
};

class MailCallerTest : public testing::TestWithParam<CallerCase> {};

TEST_P(MailCallerTest, SubjectAndBodyNameTheCallerWithSingleBlanks) {
    EXPECT_EQ(names::mailNotificationSubject("Otto", GetParam().callerText), GetParam().subject);
    EXPECT_EQ(names::mailNotificationBody("Otto", GetParam().callerText, "05.01.2026 12:00", 65),
              std::string("Neue Nachricht für Otto\r\n\r\n") + GetParam().callerLine +
                  "Datum: 05.01.2026 12:00\r\nLänge: 1:05 Minuten\r\n\r\n"
                  "Die Nachricht liegt als WAV-Datei bei.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Mail, MailCallerTest, testing::ValuesIn(kCallers),
                         testing_support::caseName<CallerCase>);

struct ReplyCase {
    const char* name;
    std::vector<std::string> lines;
    long code;
    std::string text;
};

const ReplyCase kReplies[] = {
    {"multi_line_reply_after_others",
     {"220 mx ESMTP\r\n", "250 OK\r\n", "550-first\r\n", "550 second\r\n", "221 Bye\r\n"},
     550,
     "550 first second"},
    {"last_reply_of_the_code", {"550 early\r\n", "250 OK\r\n", "550 late\r\n"}, 550, "550 late"},
    {"continuation_cut_by_another_reply",
     {"550-lost\r\n", "250 OK\r\n", "550 kept\r\n"},
     550,
     "550 kept"},
    {"code_alone", {"554\r\n"}, 554, "554"},
    {"no_reply_with_the_code", {"250 OK\r\n", "5500 not it\r\n", "550x\r\n"}, 550, ""},
    {"control_and_foreign_bytes",
     {"550 a\x01"
      "b\x1b[2Jc\xc3\xa4\x7f\r\n"},
     550,
     "550 a?b?[2Jc???"},
    {"endless_reply",
     {"550 " + std::string(500, 'x') + "\r\n"},
     550,
     "550 " + std::string(196, 'x')},
};

class SmtpReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(SmtpReplyTest, IsOneShortPrintableLine) {
    EXPECT_EQ(names::smtpReplyText(GetParam().lines, GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Mail, SmtpReplyTest, testing::ValuesIn(kReplies),
                         testing_support::caseName<ReplyCase>);

}  // namespace
