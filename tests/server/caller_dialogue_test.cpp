// Edge cases of the caller dialogue on the simulated line.
#include "server/dialogue/caller_dialogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "names/telbook_record.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/text_encoding.h"
#include "server/channel/activity_list.h"
#include "tests/server/engine_fixture.h"
#include "tests/support/case_name.h"

namespace {

using testing_support::EngineFixture;

// Fixture for dialogue tests on the simulated exchange. The profile written by setProfile governs
// the calls placed after it. UnknownReconKeepsThePreviousCallsAction rewrites the profile between
// two calls on the same channel.
class CallerDialogueTest : public EngineFixture {
protected:
    // The base text enables profile "Standard" for own MSN 4711 and ends inside [CallProfile
    // Standard], so the appended keys land in that section. Each key must therefore end in "\r\n"
    // like the base lines.
    void setProfile(const std::string& keys) {
        installation_.write("telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\nIdentifizierung=Automatisch\r\n"
                            "[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nProtokoll=An\r\n" +
                                keys);
    }

    // Places a call and runs it until the voice connection is up.
    int connect(const std::string& from = "0301234567") {
        // connect calls start() itself, so a test uses it once; a second call on the same engine
        // goes through placeIncomingCall directly.
        start();
        const int call = placeIncomingCall(from);
        // EXPECT rather than ASSERT, so the call id is still returned when the voice connection
        // never comes up and the test reports its own checks too.
        EXPECT_TRUE(eventually(
            [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 15));
        return call;
    }

    void keys(int call, const std::string& digits) {
        // An ASSERT inside a void helper returns only from the helper on failure; the test itself
        // runs on. InBand sends the digits as tones in the voice data.
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(call, digits, sim::DtmfPath::InBand).ok;
        }));
    }

    // The exchange logs every message of the call; an "<- ALERT_REQ" entry means the engine
    // alerted before it answered.
    bool wasAlerted(int call) {
        return onExchange([&](sim::Exchange& exchange) {
            const std::vector<std::string>& messages = exchange.call(call)->messages;
            return std::find(messages.begin(), messages.end(), "<- ALERT_REQ") != messages.end();
        });
    }
};

// With both ring delays at 0 the call is answered at once, so the log holds no ALERT_REQ.
// RingDelayAlertsFirst sets them to 1 and expects one.
TEST_F(CallerDialogueTest, RingDelayZeroAnswersWithoutAlerting) {
    setProfile("WAITTIMEMAIL=0\r\nWAITTIMENOMAIL=0\r\n");
    const int call = connect();
    EXPECT_FALSE(wasAlerted(call));
}

TEST_F(CallerDialogueTest, RingDelayAlertsFirst) {
    setProfile("WAITTIMEMAIL=1\r\nWAITTIMENOMAIL=1\r\n");
    const int call = connect();
    EXPECT_TRUE(wasAlerted(call));
}

TEST_F(CallerDialogueTest, WithNoDtmfKeysHaveNoEffect) {
    // NoDTMF=1 turns key handling off, and RECON=0 keeps the dialogue in Announcement (it
    // repeats), so the state check below is not disturbed by a hang-up.
    setProfile("WAITTIMENOMAIL=0\r\nNoDTMF=1\r\nRECON=0\r\n");
    const int call = connect();
    keys(call, "5#");  // '5' would speak the time
    // The predicate never holds, so runUntil only lets the loop run for the full 500 ms and gives
    // the keys time to arrive.
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(channel().state, server::DialogueState::Announcement);
    EXPECT_TRUE(channel().dtmfDisplay.empty());
}

TEST_F(CallerDialogueTest, KeyDuringThePauseStopsTheRepetition) {
    // RECON=0 repeats the announcement after a 3000 ms pause. A key in that pause sets the timer
    // to 0, and an unchanged activityList over the next wait shows that nothing was played again.
    setProfile("WAITTIMENOMAIL=0\r\nRECON=0\r\n");
    const int call = connect();
    ASSERT_TRUE(eventually([&] { return channel().timerMs == 3000; }, 5))
        << "pause after the announcement";
    keys(call, "4");  // no users: no service, but the key stops the timer
    ASSERT_TRUE(eventually([&] { return channel().timerMs == 0; }, 2));
    const std::string before = channel().activityList;
    // eventually with a never-true predicate just waits out its limit; its false result is
    // ignored.
    eventually([] { return false; }, 5);
    EXPECT_EQ(channel().activityList, before) << "the announcement was not played again";
}

// A profile whose "RECON" is no known action keeps the action of the channel's previous call:
// after a call that was hung up after the announcement, the next one is hung up too.
TEST_F(CallerDialogueTest, UnknownReconKeepsThePreviousCallsAction) {
    // First call with RECON=3: the channel hangs up after the pause, and that action stays stored
    // on the channel.
    setProfile("WAITTIMEMAIL=0\r\nWAITTIMENOMAIL=0\r\nRECON=3\r\n");
    connect();
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }, 10)) << "hung up after the pause";

    setProfile("WAITTIMEMAIL=0\r\nWAITTIMENOMAIL=0\r\nRECTIME=60\r\nRECON=x\r\n");
    placeIncomingCall();
    ASSERT_TRUE(eventually(
        [&] {
            return channel().inUse &&
                   channel().connectionPhase == server::ConnectionPhase::VoiceActive;
        },
        5));
    // recorded latches any moment in Recording while polling. The final state after the hang-up
    // alone would not show a recording that already ended.
    bool recorded = false;
    EXPECT_TRUE(eventually(
        [&] {
            recorded = recorded || channel().state == server::DialogueState::Recording;
            return !channel().inUse;
        },
        10))
        << "hung up after the pause";
    EXPECT_FALSE(recorded);
}

// '#' skips the announcement and the follow-up action starts its timer at once; the timer
// must run on: the recording's limit, the pause before the hang-up, the pause before the
// repetition.
struct SkipCase {
    const char* name;
    const char* afterAnnouncement;  // "RECON"
    server::DialogueState state;
    std::uint32_t timerMs;
};

// "record" gets RECTIME=45 from the profile below, so its limit is 45 * 1000 = 45000 ms. "repeat"
// and "hang_up" both start the 3000 ms pause and stay in Announcement while it runs.
const SkipCase kSkipCases[] = {
    {"record", "1", server::DialogueState::Recording, 45000},
    {"repeat", "0", server::DialogueState::Announcement, 3000},
    {"hang_up", "3", server::DialogueState::Announcement, 3000},
};

class SkippedAnnouncement : public CallerDialogueTest,
                            public testing::WithParamInterface<SkipCase> {};

TEST_P(SkippedAnnouncement, KeepsTheTimerOfTheFollowUp) {
    setProfile(std::string("WAITTIMENOMAIL=0\r\nRECTIME=45\r\nRECON=") +
               GetParam().afterAnnouncement + "\r\n");
    // A long announcement on a line that plays in real time: '#' comes while it plays.
    installation_.write("start.pcm", "PCMa?????" + std::string(30 * 8000, '\x55'));
    sim::ExchangeConfig line;
    // RealTime pacing keeps the announcement playing while the test sends the key. Otherwise it
    // could already be over and the skip would not be tested.
    line.pacing = sim::AudioPacing::RealTime;
    start(line);
    const int call = placeIncomingCall();
    ASSERT_TRUE(eventually(
        [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }));
    // While the announcement plays the timer is 0; only the follow-up action started by '#' sets
    // it.
    ASSERT_EQ(channel().timerMs, 0u) << "the announcement plays";
    keys(call, "#");
    // Waiting for '#' in dtmfDisplay ensures the key was processed before the state and timer are
    // read.
    ASSERT_TRUE(eventually([&] { return channel().dtmfDisplay == "#"; }, 5));
    EXPECT_EQ(channel().state, GetParam().state);
    EXPECT_EQ(channel().timerMs, GetParam().timerMs);
}

INSTANTIATE_TEST_SUITE_P(AfterAnnouncement, SkippedAnnouncement, testing::ValuesIn(kSkipCases),
                         testing_support::caseName<SkipCase>);

TEST_F(CallerDialogueTest, GreetingLookupFindsTheLongestPrefixThenTheDefault) {
    // Two greetings exist: one named for the prefix 0301234 of the caller 0301234567, and def4711
    // for own MSN 4711. The entry "?%0301234," shows that the prefix file was chosen over the
    // default.
    setProfile("WAITTIMENOMAIL=0\r\nRECON=3\r\n");
    installation_.write("Hallo/0301234.pcm", "PCMa?????" + std::string(2048, '\x55'));
    installation_.write("Hallo/def4711.pcm", "PCMa?????" + std::string(2048, '\x55'));
    connect("0301234567");
    EXPECT_TRUE(eventually(
        [&] { return channel().activityList.find("?%0301234,") != std::string::npos; }, 3))
        << channel().activityList;
}

TEST_F(CallerDialogueTest, DefaultGreetingOfTheOwnNumber) {
    // The caller 0409999999 matches no prefix file, so the default greeting of own MSN 4711
    // (EigeneMSN in setProfile) is played.
    setProfile("WAITTIMENOMAIL=0\r\nRECON=3\r\n");
    installation_.write("Hallo/def4711.pcm", "PCMa?????" + std::string(2048, '\x55'));
    connect("0409999999");
    EXPECT_TRUE(eventually(
        [&] { return channel().activityList.find("?%def4711,") != std::string::npos; }, 3))
        << channel().activityList;
}

TEST_F(CallerDialogueTest, ShortCallerNumberOfAUserIsIdentified) {
    // Anna's telephone is the short number "21". bert is a copy that differs only in user number
    // and telephone, so only the telephone decides which record matches the caller 21. The match
    // also enters "%_12345," in the activity list.
    names::TelbookRecord anna;
    anna.name = "Anna";
    anna.userNumber = "12345";
    anna.pin = "4711";
    anna.telephone = "21";
    names::TelbookRecord bert = anna;
    bert.userNumber = "54321";
    bert.telephone = "0301234567";
    installation_.write("telbook.dat",
                        names::encodeTelbookRecord(anna) + names::encodeTelbookRecord(bert));
    setProfile("WAITTIMENOMAIL=0\r\nRECON=3\r\n");
    start();
    placeIncomingCall("21");
    ASSERT_TRUE(eventually(
        [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 5));
    EXPECT_TRUE(channel().identified);
    EXPECT_EQ(channel().userNumber, "12345");
    EXPECT_NE(channel().activityList.find("%_12345,"), std::string::npos);
}

TEST_F(CallerDialogueTest, LongCallerNumberIsNeverIdentified) {
    // This record's telephone equals the caller number exactly, yet the channel stays
    // unidentified.
    names::TelbookRecord bert;
    bert.name = "Bert";
    bert.userNumber = "54321";
    bert.pin = "1";
    bert.telephone = "0301234567";
    installation_.write("telbook.dat", names::encodeTelbookRecord(bert));
    setProfile("WAITTIMENOMAIL=0\r\nRECON=3\r\n");
    connect("0301234567");
    EXPECT_FALSE(channel().identified);
}

TEST_F(CallerDialogueTest, PlayingAMessageMarksItHeardAndReplayChangesNothing) {
    setProfile("");
    // The mode is set explicitly to 0740 so the check does not depend on the umask. After playback
    // it reads 0640: only the 0100 bit is cleared. A second playback leaves the mode as it is.
    installation_.write("MAIL/rec00001.pcm", "PCMa?????" + std::string(2048, '\x55'));
    const std::string path = installation_.file("MAIL/rec00001.pcm");
    ASSERT_EQ(chmod(path.c_str(), 0740), 0);
    connect();
    // playPrompt is called directly on channel 0; the Mailbox kind finds the file under MAIL.
    ASSERT_TRUE(engine().dialogue().playPrompt(0, "rec00001.pcm", server::IfMissing::Continue,
                                               server::PromptKind::Mailbox));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "only the archive bit went";
    ASSERT_TRUE(engine().dialogue().playPrompt(0, "rec00001.pcm", server::IfMissing::Continue,
                                               server::PromptKind::Mailbox));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // The search is for two adjacent entries of the same file; its absence shows that the replay
    // added no second entry.
    EXPECT_EQ(channel().activityList.find("?@rec00001,?@rec00001"), std::string::npos)
        << "the same played file is entered once: " << channel().activityList;
}

TEST_F(CallerDialogueTest, EmptyPromptIsDeletedAndEntered) {
    // A zero-length file is found for "leer.pcm" as intern/TVleer.pcm with the System kind.
    // playPrompt returns false, deletes the file and enters "!_leer," in the activity list.
    setProfile("");
    connect();
    installation_.write("intern/TVleer.pcm", "");
    EXPECT_FALSE(engine().dialogue().playPrompt(0, "leer.pcm", server::IfMissing::Continue,
                                                server::PromptKind::System));
    EXPECT_FALSE(
        platform::resolveExistingPath(installation_.file("intern/TVleer.pcm")).has_value());
    EXPECT_NE(channel().activityList.find("!_leer,"), std::string::npos);
}

// An entry is code + text + ',': "?_" + "ab" + "," = 5 characters, which fills a list of limit−5
// exactly to the limit. The empty entry "?_," (3 characters) then no longer fits. addActivity
// returns false and leaves the list unchanged, so no partial entry is written.
TEST(ActivityList, LimitDropsWholeEntries) {
    std::string list(server::kActivityListLimit - 5, 'x');
    EXPECT_TRUE(server::addActivity(list, "?_", "ab"));  // 5 characters fit exactly
    EXPECT_EQ(list.size(), server::kActivityListLimit);
    EXPECT_FALSE(server::addActivity(list, "?_", ""));
    EXPECT_EQ(list.size(), server::kActivityListLimit);
}

TEST(ActivityList, CodesAreCharactersAndTheLimitCountsCharacters) {
    std::string list;
    ASSERT_TRUE(server::addActivity(list, "§_", "07:30"));
    // '§' is one character but two bytes in UTF-8 (C2 A7).
    EXPECT_EQ(list, "\xC2\xA7_07:30,") << "the wake-up code is the character '§' in UTF-8";
    // A list of two-byte characters: the entry of 11 characters (13 bytes) fits exactly.
    std::string full;
    // The list holds limit−11 'ä', each two bytes, so its byte length is twice its character
    // count. After the entry it counts exactly kActivityListLimit characters, though it has
    // 2*(limit−11)+13 bytes.
    for (std::size_t n = 0; n < server::kActivityListLimit - 11; ++n) {
        full += "ä";
    }
    EXPECT_TRUE(server::addActivity(full, "§_", "gelöscht"));
    EXPECT_EQ(platform::characterCount(full), server::kActivityListLimit);
    EXPECT_TRUE(full.ends_with("§_gelöscht,"));
    EXPECT_FALSE(server::addActivity(full, "?_", ""));
    EXPECT_EQ(platform::characterCount(full), server::kActivityListLimit);
}

}  // namespace
