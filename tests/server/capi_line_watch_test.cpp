// A CAPI line that goes away under a running engine: the call in progress ends and is
// logged, the loss is said, and CAPI comes back by itself when the line returns.
#include "server/capi/capi_line_watch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/case_insensitive_path.h"
#include "platform/text_file.h"
#include "server/line/voice_coding.h"
#include "tests/server/caller_voice.h"
#include "tests/server/engine_fixture.h"

namespace {

using namespace std::chrono_literals;
using server::CapiLineWatch;

class LineWatch : public testing_support::EngineFixture {
protected:
    void startByFirstTick() {
        ASSERT_TRUE(line_.start());
        engine().timerTick();
        ASSERT_TRUE(engine().ready());
        ASSERT_TRUE(line_.eventuallyListening(true));
    }

    // One server tick a given time after the last one.
    void tickAfter(std::chrono::milliseconds step) {
        clock_.advance(step);
        engine().timerTick();
    }

    // The exchange goes away; the engine's receive thread notices it.
    void loseTheLine() {
        line_.vanish();
        ASSERT_TRUE(loop_.runUntil([&] { return engine().capi().lineLost(); }, 5000ms));
    }

    bool saidOnce(std::string_view text) const {
        return std::count(notices_.statusTexts.begin(), notices_.statusTexts.end(), text) == 1;
    }
};

TEST_F(LineWatch, CallInProgressIsEndedLoggedAndItsMessageKept) {
    startByFirstTick();
    const int call = placeIncomingCall();
    ASSERT_TRUE(eventually([&] {
        return channel().state == server::DialogueState::Recording &&
               channel().sendRing.outstanding() == 0;
    }));
    ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
        return exchange.playAudio(call, testing_support::callerVoice(3.0)).ok;
    }));
    const std::string path = channel().recordPath;
    ASSERT_TRUE(eventually(
        [&] { return platform::readFileBytes(path).value_or("").size() >= 9 + 2 * 8000; }));

    loseTheLine();
    tickAfter(1s);

    EXPECT_FALSE(channel().inUse) << "the call ended with the line";
    EXPECT_FALSE(channel().recordFile) << "its recording is closed";
    EXPECT_FALSE(engine().capi().isStarted());
    EXPECT_TRUE(saidOnce(CapiLineWatch::kLostText));
    const std::string callLog = log("telvanta.log");
    EXPECT_NE(callLog.find(",4711,0301234567,?_start,+@rec"), std::string::npos) << callLog;
    EXPECT_TRUE(platform::resolveExistingPath(path).has_value()) << "the message is kept";
}

TEST_F(LineWatch, CapiComesBackWhenTheLineReturnsAndAnswersCalls) {
    startByFirstTick();
    loseTheLine();
    tickAfter(1s);
    ASSERT_TRUE(engine().lineWatch().lineLost());
    tickAfter(1s);  // the first attempt fails: nobody answers
    EXPECT_FALSE(engine().capi().isStarted());
    EXPECT_EQ(engine().lineWatch().retryDelay(), 2s);

    ASSERT_TRUE(line_.start());  // the exchange is back on its port
    tickAfter(1s);
    EXPECT_FALSE(engine().capi().isStarted()) << "the next attempt comes two seconds later";
    tickAfter(1s);
    ASSERT_TRUE(engine().capi().isStarted());
    EXPECT_FALSE(engine().lineWatch().lineLost());
    EXPECT_TRUE(saidOnce(CapiLineWatch::kRestoredText));
    EXPECT_TRUE(notices_.boxes.empty()) << "the attempts show no message boxes";
    ASSERT_TRUE(line_.eventuallyListening(true));

    placeIncomingCall();
    EXPECT_TRUE(eventually([&] { return channel().state == server::DialogueState::Recording; }));
}

TEST_F(LineWatch, AttemptsComeLessOftenUpToOncePerMinute) {
    startByFirstTick();
    loseTheLine();
    tickAfter(1s);
    std::vector<long> delays;
    for (int attempt = 0; attempt < 8; ++attempt) {
        tickAfter(engine().lineWatch().retryDelay());
        delays.push_back(static_cast<long>(engine().lineWatch().retryDelay().count() / 1000));
    }
    EXPECT_EQ(delays, (std::vector<long>{2, 4, 8, 16, 32, 60, 60, 60}));
    EXPECT_FALSE(engine().capi().isStarted());
    EXPECT_TRUE(notices_.boxes.empty());
}

}  // namespace
