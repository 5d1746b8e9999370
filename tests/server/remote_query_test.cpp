// The remote query on the simulated line: the owner hears and deletes an answering-machine
// message, a user hears the own mailbox and nobody else's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "names/telbook_record.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "tests/server/engine_fixture.h"

namespace {

// Every prompt and message sounds as a run of its own byte, so that what the caller heard
// can be found in the received audio.
std::string sound(char byte, std::size_t length = 2048) {
    return std::string(length, byte);
}

class RemoteQuery : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        names::TelbookRecord anna;
        anna.name = "Anna";
        anna.userNumber = "12345";
        anna.pin = "4711";
        names::TelbookRecord bert = anna;
        bert.name = "Bert";
        bert.userNumber = "54321";
        bert.pin = "0815";
        installation_.write("telbook.dat",
                            names::encodeTelbookRecord(anna) + names::encodeTelbookRecord(bert));
        installation_.write("telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\nPin=1234\r\n"
                            "[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nProtokoll=An\r\nVoiceMail=1\r\n"
                            "WAITTIMEMAIL=0\r\nWAITTIMENOMAIL=0\r\nRECON=0\r\n");
        // A long announcement, so that keys arrive while it plays.
        installation_.write("start.pcm", "PCMa?????" + sound('\x55', 40 * 2048));
        for (const char* prompt : {"pin", "PIN", "usrnr2", "mail", "del99", "nomail"}) {
            installation_.write(std::string("intern/TV") + prompt + ".pcm",
                                "PCMa?????" + sound('\x77'));
        }
    }

    // A message of the working directory (here the installation), recorded at `time`.
    std::string message(const std::string& name, char byte, const platform::LocalTime& time) {
        installation_.write("MAIL/" + name, "PCMa?????" + sound(byte, 4096));
        const std::string path = installation_.file("MAIL/" + name);
        const std::timespec times[2] = {
            {0, UTIME_OMIT}, {static_cast<std::time_t>(platform::toEpochSeconds(time)), 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        EXPECT_TRUE(platform::setArchiveAttribute(path));
        return path;
    }

    int call() {
        start();
        const int number = placeIncomingCall();
        EXPECT_TRUE(eventually(
            [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }, 5));
        return number;
    }

    void keys(int number, const std::string& digits) {
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(number, digits, sim::DtmfPath::InBand).ok;
        }));
    }

    // Runs the main loop without letting the clock move: no pause runs out meanwhile.
    bool until(const std::function<bool()>& condition) {
        return loop_.runUntil(condition, std::chrono::seconds(10));
    }

    bool activityHas(const std::string& entry) {
        return channel().activityList.find(entry) != std::string::npos;
    }

    std::size_t heardAt(int number, const std::string& heard) {
        return onExchange([&](sim::Exchange& exchange) {
            return exchange.call(number)->receivedAudio.find(heard);
        });
    }
    // Runs the server until the caller has heard `heard`; where it was heard (npos: not).
    std::size_t hears(int number, const std::string& heard) {
        until([&] { return heardAt(number, heard) != std::string::npos; });
        return heardAt(number, heard);
    }

    void hangUp(int number) {
        ASSERT_TRUE(onExchange(
            [&](sim::Exchange& exchange) { return exchange.hangUp(number, 0x3490).ok; }));
        ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    }
};

TEST_F(RemoteQuery, OwnerHearsTheMessageWithItsTimeAndDeletesIt) {
    // Yesterday at 18:30, seen from the fixture's clock (5 January 2026, 12:00): "g", "e",
    // "6", "u", "3", "0".
    const std::string codes = "ge6u30";
    for (std::size_t n = 0; n < codes.size(); ++n) {
        installation_.write(std::string("intern/TVziff_") + codes[n] + ".pcm",
                            "PCMa?????" + sound(static_cast<char>(0x61 + n)));
    }
    const std::string path = message("rec00001.pcm", '\x21', {2026, 1, 4, 0, 18, 30, 0, 0});
    const int number = call();
    keys(number, "9");
    ASSERT_TRUE(until([&] { return channel().state == server::DialogueState::PinEntry; }));
    keys(number, "1234");
    ASSERT_TRUE(until([&] { return activityHas("?@rec00001,"); })) << channel().activityList;
    EXPECT_TRUE(channel().ownerAuthenticated);

    std::size_t previous = 0;
    for (std::size_t n = 0; n < codes.size(); ++n) {
        const std::size_t at = hears(number, sound(static_cast<char>(0x61 + n)));
        ASSERT_NE(at, std::string::npos) << "code " << codes[n];
        EXPECT_GE(at, previous) << "code " << codes[n] << " in its place";
        previous = at;
    }
    const std::size_t messageAt = hears(number, sound('\x21', 4096));
    ASSERT_NE(messageAt, std::string::npos) << "the message";
    EXPECT_GT(messageAt, previous);

    keys(number, "99");
    ASSERT_TRUE(until([&] { return !platform::resolveExistingPath(path); }))
        << "the message is deleted";
    hangUp(number);
    EXPECT_NE(log("telvanta.log").find("?@rec00001,-@rec00001,"), std::string::npos)
        << log("telvanta.log");
}

TEST_F(RemoteQuery, UserHearsOnlyTheOwnMailbox) {
    installation_.write("MAIL/id12345.pcm", "PCMa12345" + sound('\x44'));
    const std::string own = message("12345100.pcm", '\x41', {2026, 1, 5, 1, 9, 0, 0, 0});
    message("54321100.pcm", '\x42', {2026, 1, 5, 1, 9, 0, 0, 0});
    message("rec00001.pcm", '\x43', {2026, 1, 5, 1, 9, 0, 0, 0});
    const int number = call();
    keys(number, "3");
    ASSERT_TRUE(until([&] { return channel().state == server::DialogueState::NumberEntry; }));
    keys(number, "12345");
    ASSERT_TRUE(until([&] { return channel().state == server::DialogueState::PinEntry; }));
    keys(number, "4711");
    ASSERT_TRUE(until([&] { return activityHas("?@12345100,"); })) << channel().activityList;
    // The message and its offer have played; after the pause the mailbox is done.
    ASSERT_TRUE(eventually([&] { return channel().state == server::DialogueState::Announcement; }));

    EXPECT_TRUE(activityHas("%_12345,"));
    EXPECT_NE(hears(number, sound('\x41', 4096)), std::string::npos);
    EXPECT_EQ(heardAt(number, sound('\x42', 4096)), std::string::npos);
    EXPECT_EQ(heardAt(number, sound('\x43', 4096)), std::string::npos);
    EXPECT_FALSE(platform::hasArchiveAttribute(own)) << "a heard message is no longer new";
    hangUp(number);
    EXPECT_EQ(log("telvanta.log").find("54321100"), std::string::npos);
}

}  // namespace
