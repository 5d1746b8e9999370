// What the channel view shows for each dialogue state.
#include "server/dialogue_states.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

using server::Emphasis;

struct StateCase {
    const char* name;
    int state;
    int step;
    const char* text;
    Emphasis emphasis;
};

const StateCase kCases[] = {
    {"idle", 0, 0, "frei", Emphasis::None},
    {"ringing", 1, 0, "Klingeln", Emphasis::None},
    {"announcement_display_only", 4, 0, "Ansage", Emphasis::None},
    {"remote_query", 7, 7, "Fernabfrage", Emphasis::None},
    {"voice_mail", 7, 3, "Voicemail", Emphasis::None},
    {"sysop", 7, 18, "Sysop im Brett", Emphasis::None},
    {"menu_node", 10, 0, "Hauptmenü", Emphasis::None},
    {"board", 17, 0, "Brett", Emphasis::None},
    {"takeover", 29, 0, "Übernahmewunsch!", Emphasis::Emphasised},
    {"connecting_onward", 32, 0, "Weiterverbinden", Emphasis::Emphasised},
    {"call_back", 38, 0, "Rückruf", Emphasis::Second},
    {"unused_33", 33, 0, "???", Emphasis::None},
    {"beyond_the_table", 43, 0, "???", Emphasis::None},
    {"negative", -1, 0, "???", Emphasis::None},
};

class DialogueStateDisplay : public testing::TestWithParam<StateCase> {};

TEST_P(DialogueStateDisplay, TextAndEmphasis) {
    const server::StateDisplay display =
        server::dialogueStateDisplay(GetParam().state, GetParam().step, "Hauptmenü");
    EXPECT_EQ(display.text, GetParam().text);
    EXPECT_EQ(display.emphasis, GetParam().emphasis);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogueStateDisplay, testing::ValuesIn(kCases),
                         testing_support::caseName<StateCase>);

}  // namespace
