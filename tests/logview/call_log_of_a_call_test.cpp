// The viewer reads the call log that a call on the simulated line just wrote: the call's
// row, its activities and the answering-machine message they name.
#include <gtest/gtest.h>

#include "common/logs/growing_log_reader.h"
#include "logview/core/activity_display.h"
#include "logview/core/activity_target.h"
#include "logview/core/call_log_line.h"
#include "tests/server/caller_voice.h"
#include "tests/server/engine_fixture.h"

namespace {

using testing_support::EngineFixture;

class CallLogOfACall : public EngineFixture {};

TEST_F(CallLogOfACall, ViewerFindsTheRecordedMessageOfTheCall) {
    // The log's times come from the engine's clock, the message's time from the file system:
    // both begin now, as on a real installation.
    ASSERT_TRUE(clock_.setLocalTime(platform::systemClock().localTime()));
    logs::GrowingLogReader reader(installation_.file("TELVANTA.LOG"));
    reader.reload();
    start();
    const int call = placeIncomingCall();
    ASSERT_TRUE(eventually([&] { return channel().state == server::DialogueState::Recording; }));
    ASSERT_TRUE(eventually([&] { return channel().sendRing.outstanding() == 0; }));
    ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
        return exchange.playAudio(call, testing_support::callerVoice(3.0)).ok &&
               exchange.hangUpAfterAudio(call, 0x3490).ok;
    }));
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));

    const logs::LogUpdate update = reader.poll();
    ASSERT_NE(update.change, logs::LogChange::None) << log("telvanta.log");
    ASSERT_EQ(reader.lines().size(), 1u);
    const std::string& line = reader.lines()[0];
    const std::optional<logview::CallLogLine> parsed = logview::parseCallLogLine(line);
    ASSERT_TRUE(parsed) << line;
    EXPECT_EQ(parsed->ownNumber, "4711");
    EXPECT_EQ(parsed->remoteNumber, "0301234567");
    EXPECT_EQ(logview::callRowColour(*parsed, line, {}), 2) << "a recording";

    std::vector<logview::ActivityRow> rows;
    for (const logview::ActivityEntry& entry : logview::activityEntries(parsed->activities)) {
        if (auto row = logview::activityRow(
                entry, [](std::string_view) { return std::optional<std::string>(); })) {
            rows.push_back(*row);
        }
    }
    const std::optional<std::size_t> chosen = logview::preferredActivityRow(rows, line);
    ASSERT_TRUE(chosen);
    const logview::TargetContext context{installation_.path(),
                                         installation_.path(),
                                         {},
                                         logview::callStart(*parsed),
                                         logview::durationSeconds(parsed->duration)};
    const logview::ActivityTarget target = logview::classifyActivity(rows[*chosen].text, context);
    EXPECT_EQ(target.kind, logview::TargetKind::Message) << rows[*chosen].text;
    const std::vector<server::ListedMessage> recorded =
        engine().store().listMessages(server::MessageFolder::Mail, "rec");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(target.path, engine().store().mailDirectory() + recorded.front().name);
}

}  // namespace
