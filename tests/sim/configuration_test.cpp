// The exchange's configuration file, answer policies and control commands.
#include <gtest/gtest.h>

#include "sim/answer_policy.h"
#include "sim/control_commands.h"
#include "sim/exchange.h"
#include "sim/exchange_config.h"

namespace sim {
namespace {

TEST(ExchangeConfigTest, ReadsEveryKindOfValue) {
    ExchangeConfig config;
    const ConfigResult result = parseExchangeConfig(
        "# two controllers without DTMF\n"
        "controllers = 2\n"
        "bchannels=30\n"
        "dtmf = 0\n"
        "services = 0x5\n"
        "version = 2.1\n"
        "manufacturer = Prüfamt\n"
        "maxblocksize = 1024\n"
        "pacing = realtime\n"
        "ectreason = 0x34B2\n",
        config);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(config.controllers, 2);
    EXPECT_EQ(config.bChannels, 30);
    EXPECT_EQ(config.globalOptions, 0x10u);
    EXPECT_EQ(config.supportedServices, 5u);
    EXPECT_EQ(config.capiMinor, 1u);
    EXPECT_EQ(config.manufacturer, "Prüfamt");
    EXPECT_EQ(config.maxBlockSize, 1024);
    EXPECT_EQ(config.pacing, AudioPacing::RealTime);
    EXPECT_EQ(config.transferReason, 0x34B2);
}

struct BadConfigCase {
    const char* name;
    const char* text;
    const char* error;
};

class BadConfigTest : public ::testing::TestWithParam<BadConfigCase> {};

TEST_P(BadConfigTest, IsRefusedWithLineAndLeavesTheConfigurationAlone) {
    ExchangeConfig config;
    const ConfigResult result = parseExchangeConfig(GetParam().text, config);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_EQ(config.controllers, 1);
}

const BadConfigCase kBadConfigCases[] = {
    {"UnknownKey", "controllers = 2\ncolour = blue\n",
     "Zeile 2: unbekannter Eintrag \"colour = blue\""},
    {"NoEquals", "controllers 2\n", "Zeile 1: unbekannter Eintrag \"controllers 2\""},
    {"OutOfRange", "controllers = 2\nbchannels = 99\n",
     "Zeile 2: ungültiger Wert für \"bchannels\""},
    {"NotANumber", "controllers = zwei\n", "Zeile 1: ungültiger Wert für \"controllers\""},
    {"BadVersion", "version = 2\n", "Zeile 1: ungültiger Wert für \"version\""},
};

INSTANTIATE_TEST_SUITE_P(Config, BadConfigTest, ::testing::ValuesIn(kBadConfigCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct PolicyCase {
    const char* name;
    const char* text;
    bool valid;
    const char* description;
};

class AnswerPolicyTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(AnswerPolicyTest, ParsesOrRefuses) {
    const std::optional<AnswerPolicy> policy = parseAnswerPolicy(GetParam().text);
    ASSERT_EQ(policy.has_value(), GetParam().valid);
    if (policy) {
        EXPECT_EQ(describeAnswerPolicy(*policy), GetParam().description);
    }
}

const PolicyCase kPolicyCases[] = {
    {"AnswerAtOnce", "answer", true, "answer 0"},
    {"AnswerAfterSeconds", "answer 2.5", true, "answer 2.5"},
    {"Ring", "ring", true, "ring"},
    {"BusyDefault", "busy", true, "busy 34BB"},
    {"UnreachableWithCause", "unreachable 0x3481", true, "unreachable 3481"},
    {"RejectDefault", "reject", true, "reject 3495"},
    {"RefuseServicesDefault", "refuse", true, "refuse 34B2"},
    {"RefuseServicesWithCause", "refuse 34A9", true, "refuse 34A9"},
    {"NegativeDelay", "answer -1", false, ""},
    {"CauseNotHex", "busy zz", false, ""},
    {"TrailingWords", "ring twice", false, ""},
    {"Unknown", "maybe", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Policies, AnswerPolicyTest, ::testing::ValuesIn(kPolicyCases),
                         [](const auto& row) { return std::string(row.param.name); });

class NullSink final : public FrameSink {
public:
    void sendFrame(int, std::string) override {}
};

struct CommandCase {
    const char* name;
    const char* line;
    const char* answer;
};

class ControlCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ControlCommandTest, AnswersInGerman) {
    NullSink sink;
    Exchange exchange(ExchangeConfig{}, sink);
    EXPECT_EQ(runControlCommand(exchange, GetParam().line), GetParam().answer);
}

const CommandCase kCommandCases[] = {
    {"Empty", "   ", "Fehler: leerer Befehl\n"},
    {"Unknown", "dial 123", "Fehler: unbekannter Befehl \"dial\" (help zeigt alle)\n"},
    {"CallWithoutNumbers", "call 123", "Fehler: Aufruf: call FROM TO [CIP] [Optionen]\n"},
    {"CallWithLetters", "call 0301234 47a1",
     "Fehler: Rufnummern dürfen nur Ziffern enthalten, die gerufene Nummer darf nicht leer sein\n"},
    {"CallWithBadCip", "call 030 4711 29", "Fehler: CIP-Wert 29 ist ungültig (0 bis 28)\n"},
    {"CallOnMissingController", "call 030 4711 controller=2",
     "Fehler: Controller 2 gibt es nicht\n"},
    {"CallWithBadOption", "call 030 4711 colour=red", "Fehler: ungültige Option \"colour=red\"\n"},
    {"CallWithoutListener", "call 030 4711", "1\n"},
    {"CallWithoutCallingNumber", "call \"\" 4711", "1\n"},
    {"CallWithQuotedNumbers", "call \"030\" \"4711\" 1", "1\n"},
    {"UnclosedQuote", "call \"030 4711", "Fehler: Anführungszeichen nicht geschlossen\n"},
    {"PlayQuotedMissingFile", "play 1 \"/nonexistent/a \\\"b\\\".pcm\"",
     "Fehler: Datei \"/nonexistent/a \"b\".pcm\" kann nicht gelesen werden\n"},
    {"PlayWithoutCall", "play x f.pcm", "Fehler: Anrufnummer fehlt oder ist ungültig\n"},
    {"PlayMissingFile", "play 1 /nonexistent/f.pcm",
     "Fehler: Datei \"/nonexistent/f.pcm\" kann nicht gelesen werden\n"},
    {"ToneOutOfRange", "tone 1 5000 100",
     "Fehler: Aufruf: tone CALL HZ MS [DBM0] (HZ unter 4000, MS bis 600000, DBM0 bis 3.14)\n"},
    {"DtmfOnUnknownCall", "dtmf 3 12", "Fehler: Anruf 3 gibt es nicht\n"},
    {"HangupBadCause", "hangup 1 xyz",
     "Fehler: ungültiger Grund \"xyz\" (hexadezimal, z. B. 3490)\n"},
    {"PolicyUnknown", "answer-policy 123 maybe", "Fehler: unbekannte Antwortregel \"maybe\"\n"},
    {"PolicyDefault", "answer-policy default ring", "OK ring\n"},
    {"StateOfUnplacedCall", "state 4", "Fehler: Anruf 4 gibt es nicht\n"},
};

INSTANTIATE_TEST_SUITE_P(Commands, ControlCommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ExchangeMemoryTest, KeepsOnlyTheLatestClearedCalls) {
    NullSink sink;
    Exchange exchange(ExchangeConfig{}, sink);
    IncomingCall incoming;
    incoming.from = "030";
    incoming.to = "4711";
    for (int i = 0; i < 105; ++i) {
        std::string error;
        ASSERT_EQ(exchange.placeCall(incoming, error), i + 1);  // no listener: cleared at once
    }
    EXPECT_EQ(exchange.call(4), nullptr);
    ASSERT_NE(exchange.call(5), nullptr);
    EXPECT_EQ(exchange.call(105)->state, CallState::Cleared);
    EXPECT_EQ(exchange.callNumbers().size(), 101u);
}

}  // namespace
}  // namespace sim
