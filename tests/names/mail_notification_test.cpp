// Notification mails against a real SMTP server on 127.0.0.1 (aiosmtpd, started here):
// the mail is parsed with Python's mail parser and its WAV attachment compared with the
// message; a server that is down keeps the mail for a later try.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "names/job_file.h"
#include "names/mail_notification_jobs.h"
#include "pcmconv/pcm_to_wav.h"
#include "platform/text_file.h"
#include "tests/names/names_fixture.h"

namespace {

// The system's Python, which has the Debian packages (aiosmtpd), whatever else is first on
// the PATH.
constexpr const char* kPython = "/usr/bin/python3";

std::uint16_t freePort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    close(socket);
    return ntohs(address.sin_port);
}

bool accepts(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(socket);
    return connected;
}

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 512> buffer{};
    while (pipe != nullptr && std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return output;
}

// What the parser found in the maildir: the number of mails, the first one's decoded
// subject and recipient, its attachment's name and type; the attachment goes to a file.
constexpr const char* kParser = R"(
import email.header, mailbox, sys
mails = list(mailbox.Maildir(sys.argv[1], factory=None, create=False))
print(len(mails))
for mail in mails[:1]:
    print(str(email.header.make_header(email.header.decode_header(mail['Subject']))))
    print(mail['To'])
    for part in mail.walk():
        if part.get_filename():
            open(sys.argv[2], 'wb').write(part.get_payload(decode=True))
            print(part.get_filename(), part.get_content_type())
)";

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
        directory.write("parse.py", kParser);
        port_ = freePort();
        ASSERT_TRUE(settingsFile().writeString("Mail", "Server", "127.0.0.1"));
        ASSERT_TRUE(settingsFile().writeString("Mail", "Port", std::to_string(port_)));
        ASSERT_TRUE(settingsFile().writeString("Mail", "Absender", "telvanta@example.org"));
    }

    void TearDown() override {
        stopServer();
        NamesTest::TearDown();
    }

    void startServer() {
        server_ = fork();
        if (server_ == 0) {
            execl(kPython, "python3", "-m", "aiosmtpd", "-n", "-l",
                  ("127.0.0.1:" + std::to_string(port_)).c_str(), "-c", "aiosmtpd.handlers.Mailbox",
                  directory.file("maildir").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int tries = 0; tries < 500 && !accepts(port_); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(accepts(port_)) << "aiosmtpd did not start";
    }

    void stopServer() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
            server_ = 0;
        }
    }

    void queueAndSend() {
        ASSERT_TRUE(names::createMailNotificationJob("00007", directory.file("mail/00007001.pcm"),
                                                     "Meier \"0301234567\"", directory.path()));
        ASSERT_TRUE(names::doMailJob(directory.path()));
        names::waitForMailNotificationJob();
    }

    std::string parsed() const {
        return run(std::string(kPython) + " " + directory.file("parse.py") + " " +
                   directory.file("maildir") + " " + directory.file("received.wav"));
    }

    std::vector<std::string> logLines() const {
        // The text outlives the loop: the lines are views into it.
        const std::string text = platform::readFileBytes(directory.file("mail.log")).value_or("");
        std::vector<std::string> lines;
        for (const std::string_view line : platform::splitLines(text)) {
            lines.emplace_back(line);
        }
        return lines;
    }

    std::uint16_t port_ = 0;
    pid_t server_ = 0;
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
