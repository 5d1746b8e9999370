// Start and stop of the CAPI layer through the real libcapi20 against the simulated exchange.
#include "server/capi/capi_binding.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/server/manual_loop.h"
#include "tests/server/recording_event_handler.h"
#include "tests/server/recording_notices.h"
#include "tests/server/simulated_line.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::ManualLoop;
using testing_support::RecordingEventHandler;
using testing_support::RecordingNotices;
using testing_support::TemporaryDirectory;

// LibraryMissing expects this text after the prefix "Fehler: " when the library cannot be loaded.
constexpr const char* kNoLibrary =
    "Es wurde keine CAPI2032.DLL im System gefunden!\n"
    "Installieren Sie bitte die entsprechenden Treiber des Kartenherstellers!";

// Members are built in declaration order: settingsFile_ needs installation_, line_ needs home_,
// and binding_ takes settingsFile_, notices_, loop_ and handler_. Moving binding_ above them would
// hand it unbuilt members.
class CapiBindingTest : public testing::Test {
protected:
    // Clears any library path left in the environment so the real library is loaded; the tests
    // that set the variable unset it again.
    void SetUp() override { unsetenv("TELVANTA_CAPI_LIBRARY"); }

    // Stopping first means the messages sent by the stop are also checked for protocol violations.
    // stopCapi runs even after a failed or repeated stop, which
    // StopTwiceAndAfterAFailedStartDoesNothing shows to be harmless.
    void TearDown() override {
        binding_.stopCapi();
        line_.expectNoProtocolViolations();
    }

    void startExchange(const sim::ExchangeConfig& config = {}) { ASSERT_TRUE(line_.start(config)); }

    // "<missing>" lets a test tell an absent key from "0" or an empty value.
    std::string setting(const std::string& section, const std::string& key) const {
        return settingsFile_.readString(section, key, "<missing>");
    }

    bool eventuallyListening(bool wanted) { return line_.eventuallyListening(wanted); }

    TemporaryDirectory home_;
    TemporaryDirectory installation_;
    platform::ProfileFile settingsFile_{installation_.file("telvanta.ini")};
    RecordingNotices notices_;
    ManualLoop loop_;
    RecordingEventHandler handler_;
    testing_support::SimulatedLine line_{home_.path()};
    server::CapiBinding binding_{settingsFile_, notices_, loop_, handler_};
};

// Two B channels still give one channel slot, and registration uses 7 blocks of 2048 bytes. The
// handler's first event repeats these numbers as "prepare 1 7x2048".
TEST_F(CapiBindingTest, StartsListensAndReportsTheControllers) {
    startExchange();
    ASSERT_TRUE(binding_.startCapi());

    EXPECT_TRUE(notices_.boxes.empty());
    ASSERT_FALSE(notices_.statusTexts.empty());
    EXPECT_EQ(notices_.statusTexts.front(), "Telvanta isdnsim Capi 2.0 (V3.102)");
    EXPECT_EQ(binding_.controllerCount(), 1);
    EXPECT_EQ(binding_.channelCount(), 1) << "two B channels, one channel slot";
    EXPECT_EQ(binding_.settings().maxBDataBlocks, 7);
    EXPECT_EQ(binding_.settings().maxBDataLen, 2048);
    EXPECT_EQ(handler_.events.front(), "prepare 1 7x2048");
    EXPECT_EQ(setting("CAPI-Services", "DTMF-C1"), "1");
    // The services entry "1" is written only once the services query is answered through the loop,
    // hence runUntil instead of a direct check.
    EXPECT_TRUE(loop_.runUntil([&] { return setting("CAPI-Services", "1") == "15"; }));
    EXPECT_TRUE(eventuallyListening(true));
    EXPECT_FALSE(binding_.controllerDtmf()) << "not asked for by DTMFUseController";

    binding_.stopCapi();
    EXPECT_FALSE(binding_.isStarted());
    EXPECT_TRUE(eventuallyListening(false));
    EXPECT_EQ(handler_.events.back(), "release");
}

TEST_F(CapiBindingTest, OneBChannelAndControllerDtmfWhenAskedFor) {
    sim::ExchangeConfig config;
    config.bChannels = 1;
    startExchange(config);
    ASSERT_TRUE(settingsFile_.writeString("Common", "DTMFUseController", "1"));
    ASSERT_TRUE(binding_.startCapi());
    EXPECT_EQ(binding_.channelCount(), 1);
    EXPECT_TRUE(binding_.controllerDtmf());
}

TEST_F(CapiBindingTest, ControllerWithoutServicesOrDtmf) {
    sim::ExchangeConfig config;
    config.globalOptions = 0;
    startExchange(config);
    ASSERT_TRUE(settingsFile_.writeString("Common", "DTMFUseController", "1"));
    ASSERT_TRUE(binding_.startCapi());
    EXPECT_EQ(setting("CAPI-Services", "DTMF-C1"), "0");
    EXPECT_FALSE(binding_.controllerDtmf());
    EXPECT_TRUE(eventuallyListening(true));
    EXPECT_EQ(setting("CAPI-Services", "1"), "<missing>") << "no services query was sent";
}

// With a 1024-byte limit the binding registers again with smaller blocks, 6 × 1024, and prepares
// the handler to match.
TEST_F(CapiBindingTest, CardRefusingLargeBlocksIsRegisteredWithSmallOnes) {
    sim::ExchangeConfig config;
    config.maxBlockSize = 1024;
    startExchange(config);
    ASSERT_TRUE(binding_.startCapi());
    EXPECT_EQ(binding_.settings().maxBDataBlocks, 6);
    EXPECT_EQ(binding_.settings().maxBDataLen, 1024);
    EXPECT_EQ(handler_.events.front(), "prepare 1 6x1024");
}

// A 512-byte limit refuses the 2048 and the smaller registration. One box reports the last error
// code in hex, and the binding stays stopped.
TEST_F(CapiBindingTest, RegistrationRefusedTwice) {
    sim::ExchangeConfig config;
    config.maxBlockSize = 512;
    startExchange(config);
    EXPECT_FALSE(binding_.startCapi());
    ASSERT_EQ(notices_.boxes.size(), 1u);
    EXPECT_EQ(notices_.boxes.front(),
              "Fehler: Registrierung bei der Capi 2.0 fehlgeschlagen!\nFehlercode 1008h");
    EXPECT_FALSE(binding_.isStarted());
}

TEST_F(CapiBindingTest, WrongCapiVersion) {
    sim::ExchangeConfig config;
    config.capiMinor = 1;
    startExchange(config);
    EXPECT_FALSE(binding_.startCapi());
    EXPECT_EQ(notices_.boxes,
              std::vector<std::string>{"Fehler: Falsche Capi-Version oder CAPI2032.DLL defekt."});
}

TEST_F(CapiBindingTest, CapiNotInstalledWhenNoExchangeAnswers) {
    startExchange();
    line_.vanish();  // .capi20rc now names a port where nobody listens
    EXPECT_FALSE(binding_.startCapi());
    EXPECT_EQ(notices_.boxes, std::vector<std::string>{"Fehler: CAPI20 ist nicht installiert!"});
}

TEST_F(CapiBindingTest, LibraryMissing) {
    // A path that does not exist makes loading fail before any exchange is contacted; no exchange
    // is started in this test.
    setenv("TELVANTA_CAPI_LIBRARY", installation_.file("absent/libcapi20.so.3").c_str(), 1);
    EXPECT_FALSE(binding_.startCapi());
    unsetenv("TELVANTA_CAPI_LIBRARY");
    EXPECT_EQ(notices_.boxes, std::vector<std::string>{std::string("Fehler: ") + kNoLibrary});
}

TEST_F(CapiBindingTest, SendQueueWithoutMemory) {
    startExchange();
    // A failed handler preparation is reported as a critical memory notice and leaves the binding
    // stopped.
    handler_.preparationFails = true;
    EXPECT_FALSE(binding_.startCapi());
    EXPECT_EQ(notices_.boxes,
              std::vector<std::string>{"Kritischer Fehler: Nicht genug Speicher für Sendequeue"});
    EXPECT_FALSE(binding_.isStarted());
}

TEST_F(CapiBindingTest, StopTwiceAndAfterAFailedStartDoesNothing) {
    // stopCapi before any start, after a failed start and twice in a row never reaches the
    // handler: events stays empty.
    binding_.stopCapi();
    setenv("TELVANTA_CAPI_LIBRARY", installation_.file("absent.so").c_str(), 1);
    EXPECT_FALSE(binding_.startCapi());
    unsetenv("TELVANTA_CAPI_LIBRARY");
    binding_.stopCapi();
    binding_.stopCapi();
    EXPECT_TRUE(handler_.events.empty());
}

TEST_F(CapiBindingTest, IncomingCallReachesTheConnectionControl) {
    startExchange();
    ASSERT_TRUE(binding_.startCapi());
    ASSERT_TRUE(eventuallyListening(true));
    ASSERT_GT(line_.placeIncomingCall(), 0);
    // The call reaches the handler through the loop. The number is rendered with an identity
    // formatter, so the raw digits are compared.
    ASSERT_TRUE(loop_.runUntil([&] { return !handler_.calls.empty(); }));
    const server::IncomingCall& incoming = handler_.calls.front();
    EXPECT_EQ(incoming.cipValue, 1u);
    EXPECT_EQ(server::callerNumberText(incoming.callingNumber,
                                       [](std::string_view n) { return std::string(n); }),
              "0301234567");
    // The call is left unanswered; the stop hangs nothing up in the stand-in, and the
    // exchange clears the call when the application goes away.
}

TEST_F(CapiBindingTest, ExchangeVanishingDoesNotHangTheStop) {
    startExchange();
    ASSERT_TRUE(binding_.startCapi());
    line_.vanish();
    // The loop runs for 200 ms after the exchange goes away, before the stop is tried; the stop
    // must still return and leave the binding stopped.
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(200));
    binding_.stopCapi();
    EXPECT_FALSE(binding_.isStarted());
}

}  // namespace
