// Call jobs, wake-up calls, and the SMS, fax and mail jobs with their sending command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "names/call_jobs.h"
#include "names/job_file.h"
#include "names/message_jobs.h"
#include "tests/names/names_fixture.h"
#include "tests/support/case_name.h"

namespace {

// Anna, user 00042, has notification number 0171555, which call and wake-up jobs use as the number
// to dial. Otto, 00007, is the record the refused wake-up cases expect to have no number.
class JobsTest : public names_testing::NamesTest {
protected:
    void SetUp() override {
        NamesTest::SetUp();
        names::TelbookRecord anna = user("Anna", "00042", "1234", "0301234567");
        anna.notificationNumber = "0171555";
        writeRecords({anna, user("Otto", "00007", "1")});
    }

    // Job files, logs and smsc.ini are all read from and written to this directory.
    std::string programDirectory() const { return directory.path(); }

    // A sending command that writes its arguments to sent.txt and exits with `code`.
    void configureCommand(const char* key, int code) {
        // The script appends each argument followed by '|' and then a line end, and exits with
        // `code`. The setting holds the script path plus " --job", so every recorded line starting
        // with "--job" shows the extra word was passed as an argument.
        directory.write("send", "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> \"" +
                                    directory.file("sent.txt") + "\"\necho >> \"" +
                                    directory.file("sent.txt") + "\"\nexit " +
                                    std::to_string(code) + "\n");
        chmod(directory.file("send").c_str(), 0755);
        // The command line is stored under the [Jobs] section of the fixture's settings file, so
        // doJob can find it for that job kind.
        ASSERT_TRUE(settingsFile().writeString("Jobs", key, directory.file("send") + " --job"));
    }
};

struct CallJobCase {
    const char* name;
    const char* number;
    const char* subject;
    const char* due;
    const char* expectedLine;  // empty: refused
};

const CallJobCase kCallJobCases[] = {
    {"user_at_once", "0171 / 555", "00042", "00.00.0000 00:00",
     "3,00.00.0000 00:00,0171555,MAIL\\00042*.pcm\r\n"},
    {"answering_machine_later", "0301234", "rec", "05.01.2026 14:30",
     "3,05.01.2026 14:30,0301234,MAIL\\rec*.pcm\r\n"},
    {"short_user_number", "0301234", "42", "12:00", "3,12:00,0301234,MAIL\\00042*.pcm\r\n"},
    {"no_number", "--", "00042", "00.00.0000 00:00", ""},
    {"subject_not_a_user", "0301234", "../etc", "00.00.0000 00:00", ""},
    {"bad_due_time", "0301234", "00042", "tomorrow", ""},
};

class CallJobTest : public JobsTest, public testing::WithParamInterface<CallJobCase> {};

// A refused job must return false and leave call.job empty.
TEST_P(CallJobTest, WritesTheLineTheServerReads) {
    const bool expected = *GetParam().expectedLine != '\0';
    EXPECT_EQ(names::createCallJob(GetParam().number, GetParam().subject, programDirectory(),
                                   GetParam().due),
              expected);
    EXPECT_EQ(directory.read("call.job"), GetParam().expectedLine);
}

INSTANTIATE_TEST_SUITE_P(Jobs, CallJobTest, testing::ValuesIn(kCallJobCases),
                         testing_support::caseName<CallJobCase>);

// The callback line holds both numbers as digits only; the comma in "Meier, Hans" becomes a blank
// so the name stays one field, and "PC1" is stored as "0PC1". An empty number or "--" is refused,
// so exactly one line is written.
TEST_F(JobsTest, CallBackJobIsTheLineTheServerDials) {
    EXPECT_TRUE(names::createCallBackJob("030 / 1111", "0302222", "Meier, Hans", "PC1",
                                         programDirectory()));
    EXPECT_FALSE(names::createCallBackJob("", "0302222", "", "PC1", programDirectory()));
    EXPECT_FALSE(names::createCallBackJob("0301111", "--", "", "PC1", programDirectory()));
    EXPECT_EQ(directory.read("dial.job"),
              "3,00.00.0000 00:00,0301111,0302222,Meier  Hans,0PC1\r\n");
}

// A last line that lacks CRLF gets one before the new line is appended, so the two lines do not
// run together.
TEST_F(JobsTest, AppendingKeepsLinesTheServerRewroteAndAddsALineEndFirst) {
    directory.write("call.job", "0,07:30,0171555,Wecker00042");
    ASSERT_TRUE(names::createCallJob("0301234", "rec", programDirectory(), "00.00.0000 00:00"));
    EXPECT_EQ(directory.read("call.job"),
              "0,07:30,0171555,Wecker00042\r\n3,00.00.0000 00:00,0301234,MAIL\\rec*.pcm\r\n");
}

// The child adds 40 call jobs while the parent sets 40 wake-ups in the same file; 80 lines
// afterwards means neither process's rewrite dropped a line of the other. _exit leaves the child
// without running the parent's test teardown.
TEST_F(JobsTest, TwoProgramsAddingAndRewritingAtOnceLoseNoLine) {
    constexpr int kJobsPerProgram = 40;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < kJobsPerProgram; ++i) {
            if (!names::createCallJob("0301", "rec", programDirectory(), "00.00.0000 00:00")) {
                _exit(1);
            }
        }
        _exit(0);
    }
    for (int i = 0; i < kJobsPerProgram; ++i) {
        EXPECT_TRUE(names::setWakeUp("00042", "0730", programDirectory()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(names::JobFile(directory.file("call.job")).lines().size(),
              static_cast<std::size_t>(2 * kJobsPerProgram));
}

// A new wake-up for the same user keeps the earlier line in place with its attempts set to 0 and
// appends the new one with 3. "42" counts as the same user as 00042, and deleteWakeUp also sets
// the active line to 0. Lines of other users and unreadable lines stay untouched.
TEST_F(JobsTest, WakeUpReplacesTheEarlierOneInPlaceAndDeleteEndsIt) {
    directory.write("call.job", "2,00.00.0000 00:00,0301,MAIL\\00007*.pcm\r\ngarbage\r\n");
    // The returned value holds the hour and minute read from the four digits "0730", here 7 and
    // 30.
    const auto first = names::setWakeUp("00042", "0730", programDirectory());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->hour, 7);
    EXPECT_EQ(first->minute, 30);
    ASSERT_TRUE(names::setWakeUp("42", "2359", programDirectory()));
    EXPECT_EQ(directory.read("call.job"),
              "2,00.00.0000 00:00,0301,MAIL\\00007*.pcm\r\ngarbage\r\n"
              "0,07:30,0171555,Wecker00042\r\n"
              "3,23:59,0171555,Wecker00042\r\n");
    ASSERT_TRUE(names::deleteWakeUp("00042", programDirectory()));
    EXPECT_EQ(directory.read("call.job"),
              "2,00.00.0000 00:00,0301,MAIL\\00007*.pcm\r\ngarbage\r\n"
              "0,07:30,0171555,Wecker00042\r\n"
              "0,23:59,0171555,Wecker00042\r\n");
}

struct WakeUpCase {
    const char* name;
    const char* user;
    const char* digits;
};

// The time must be exactly four digits, with an hour from 0 to 23 and a minute from 0 to 59, and
// the user must exist and have a number to call.
const WakeUpCase kRefusedWakeUps[] = {
    {"hour_24", "00042", "2400"},      {"minute_60", "00042", "0760"},
    {"three_digits", "00042", "730"},  {"letters", "00042", "07a0"},
    {"unknown_user", "00099", "0730"}, {"user_without_any_number", "00007", "0730"},
};

class RefusedWakeUpTest : public JobsTest, public testing::WithParamInterface<WakeUpCase> {};

TEST_P(RefusedWakeUpTest, WritesNothing) {
    EXPECT_FALSE(names::setWakeUp(GetParam().user, GetParam().digits, programDirectory()));
    EXPECT_EQ(directory.read("call.job"), "");
}

INSTANTIATE_TEST_SUITE_P(Jobs, RefusedWakeUpTest, testing::ValuesIn(kRefusedWakeUps),
                         testing_support::caseName<WakeUpCase>);

// Without an SMSCommand setting, doJob sends nothing and reports false; the job stays queued and
// nothing is logged.
TEST_F(JobsTest, WithoutCommandSmsJobStaysQueuedAndNothingIsDone) {
    ASSERT_TRUE(names::createSmsJob("0171 555", "Bert \"0891234\"", "00042", "", programDirectory(),
                                    "00.00.0000 00:00"));
    EXPECT_FALSE(names::doJob(names::JobKind::Sms, programDirectory()));
    EXPECT_EQ(names::JobFile(directory.file("sms.job")).lines().size(), 1u);
    EXPECT_EQ(directory.read("sms.log"), "");
}

// A caller with an empty name still gets exactly one blank between "von" and the quoted number.
TEST_F(JobsTest, SmsTextOfACallerWithoutPhoneBookNameHasSingleBlanks) {
    ASSERT_TRUE(names::createSmsJob("0171555", " \"0891234\"", "00042", "", programDirectory(),
                                    "00.00.0000 00:00"));
    const std::vector<std::string> lines = names::JobFile(directory.file("sms.job")).lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(",Neue Nachricht von \"0891234\""), std::string::npos) << lines[0];
}

// smsc.ini maps the prefix 0171 to the service name D1, which appears in the log. The log line has
// 8 fields: date, time, service, number, a field not checked, "OK", a field not checked, and the
// text. A sent job is removed, so a second doJob finds nothing due.
TEST_F(JobsTest, SentSmsJobIsLoggedForTheViewerAndRemoved) {
    configureCommand("SMSCommand", 0);
    directory.write("smsc.ini", "[Dienste]\r\n0171=01712521002,D1,TAP\r\n");
    ASSERT_TRUE(names::createSmsJob("0171 555", "Bert, 0891234", "00042", "", programDirectory(),
                                    "00.00.0000 00:00"));
    ASSERT_TRUE(names::doJob(names::JobKind::Sms, programDirectory()));
    names::waitForSendingJobs();
    EXPECT_EQ(directory.read("sent.txt"),
              "--job|0171555|00042|Neue Nachricht von Bert, 0891234|\n");
    const std::vector<std::string> log = names::JobFile(directory.file("sms.log")).lines();
    ASSERT_EQ(log.size(), 1u);
    const std::vector<std::string> fields = names::splitFields(log[0], 8);
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[0], "05.01.2026");
    EXPECT_EQ(fields[1], "12:00:00");
    EXPECT_EQ(fields[2], "D1");
    EXPECT_EQ(fields[3], "0171555");
    EXPECT_EQ(fields[5], "OK");
    EXPECT_EQ(fields[7], "Neue Nachricht von Bert, 0891234");
    EXPECT_TRUE(names::JobFile(directory.file("sms.job")).lines().empty());
    EXPECT_FALSE(names::doJob(names::JobKind::Sms, programDirectory()));
}

// Exit code 3 costs one attempt (3 becomes 2) and moves the due time ten minutes on, from 12:00 to
// 12:10, so an immediate second doJob finds nothing due. The log records the error as "Fehler 3".
TEST_F(JobsTest, FailedFaxJobLosesAnAttemptAndWaitsTenMinutes) {
    configureCommand("FaxCommand", 3);
    ASSERT_TRUE(names::createFaxJob("089 1234", "preise.tif", programDirectory()));
    ASSERT_TRUE(names::doJob(names::JobKind::Fax, programDirectory()));
    names::waitForSendingJobs();
    const std::vector<std::string> jobs = names::JobFile(directory.file("fax.job")).lines();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].starts_with("2,05.01.2026 12:10,")) << jobs[0];
    EXPECT_FALSE(names::doJob(names::JobKind::Fax, programDirectory())) << "not due yet";
    const std::vector<std::string> fields =
        names::splitFields(names::JobFile(directory.file("fax.log")).lines().at(0));
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[2], "preise.tif");
    EXPECT_EQ(fields[3], "0891234");
    EXPECT_EQ(fields[5], "Fehler 3");
}

// A job with one attempt left that fails is removed, and its log line ends with "; Ende". The last
// field keeps its comma, so "Text, mit Komma" reaches the command as one argument.
TEST_F(JobsTest, LastFailedAttemptEndsTheJob) {
    configureCommand("MailCommand", 1);
    directory.write("mail.job",
                    "1,00.00.0000 00:00,ref1,anna@example.org,Betreff,Text, mit Komma\r\n");
    ASSERT_TRUE(names::doJob(names::JobKind::Mail, programDirectory()));
    names::waitForSendingJobs();
    EXPECT_EQ(directory.read("sent.txt"), "--job|anna@example.org|Betreff|Text, mit Komma|\n");
    EXPECT_TRUE(names::JobFile(directory.file("mail.job")).lines().empty());
    EXPECT_NE(directory.read("mail.log").find(",Fehler 1; Ende"), std::string::npos);
}

// Unreadable lines are a line with no fields, one with too few fields, one whose count is not a
// number, and one whose count is too large for a number. Only the valid line is sent; the four
// others stay in the file and are never due, so the second doJob returns false.
TEST_F(JobsTest, MalformedJobLinesAreSkippedAndKept) {
    configureCommand("SMSCommand", 0);
    directory.write("sms.job",
                    "garbage\r\n3,00.00.0000 00:00\r\nx,00.00.0000 00:00,r,1,2,3\r\n"
                    "99999999999999999999,00.00.0000 00:00,r,1,2,3\r\n"
                    "3,00.00.0000 00:00,ref,0171555,00042,Hallo\r\n");
    ASSERT_TRUE(names::doJob(names::JobKind::Sms, programDirectory()));
    names::waitForSendingJobs();
    EXPECT_EQ(directory.read("sent.txt"), "--job|0171555|00042|Hallo|\n");
    EXPECT_EQ(names::JobFile(directory.file("sms.job")).lines().size(), 4u);
    EXPECT_FALSE(names::doJob(names::JobKind::Sms, programDirectory()));
}

// The command waits until the file "go" exists. While it runs, a second doJob of the same kind
// returns false and nothing is logged; once it finishes, the first fax is logged and the next
// doJob sends the second one.
TEST_F(JobsTest, SendingRunsInTheBackgroundOneJobOfAKindAtATime) {
    directory.write("send", "#!/bin/sh\nwhile [ ! -f \"" + directory.file("go") +
                                "\" ]; do sleep 0.02; done\n");
    chmod(directory.file("send").c_str(), 0755);
    ASSERT_TRUE(settingsFile().writeString("Jobs", "FaxCommand", directory.file("send")));
    ASSERT_TRUE(names::createFaxJob("0891", "a.tif", programDirectory()));
    ASSERT_TRUE(names::createFaxJob("0892", "b.tif", programDirectory()));

    ASSERT_TRUE(names::doJob(names::JobKind::Fax, programDirectory()));
    EXPECT_FALSE(names::doJob(names::JobKind::Fax, programDirectory()));
    EXPECT_EQ(directory.read("fax.log"), "") << "still sending";
    directory.write("go", "");
    names::waitForSendingJobs();
    EXPECT_NE(directory.read("fax.log").find(",0891,"), std::string::npos);
    ASSERT_TRUE(names::doJob(names::JobKind::Fax, programDirectory()));
    names::waitForSendingJobs();
    EXPECT_TRUE(names::JobFile(directory.file("fax.job")).lines().empty());
}

// The command appends a job to sms.job while it runs. Afterwards only the sent job may be gone, so
// updating the file must keep lines added in the meantime.
TEST_F(JobsTest, JobAddedWhileACommandRunsIsKept) {
    // The command itself queues a new job, as another program would while it runs.
    directory.write("send",
                    "#!/bin/sh\nprintf '3,00.00.0000 00:00,late,0172,00042,Neu\\r\\n' >> \"" +
                        directory.file("sms.job") + "\"\n");
    chmod(directory.file("send").c_str(), 0755);
    ASSERT_TRUE(settingsFile().writeString("Jobs", "SMSCommand", directory.file("send")));
    ASSERT_TRUE(
        names::createSmsJob("0171555", "", "rec", "", programDirectory(), "00.00.0000 00:00"));
    ASSERT_TRUE(names::doJob(names::JobKind::Sms, programDirectory()));
    names::waitForSendingJobs();
    const std::vector<std::string> jobs = names::JobFile(directory.file("sms.job")).lines();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], "3,00.00.0000 00:00,late,0172,00042,Neu");
}

}  // namespace
