// Faults in the log: a window front shows them and logs a warning; the headless server's
// front turns boxes, status texts, faults, the message counter and popups into log lines
// under the program's own name, on standard error as the service shows them.
#include "server/program/headless_front.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/logger.h"
#include "tests/server/recording_notices.h"

namespace {

using platform::LogLevel;

// RecordingNotices keeps the fault as a status text and also logs it once, as a warning under the
// component "server". The scoped sink sends log entries to memory until the scope ends.
TEST(ServerNotices, AFaultIsShownAndLoggedAsAWarning) {
    testing_support::RecordingNotices notices;
    platform::MemoryLogSink memory;
    const platform::ScopedLogSink scope(memory);

    notices.showFault("ISDN-Leitung unterbrochen");

    EXPECT_EQ(notices.statusTexts, std::vector<std::string>{"ISDN-Leitung unterbrochen"});
    const std::vector<platform::LogEntry> entries = memory.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Warning);
    EXPECT_EQ(entries[0].component, "server");
    EXPECT_EQ(entries[0].text, "ISDN-Leitung unterbrochen");
}

// Six calls give five entries because the second, unchanged counter is dropped. An error box
// becomes an error with title and text joined by ": ". A popup becomes title and caller joined by
// " - ", with its empty third argument left out. No entry carries a component.
TEST(HeadlessFront, EverythingShownBecomesALogLineWithoutComponent) {
    server::HeadlessFront front;
    platform::MemoryLogSink memory;
    const platform::ScopedLogSink scope(memory);

    front.showErrorBox("Kritischer Fehler", "CAPI20 ist nicht installiert!");
    front.showStatusText("VoiceMails aufräumen...");
    front.showFault("Festplatte voll");
    front.showMessageCounter("AB:3");
    front.showMessageCounter("AB:3");
    front.showPopup("Neue Nachricht auf dem Anrufbeantworter", "Hans (0301234)", "");

    const std::vector<platform::LogEntry> entries = memory.entries();
    ASSERT_EQ(entries.size(), 5u) << "a fault and an unchanged counter are logged once";
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_EQ(entries[0].text, "Kritischer Fehler: CAPI20 ist nicht installiert!");
    EXPECT_EQ(entries[1].level, LogLevel::Info);
    EXPECT_EQ(entries[1].text, "VoiceMails aufräumen...");
    EXPECT_EQ(entries[2].level, LogLevel::Warning);
    EXPECT_EQ(entries[2].text, "Festplatte voll");
    EXPECT_EQ(entries[3].text, "AB:3");
    EXPECT_EQ(entries[4].text, "Neue Nachricht auf dem Anrufbeantworter - Hans (0301234)");
    for (const platform::LogEntry& entry : entries) {
        EXPECT_EQ(entry.component, "") << entry.text;
    }
}

// Only a repeat of the text just logged is dropped. The empty text in between is logged as an
// empty line, so the same text afterwards is logged again.
TEST(HeadlessFront, AStatusTextShownAgainIsLoggedOnce) {
    server::HeadlessFront front;
    platform::MemoryLogSink memory;
    const platform::ScopedLogSink scope(memory);

    front.showStatusText("PIN-Sperre für alle Anrufer bis 14.12.2026 23:45");
    front.showStatusText("PIN-Sperre für alle Anrufer bis 14.12.2026 23:45");
    front.showStatusText("");
    front.showStatusText("PIN-Sperre für alle Anrufer bis 14.12.2026 23:45");

    const std::vector<platform::LogEntry> entries = memory.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "PIN-Sperre für alle Anrufer bis 14.12.2026 23:45");
    EXPECT_EQ(entries[1].text, "");
    EXPECT_EQ(entries[2].text, entries[0].text);
}

// While the front lives, its sink writes each line plus a newline to standard error. The warning
// logged after the front is gone must not reach standard error.
TEST(HeadlessFront, ItsOwnSinkWritesStandardErrorWhileItLives) {
    testing::internal::CaptureStderr();
    {
        server::HeadlessFront front;
        front.showErrorBox("Fehler", "Die Leitung ist gestört.");
        front.showStatusText("Voice-IDs aufräumen...");
    }
    // Afterwards the default sink, the system log alone, is back.
    platform::log(LogLevel::Warning, "server", "nach dem Ende");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Fehler: Die Leitung ist gestört.\nVoice-IDs aufräumen...\n");
}

}  // namespace
