// The PIN entry: the system PIN is compared whole (the entry waits for all its digits, and
// no part of a longer PIN opens the owner's services), and callers who fail in call after
// call are locked out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/logger.h"
#include "platform/text_file.h"
#include "server/dialogue/pin_guard_file.h"
#include "tests/server/dialogue_fixture.h"
#include "tests/support/case_name.h"

namespace {

using server::DialogueEventKind;
using server::DialogueState;

struct PinLengthCase {
    const char* name;
    const char* storedPin;
    const char* typed;
    bool opens;
    // refusals counts how many times the journal shows "play TVpwerr.pcm".
    int refusals;  // "pwerr.pcm" played
};

// A prefix of the PIN waits with no refusal, whatever the PIN's length. A wrong digit at full
// length refuses once. A stored PIN with a letter never matches typed digits.
const PinLengthCase kPinLengthCases[] = {
    {"four_digits_as_ever", "1234", "1234", true, 0},
    {"eight_digits_whole", "98765432", "98765432", true, 0},
    {"first_four_of_eight_do_not_open", "98765432", "9876", false, 0},
    {"seven_of_eight_do_not_open", "98765432", "9876543", false, 0},
    {"eight_with_a_wrong_last_digit", "98765432", "98765430", false, 1},
    {"four_right_then_four_wrong", "98765432", "98760000", false, 1},
    {"five_digits_whole", "12345", "12345", true, 0},
    {"first_four_of_five_wait", "12345", "1234", false, 0},
    {"nine_digits_whole", "123456789", "123456789", true, 0},
    {"first_eight_of_nine_wait", "123456789", "12345678", false, 0},
    {"letters_never_match", "12a4", "1204", false, 1},
};

class PinLength : public testing_support::DialogueFixture,
                  public testing::WithParamInterface<PinLengthCase> {};

TEST_P(PinLength, OpensTheRemoteQueryOnlyWithTheWholePin) {
    const PinLengthCase& c = GetParam();
    for (const char* prompt : {"pin.pcm", "pwerr.pcm", "nomail.pcm"}) {
        addSystemPrompt(prompt);
    }
    addProgramFile("start.pcm");
    setSetting(settings::common::kPin, c.storedPin);
    channel().callProfile = profiles_.settings;
    channel().state = DialogueState::Announcement;
    channel().step = server::AnnouncementStep::StartAnnouncement;
    // The leading 9 starts the system PIN entry in this setup, and the typed digits follow it. The
    // same pattern appears as "91234" in the lockout tests.
    dispatch(DialogueEventKind::Digit, '9');
    for (const char digit : std::string(c.typed)) {
        dispatch(DialogueEventKind::Digit, digit);
    }
    EXPECT_EQ(channel().ownerAuthenticated, c.opens);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "play TVpwerr.pcm"), c.refusals);
    if (!c.opens) {
        EXPECT_EQ(channel().state, DialogueState::PinEntry);
    }
}

INSTANTIATE_TEST_SUITE_P(SystemPin, PinLength, testing::ValuesIn(kPinLengthCases),
                         testing_support::caseName<PinLengthCase>);

class WithoutSystemPin : public testing_support::DialogueFixture {};

// Without a system PIN the greeting key asks for none, so no key a caller presses counts
// as a failed PIN.
TEST_F(WithoutSystemPin, GreetingKeyAsksForNoPin) {
    for (const char* prompt : {"pin.pcm", "pwerr.pcm"}) {
        addSystemPrompt(prompt);
    }
    addProgramFile("start.pcm");
    channel().callProfile = profiles_.settings;
    channel().state = DialogueState::Announcement;
    channel().step = server::AnnouncementStep::StartAnnouncement;
    // The greeting key 7, followed by digits that would be a PIN after 9.
    for (const char digit : std::string("71234")) {
        dispatch(DialogueEventKind::Digit, digit);
    }
    EXPECT_NE(channel().state, DialogueState::PinEntry);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "play TVpin.pcm"), 0);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "play TVpwerr.pcm"), 0);
    EXPECT_FALSE(channel().ownerAuthenticated);
}

}  // namespace

namespace {

// Calls one after the other on the fakes: each starts from a fresh call record.
class PinLockout : public testing_support::DialogueFixture {
protected:
    // The system PIN is 1234 and voice mail is on. User 00123 has PIN 4711 for the user-PIN tests.
    void SetUp() override {
        for (const char* prompt : {"pin.pcm", "pwerr.pcm", "nomail.pcm", "usrnr2.pcm", "PIN.pcm"}) {
            addSystemPrompt(prompt);
        }
        addProgramFile("start.pcm");
        setSetting(settings::common::kPin, "1234");
        profiles_.settings.voiceMail = true;
        users_.pins["00123"] = "4711";
    }

    void call(const std::string& from) {
        // Assigning through the ChannelCall base resets only the call record and leaves the rest
        // of the channel. A lockout can therefore only come from the PIN guard, not from state
        // left on the channel.
        static_cast<server::ChannelCall&>(channel()) = server::ChannelCall{};
        channel().remoteNumber = from;
        channel().callProfile = profiles_.settings;
        channel().state = DialogueState::Announcement;
        channel().step = server::AnnouncementStep::StartAnnouncement;
        journal_.clear();
    }

    void keys(const std::string& digits) {
        for (const char digit : digits) {
            dispatch(DialogueEventKind::Digit, digit);
        }
    }

    // Calls from the number, each with one wrong system PIN.
    void failedCalls(const std::string& from, int count) {
        // "99753" is the key 9 followed by the wrong PIN 9753, one failure per call.
        for (int i = 0; i < count; ++i) {
            call(from);
            keys("99753");
        }
    }

    platform::MemoryLogSink log_;
    platform::ScopedLogSink scopedLog_{log_};
};

TEST_F(PinLockout, AfterThreeFailedCallsTheRightPinIsRefused) {
    // Two failed calls and then a right PIN still open. Three more failed calls lock the number,
    // and the lock appears in the activity list, in the "pin" log and as the last status text.
    failedCalls("0301", 2);
    call("0301");
    keys("91234");
    EXPECT_TRUE(channel().ownerAuthenticated) << "two failed calls do not lock";

    failedCalls("0301", 3);
    EXPECT_NE(channel().activityList.find("@!PIN-Sperre für 0301 bis "), std::string::npos)
        << channel().activityList;
    EXPECT_TRUE(log_.contains("pin", "PIN-Sperre für 0301 bis "));
    ASSERT_FALSE(notices_.statusTexts.empty());
    EXPECT_TRUE(notices_.statusTexts.back().starts_with("PIN-Sperre für 0301 bis "));

    // A locked caller with the right PIN hears the PIN prompt and then the refusal. The activity
    // list begins with the rejection.
    call("0301");
    keys("91234");
    EXPECT_FALSE(channel().ownerAuthenticated);
    EXPECT_EQ(channel().state, DialogueState::PinEntry);
    EXPECT_EQ(journal_, (testing_support::Journal{"play TVpin.pcm", "play TVpwerr.pcm"}));
    EXPECT_EQ(channel().activityList.find("@!PIN abgewiesen (Sperre),"), 0U)
        << channel().activityList;

    call("0302");
    keys("91234");
    EXPECT_TRUE(channel().ownerAuthenticated) << "another number is not locked";
}

TEST_F(PinLockout, TheLockoutEndsByTime) {
    failedCalls("0301", 3);
    // Fifteen minutes on the fake clock are enough to end the lock.
    clock_.advance(std::chrono::minutes(15));
    call("0301");
    keys("91234");
    EXPECT_TRUE(channel().ownerAuthenticated);
}

TEST_F(PinLockout, UsersPinsAreGuardedToo) {
    // "3123" leads to user 00123, as the activity entry shows, and "0000" is a wrong PIN for that
    // user. After three such calls, even the right 4711 leaves the caller unidentified and in
    // PinEntry.
    for (int i = 0; i < 3; ++i) {
        call("0301");
        keys("3123");
        keys("0000");
        EXPECT_NE(channel().activityList.find("@!PIN falsch für 00123,"), std::string::npos)
            << channel().activityList;
    }
    call("0301");
    keys("3123");
    keys("4711");
    EXPECT_FALSE(channel().identified);
    EXPECT_EQ(channel().state, DialogueState::PinEntry);
}

TEST_F(PinLockout, ACallCountsOnceHoweverOftenItsCallerTries) {
    call("0301");
    // Thirteen nines are the key 9 plus three wrong four-digit PINs: 1 + 3 × 4 = 13. With one more
    // failed call that makes two failed calls, which is below the lock, so the right PIN opens.
    keys("9999999999999");  // three wrong PINs: the call ends
    EXPECT_EQ(journal_.back(), "hang up");
    failedCalls("0301", 1);
    call("0301");
    keys("91234");
    EXPECT_TRUE(channel().ownerAuthenticated);
}

TEST_F(PinLockout, ManyNumbersLockEveryoneOut) {
    // Ten numbers failing once each set a lock for all callers, so the untried number 0999 is
    // refused too.
    for (int i = 0; i < 10; ++i) {
        failedCalls("03" + std::to_string(i), 1);
    }
    EXPECT_TRUE(notices_.statusTexts.back().starts_with("PIN-Sperre für alle Anrufer bis "));
    call("0999");
    keys("91234");
    EXPECT_FALSE(channel().ownerAuthenticated);
}

TEST_F(PinLockout, NeitherThePinNorTheDigitsTypedAreWrittenAnywhere) {
    failedCalls("0301", 3);
    call("0301");
    keys("91234");
    // The guard file exists and is not empty, yet holds neither the wrong 9753 nor the real 1234.
    // The same holds for the activity list and every log entry, and the DTMF display shows no 1.
    const std::string file =
        platform::readFileBytes(workingFile(std::string(server::kPinGuardFileName))).value_or("");
    EXPECT_FALSE(file.empty());
    for (const std::string& secret : {std::string("9753"), std::string("1234")}) {
        EXPECT_EQ(file.find(secret), std::string::npos) << file;
        EXPECT_EQ(channel().activityList.find(secret), std::string::npos);
        for (const platform::LogEntry& entry : log_.entries()) {
            EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
        }
    }
    EXPECT_EQ(channel().dtmfDisplay.find('1'), std::string::npos);
}

}  // namespace
