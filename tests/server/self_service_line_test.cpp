// Self-service by telephone on the simulated line: a wake-up call ordered with the keypad
// lands in call.job, and the owner's time profile change rewrites the number assignment.
#include <gtest/gtest.h>

#include "names/telbook_record.h"
#include "platform/profile_file.h"
#include "tests/server/engine_fixture.h"
#include "tests/support/case_name.h"

namespace {

using server::DialogueState;
using testing_support::EngineFixture;

// Anna is user 12345 with PIN 4711 at extension 21.
names::TelbookRecord anna() {
    names::TelbookRecord record;
    record.name = "Anna";
    record.userNumber = "12345";
    record.pin = "4711";
    record.telephone = "21";
    return record;
}

class SelfServiceLine : public EngineFixture {
protected:
    // The installation: the system PIN 1234, the time profiles "Standard" and "Urlaub"
    // (shortcut code 875), a profile that only repeats its announcement, Anna, and the
    // prompts that the way through these services plays.
    void install(const std::string& commonKeys) {
        installation_.write("telbook.dat", names::encodeTelbookRecord(anna()));
        installation_.write("telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\nPin=1234\r\n"
                            "Identifizierung=Automatisch\r\n" +
                                commonKeys +
                                "[CAPI]\r\nEigeneMSN=4711\r\n"
                                "[Time-Profiles]\r\nStandard=standard\r\nUrlaub=urlaub\r\n"
                                "[CallProfile Standard]\r\nON=1\r\nProtokoll=An\r\n"
                                "WAITTIMENOMAIL=0\r\nRECON=0\r\nMAXTIME=600\r\n");
        installation_.write("urlaub.ini", "[MODO]\r\n00:00-24:00=Standard\r\n");
        const std::string sound = "PCMa?????" + std::string(800, '\x55');
        for (const char* prompt :
             {"pin", "pwerr", "error", "nomail", "inval", "prof", "wecker", "usrnr2", "tnx"}) {
            installation_.write(std::string("intern/TV") + prompt + ".pcm", sound);
        }
        for (const char code : std::string_view("0123456789abcdefghnu")) {
            installation_.write(std::string("intern/TVziff_") + code + ".pcm", sound);
        }
    }

    int call(const std::string& from) {
        start();
        const int number = placeIncomingCall(from);
        EXPECT_TRUE(eventually(
            [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 15));
        return number;
    }

    void keys(int call, const std::string& digits) {
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(call, digits, sim::DtmfPath::InBand).ok;
        }));
    }

    // Waits until the dialogue has taken every key sent so far.
    bool keysTaken(const std::string& display) {
        return eventually([&] { return channel().dtmfDisplay == display; }, 20);
    }

    bool backInTheAnnouncement() {
        return eventually([&] { return channel().state == DialogueState::Announcement; }, 20);
    }

    void hangUp(int call) {
        ASSERT_TRUE(
            onExchange([&](sim::Exchange& exchange) { return exchange.hangUp(call, 0x3490).ok; }));
        ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    }

    std::string callJobs() const { return installation_.read("call.job"); }
    std::string assignment(const std::string& key) const {
        return platform::ProfileFile(installation_.file("telvanta.ini"))
            .readString("Common", key, "(none)");
    }
};

// ---- Wake-up call ------------------------------------------------------------------------

struct WakeUpCase {
    const char* name;
    const char* from;
    const char* keys;     // as the caller types them
    const char* display;  // as the channel view shows them (a PIN as '*')
    const char* due;      // the wake-up time in call.job
};

const WakeUpCase kWakeUpCases[] = {
    {"identified_caller", "21", "60730", "60730", "07:30"},
    {"user_number_and_pin", "0301234567",
     "6123454711"
     "2215",
     "612345****2215", "22:15"},
};

class WakeUpByTelephone : public SelfServiceLine, public testing::WithParamInterface<WakeUpCase> {};

TEST_P(WakeUpByTelephone, LandsInTheCallJobsWithItsTime) {
    install("");
    const int number = call(GetParam().from);
    keys(number, GetParam().keys);
    ASSERT_TRUE(keysTaken(GetParam().display)) << channel().dtmfDisplay;
    // The time is spoken, then the start announcement plays again.
    ASSERT_TRUE(backInTheAnnouncement()) << server::dialogueStateName(channel().state);
    hangUp(number);

    const std::string due = GetParam().due;
    EXPECT_NE(callJobs().find("3," + due + ",21,Wecker12345\r\n"), std::string::npos) << callJobs();
    EXPECT_NE(log("telvanta.log").find("§_" + due + ","), std::string::npos) << log("telvanta.log");
}

INSTANTIATE_TEST_SUITE_P(Callers, WakeUpByTelephone, testing::ValuesIn(kWakeUpCases),
                         testing_support::caseName<WakeUpCase>);

TEST_F(SelfServiceLine, HashBeforeTheFourthDigitCancelsTheWakeUpCall) {
    install("");
    const int number = call("21");
    keys(number, "60630");
    ASSERT_TRUE(keysTaken("60630"));
    ASSERT_TRUE(backInTheAnnouncement());
    keys(number, "606#");
    ASSERT_TRUE(keysTaken("60630606#"));
    ASSERT_TRUE(backInTheAnnouncement());
    hangUp(number);

    EXPECT_NE(callJobs().find("0,06:30,21,Wecker12345"), std::string::npos)
        << "the order is ended, not removed: " << callJobs();
    EXPECT_NE(log("telvanta.log").find("§_06:30,?_start,§_gelöscht,"), std::string::npos)
        << log("telvanta.log");
}

// ---- Time profile change -----------------------------------------------------------------

struct TimeProfileCase {
    const char* name;
    const char* commonKeys;
    const char* changedKey;
    const char* untouchedKey;
    const char* untouchedValue;
};

const TimeProfileCase kTimeProfileCases[] = {
    {"one_profile_for_every_number", "", "MSNAllProf", "MSN1Prof", "(none)"},
    {"profile_of_the_called_number", "Modus=1\r\nMSN1=4711\r\n", "MSN1Prof", "MSNAllProf",
     "Standard"},
};

class TimeProfileByTelephone : public SelfServiceLine,
                               public testing::WithParamInterface<TimeProfileCase> {};

TEST_P(TimeProfileByTelephone, SwitchesTheNumberAssignment) {
    install(GetParam().commonKeys);
    const int number = call("0301234567");
    // The system PIN makes the caller the owner; back in the announcement, '5' changes the
    // time profile instead of telling the time.
    keys(number, "91234");
    ASSERT_TRUE(keysTaken("9****"));
    ASSERT_TRUE(backInTheAnnouncement());
    ASSERT_TRUE(channel().ownerAuthenticated);
    keys(number, "5875");
    ASSERT_TRUE(keysTaken("9****5875"));
    ASSERT_TRUE(backInTheAnnouncement());
    hangUp(number);

    EXPECT_EQ(assignment(GetParam().changedKey), "Urlaub");
    EXPECT_EQ(assignment(GetParam().untouchedKey), GetParam().untouchedValue);
    EXPECT_NE(log("telvanta.log").find("&_Urlaub,"), std::string::npos) << log("telvanta.log");
}

INSTANTIATE_TEST_SUITE_P(Assignments, TimeProfileByTelephone, testing::ValuesIn(kTimeProfileCases),
                         testing_support::caseName<TimeProfileCase>);

}  // namespace
