// The file behind an activity row: the call's message, gone, a fax, a prompt, or another
// user's message.
#include "logview/core/activity_target.h"

#include <gtest/gtest.h>

#include "platform/file_attributes.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using logview::TargetKind;

constexpr long long kCallStart = 1767614400;  // the call's start, seconds since the epoch
constexpr long kCallDuration = 60;

struct TargetCase {
    const char* name;
    const char* text;
    long fileAge;  // modification time of the file, seconds after the call's start; < 0: none
    TargetKind kind;
    const char* path;  // relative to the installation directory
};

class ActivityTarget : public testing::TestWithParam<TargetCase> {
protected:
    void SetUp() override {
        work_.write("mail/00012100.pcm", "PCMa?????");
        work_.write("mail/rec00000001.pcm", "PCMa?????");
        work_.write("mail/ID00012.PCM", "PCMa?????");
        work_.write("Hallo/0301234567.pcm", "PCMa?????");
        program_.write("start.pcm", "PCMa?????");
    }

    testing_support::TemporaryDirectory program_;
    testing_support::TemporaryDirectory work_;
};

TEST_P(ActivityTarget, NamesTheFile) {
    const TargetCase& row = GetParam();
    for (const char* name : {"mail/00012100.pcm", "mail/rec00000001.pcm"}) {
        ASSERT_TRUE(platform::setModificationTime(work_.file(name), kCallStart + row.fileAge));
    }
    const logview::TargetContext context{
        program_.path(), work_.path(), {"00012"}, kCallStart, kCallDuration};
    const logview::ActivityTarget target = logview::classifyActivity(row.text, context);
    EXPECT_EQ(target.kind, row.kind);
    const std::string base = std::string(row.path).starts_with("program:")
                                 ? program_.path() + std::string(row.path).substr(8)
                                 : work_.path() + row.path;
    EXPECT_EQ(target.path, base);
}

const TargetCase kTargetCases[] = {
    {"RecordingOfTheCall", "../Mail/rec00000001.pcm", 30, TargetKind::Message,
     "mail/rec00000001.pcm"},
    {"OwnVoiceMail", "../Mail/00012100.pcm", 30, TargetKind::Message, "mail/00012100.pcm"},
    {"FiveMinutesAfterTheEndStillTheCalls", "../Mail/rec00000001.pcm", 60 + 300,
     TargetKind::Message, "mail/rec00000001.pcm"},
    {"TenMinutesAfterTheEndIsALaterCalls", "../Mail/rec00000001.pcm", 60 + 600, TargetKind::Gone,
     "mail/rec00000001.pcm"},
    {"DeletedMessage", "../Mail/rec00000002.pcm", 30, TargetKind::Gone, "mail/rec00000002.pcm"},
    {"AnotherUsersMessage", "../Mail/00013100.pcm", 30, TargetKind::NotForYou, "mail/00013100.pcm"},
    {"NameRecording", "../Mail/id00012.pcm", 30, TargetKind::Prompt, "program:Mail/id00012.pcm"},
    {"UserEvent", "00012 Anna identifiziert", 30, TargetKind::Prompt, "mail/ID00012.PCM"},
    {"Prompt", "../start.pcm", 30, TargetKind::Prompt, "program:start.pcm"},
    {"Greeting", "../Hallo/0301234567.pcm", 30, TargetKind::Prompt, "Hallo/0301234567.pcm"},
    {"FaxDocument", "../faxout/preise.tif", 30, TargetKind::FaxDocument,
     "program:faxout/preise.tif"},
    {"Backup", "../start.bak", 30, TargetKind::Message, "start.bak"},
};
INSTANTIATE_TEST_SUITE_P(Rows, ActivityTarget, testing::ValuesIn(kTargetCases),
                         testing_support::caseName<TargetCase>);

}  // namespace
