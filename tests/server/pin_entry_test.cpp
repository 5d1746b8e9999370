// The system PIN is compared whole: the entry waits for all its digits, and no part of a
// longer PIN opens the owner's services.
#include <gtest/gtest.h>

#include <algorithm>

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
    int refusals;  // "pwerr.pcm" played
};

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

}  // namespace
