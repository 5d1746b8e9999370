// tv_log's windows on the offscreen platform: the call list as the log grows, the activity
// list, the buttons on message files, the voice-mail window, the forward dialog and the
// frame's placement. Pictures of the main window and the voice-mail window are kept.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <fstream>

#include "common/desktop/message_box.h"
#include "common/desktop/my_list_window.h"
#include "common/messages/message_files.h"
#include "logview/log_frame.h"
#include "logview/message_actions.h"
#include "logview/question_box.h"
#include "logview/t_forward.h"
#include "logview/t_main.h"
#include "logview/voice_mail_dialog.h"
#include "names/job_file.h"
#include "names/names_context.h"
#include "names/telbook_record.h"
#include "pcmconv/tvpcm32.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/text_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/window_screenshot.h"

using logview::TargetKind;
using logview::TMain;

namespace {

// 05.01.2026 12:00:00 in local time, the start of the calls of the fixture logs.
long long callStartSeconds() {
    return platform::toEpochSeconds({2026, 1, 5, 1, 12, 0, 0, 0});
}

const char* const kRecordingCall =
    "05.01.2026,12:00:00,01:00,4711,0301234567,?_start,+@rec00000001,\r\n";
const char* const kVoiceMailCall =
    "05.01.2026,12:10:00,00:30,4711,0309876,?_start,%_00012,+@00012100,\r\n";

}  // namespace

class LogviewWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsEveryCallWithItsNames();
    void appendedLineIsSelectedAndAnnounced();
    void truncatedLogIsReadAgainWithoutAnnouncement();
    void lineThatIsNoCallIsShownRawAndTheRestLoads();
    void emptyLineKeepsLaterCallsOnTheirOwnLines();
    void recordingIsSelectedAndItsButtonsEnabled();
    void messageOfALaterCallCountsAsGone();
    void listeningMarksTheMessageHeard();
    void exportWritesAWaveFile();
    void renameAndDeleteChangeTheFile();
    void voiceMailWindowListsPlaysAndDeletes();
    void forwardCopiesToEverySelectedUser();
    void framePlacementKeepsTheWindowUsable();
    void screenshotsOfTheWindows();

private:
    void appendToLog(const std::string& text);
    std::string message(const std::string& name, long long ageSeconds);
    logview::ViewerPaths paths() const;

    std::unique_ptr<testing_support::TemporaryDirectory> installation_;
    std::vector<std::pair<QString, QString>> announcements_;
    std::vector<std::string> boxes_;
};

void LogviewWindowsTest::init() {
    installation_ = std::make_unique<testing_support::TemporaryDirectory>();
    qputenv("TELVANTA_WININI", QByteArray::fromStdString(installation_->file("win.ini")));
    qputenv("TELVANTA_PROGDIR", QByteArray::fromStdString(installation_->path()));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(installation_->path()));
    installation_->write("win.ini", "[Telvanta]\r\nVoiceMailID=12\r\n");
    names::TelbookRecord anna;
    anna.name = "Anna";
    anna.userNumber = "00012";
    anna.telephone = "0309876";
    names::TelbookRecord office;
    office.name = "Büro";
    office.telephone = "4711";
    names::TelbookRecord bernd;
    bernd.name = "Bernd";
    bernd.userNumber = "00013";
    bernd.notificationKind = names::NotificationKind::Call;
    bernd.notificationNumber = "0171555";
    installation_->write("telbook.dat", names::encodeTelbookRecord(anna) +
                                            names::encodeTelbookRecord(office) +
                                            names::encodeTelbookRecord(bernd));
    names::initializeNames(installation_->path(), installation_->path(), installation_->path(),
                           installation_->file("telvanta.ini"));
    Init_PcmDll(installation_->path().c_str());
    announcements_.clear();
    boxes_.clear();
    desktop::setMessageBoxSink(
        [this](const std::string& text, const std::string&) { boxes_.push_back(text); });
}

void LogviewWindowsTest::cleanup() {
    desktop::setMessageBoxSink({});
    logview::setQuestionAnswerer({});
    logview::setSaveFileChooser({});
    nextwave();
    installation_.reset();
}

logview::ViewerPaths LogviewWindowsTest::paths() const {
    logview::ViewerPaths result;
    result.programDirectory = installation_->path();
    result.workingDirectory = installation_->path();
    result.helpDirectory = installation_->path();
    result.settingsFile = installation_->file("telvanta.ini");
    return result;
}

void LogviewWindowsTest::appendToLog(const std::string& text) {
    std::ofstream(installation_->file("telvanta.log"), std::ios::app | std::ios::binary) << text;
}

std::string LogviewWindowsTest::message(const std::string& name, long long ageSeconds) {
    installation_->write("mail/" + name, "PCMa00013" + std::string(16000, '\x55'));
    const std::string path = installation_->file("mail/" + name);
    [[maybe_unused]] const bool marked = platform::setArchiveAttribute(path);
    [[maybe_unused]] const bool dated =
        platform::setModificationTime(path, callStartSeconds() + ageSeconds);
    return path;
}

void LogviewWindowsTest::readsEveryCallWithItsNames() {
    appendToLog(kRecordingCall);
    appendToLog("05.01.2026,12:05:00,00:00,R#00012,0171555,!! 34A9(Ziel besetzt),\r\n");
    appendToLog(kVoiceMailCall);
    TMain window(paths());
    desktop::TMyListWindow* calls = window.callList();
    QCOMPARE(calls->model()->rowCount(), 3);
    QCOMPARE(calls->CellText(0, 0), QStringLiteral("05.01.2026"));
    QCOMPARE(calls->CellText(0, 3), QStringLiteral("0301234567"));
    QCOMPARE(calls->CellText(0, 4), QStringLiteral("?"));
    // the MSN's phone-book name
    QCOMPARE(calls->CellText(0, 5), QStringLiteral("Büro"));
    QCOMPARE(calls->CellText(2, 4), QStringLiteral("Anna"));
    QCOMPARE(calls->RowColour(0), 2);
    QCOMPARE(calls->RowColour(1), 1);
    QCOMPARE(calls->RowColour(2), 3);
    // the last call is selected
    QCOMPARE(calls->SelectedRowPosition(), 2);
    QCOMPARE(window.activityList()->model()->rowCount(), 3);
    QCOMPARE(window.activityList()->CellText(1, 0), QStringLiteral("00012 Anna identifiziert"));
}

void LogviewWindowsTest::appendedLineIsSelectedAndAnnounced() {
    appendToLog(kVoiceMailCall);
    TMain window(paths());
    window.setAnnouncer([this](const QString& first, const QString& second, const QString&) {
        announcements_.emplace_back(first, second);
    });
    const int serial = window.newLinesSerial();
    appendToLog(kRecordingCall);
    QTRY_COMPARE_WITH_TIMEOUT(window.callList()->model()->rowCount(), 2,
                              TMain::kPollInterval + 1000);
    QCOMPARE(window.callList()->SelectedRowPosition(), 1);
    QVERIFY(window.newLinesSerial() != serial);
    QCOMPARE(announcements_.size(), std::size_t{1});
    QCOMPARE(announcements_[0].first, QStringLiteral("Neue Nachricht auf dem Anrufbeantworter"));
    QCOMPARE(announcements_[0].second, QStringLiteral(" (0301234567)"));

    appendToLog(kVoiceMailCall);
    window.poll();
    QCOMPARE(announcements_.size(), std::size_t{2});
    QCOMPARE(announcements_[1].first, QStringLiteral("Neue Voice-Mail eingegangen"));
    QCOMPARE(announcements_[1].second, QStringLiteral("Anna (0309876)"));
}

void LogviewWindowsTest::truncatedLogIsReadAgainWithoutAnnouncement() {
    appendToLog(kRecordingCall);
    appendToLog(kRecordingCall);
    TMain window(paths());
    window.setAnnouncer([this](const QString& first, const QString& second, const QString&) {
        announcements_.emplace_back(first, second);
    });
    QCOMPARE(window.callList()->model()->rowCount(), 2);
    QVERIFY(std::remove(installation_->file("telvanta.log").c_str()) == 0);
    appendToLog(kRecordingCall);
    window.poll();
    QCOMPARE(window.callList()->model()->rowCount(), 1);
    QVERIFY(announcements_.empty());
}

void LogviewWindowsTest::lineThatIsNoCallIsShownRawAndTheRestLoads() {
    logview::LogFrame frame(paths());
    appendToLog("Müll ohne Felder\r\n");
    appendToLog(kRecordingCall);
    frame.client()->readWholeCallLog();
    desktop::TMyListWindow* calls = frame.client()->callList();
    QCOMPARE(calls->model()->rowCount(), 2);
    QCOMPARE(calls->CellText(0, 4), QStringLiteral("Müll ohne Felder"));
    QCOMPARE(calls->CellText(1, 3), QStringLiteral("0301234567"));
    QVERIFY(frame.statusBar()->currentMessage().contains(QStringLiteral("Zeile 1 ")));
    // no box for a line
    QVERIFY(boxes_.empty());
}

void LogviewWindowsTest::emptyLineKeepsLaterCallsOnTheirOwnLines() {
    appendToLog(kRecordingCall);
    appendToLog("\r\n");
    appendToLog(kVoiceMailCall);
    TMain window(paths());
    QCOMPARE(window.callList()->model()->rowCount(), 2);
    window.callList()->selectDisplayRow(1);
    window.rebuildActivityList();
    QCOMPARE(window.activityList()->CellText(2, 0), QStringLiteral("../Mail/00012100.pcm"));
}

void LogviewWindowsTest::recordingIsSelectedAndItsButtonsEnabled() {
    message("rec00000001.pcm", 30);
    appendToLog(kRecordingCall);
    TMain window(paths());
    QCOMPARE(window.activityList()->SelectedRowPosition(), 1);
    const logview::ActivityTarget target = window.selectedTarget();
    QCOMPARE(target.kind, TargetKind::Message);
    for (const int id : {128, 134, 135, 127, 130}) {
        QVERIFY2(window.button(id)->isEnabled(), qPrintable(QString::number(id)));
    }
    window.activityList()->selectDisplayRow(0);
    window.updateButtons();
    QCOMPARE(window.selectedTarget().kind, TargetKind::Prompt);
    QVERIFY(window.button(128)->isEnabled());
    QVERIFY(!window.button(130)->isEnabled());
}

void LogviewWindowsTest::messageOfALaterCallCountsAsGone() {
    message("rec00000001.pcm", 60 + 600);
    appendToLog(kRecordingCall);
    TMain window(paths());
    QCOMPARE(window.selectedTarget().kind, TargetKind::Gone);
    QVERIFY(!window.button(130)->isEnabled());
    window.listen();
    QCOMPARE(boxes_.size(), std::size_t{1});
    QVERIFY(boxes_[0].find("nicht mehr vorhanden") != std::string::npos);
}

void LogviewWindowsTest::listeningMarksTheMessageHeard() {
    const std::string path = message("rec00000001.pcm", 30);
    appendToLog(kRecordingCall);
    TMain window(paths());
    window.listen();
    QVERIFY(!platform::hasArchiveAttribute(path));
    QVERIFY(QFileInfo(QString::fromUtf8(aktwave())).size() > 16000);
    QCOMPARE(messages::messageSender(path), std::string("00013"));
}

void LogviewWindowsTest::exportWritesAWaveFile() {
    message("rec00000001.pcm", 30);
    appendToLog(kRecordingCall);
    TMain window(paths());
    const QString target = QString::fromStdString(installation_->file("export.wav"));
    logview::setSaveFileChooser([&](QWidget*, const logview::SaveRequest& request) {
        if (request.caption != QStringLiteral("Nachricht speichern:")) {
            return QString();
        }
        return target;
    });
    window.exportWave();
    QVERIFY(platform::readFileBytes(target.toStdString()).value_or("").starts_with("RIFF"));
}

void LogviewWindowsTest::renameAndDeleteChangeTheFile() {
    const std::string path = message("rec00000001.pcm", 30);
    appendToLog(kRecordingCall);
    TMain window(paths());
    const std::string renamed = installation_->file("mail/rec00000009.pcm");
    logview::setSaveFileChooser(
        [&](QWidget*, const logview::SaveRequest&) { return QString::fromStdString(renamed); });
    window.rename();
    QVERIFY(!platform::resolveExistingPath(path));
    // still unheard
    QVERIFY(platform::hasArchiveAttribute(renamed));
    // the log names the old file
    QCOMPARE(window.selectedTarget().kind, TargetKind::Gone);

    const std::string second = message("rec00000001.pcm", 30);
    window.updateButtons();
    logview::setQuestionAnswerer([](const QString& text, const QString& title) {
        return text == QStringLiteral("Soll die Nachricht wirklich gelöscht werden?") &&
               title == QStringLiteral("Frage");
    });
    window.deleteMessage();
    QVERIFY(!platform::resolveExistingPath(second));
    QCOMPARE(window.selectedTarget().kind, TargetKind::Gone);
}

void LogviewWindowsTest::voiceMailWindowListsPlaysAndDeletes() {
    message("00012100.pcm", 0);
    message("00012101.pcm", 60);
    message("00013100.pcm", 0);
    logview::VoiceMailDialog dialog(nullptr, "00012", installation_->path(), installation_->path(),
                                    installation_->path(), [] { return 0; });
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Voicebox von Anna (00012)"));
    QListWidget* list = dialog.messages();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(),
             QStringLiteral("05.01.26 12:00     00012100.pcm\tBernd (00013)  (neu)"));
    list->setCurrentRow(0);
    dialog.listen();
    QVERIFY(!platform::hasArchiveAttribute(installation_->file("mail/00012100.pcm")));
    QVERIFY(!list->item(0)->text().contains(QStringLiteral("(neu)")));
    list->setCurrentRow(1);
    dialog.deleteSelected();
    QCOMPARE(list->count(), 1);
    QVERIFY(!platform::resolveExistingPath(installation_->file("mail/00012101.pcm")));
}

void LogviewWindowsTest::forwardCopiesToEverySelectedUser() {
    const std::string path = message("rec00000001.pcm", 30);
    logview::TForward dialog(nullptr, QString::fromStdString(path), installation_->path(),
                             installation_->path(), installation_->path());
    QListWidget* users = dialog.users();
    QCOMPARE(users->count(), 2);
    QCOMPARE(users->item(0)->text(), QStringLiteral("00012     Anna"));
    users->item(0)->setSelected(true);
    users->item(1)->setSelected(true);
    const std::vector<std::string> copies = dialog.forwardToSelected();
    QCOMPARE(copies.size(), std::size_t{2});
    QCOMPARE(messages::messageSender(copies[0]), std::string("00013"));
    QVERIFY(platform::resolveExistingPath(installation_->file("mail/00012100.pcm")));
    QVERIFY(platform::resolveExistingPath(installation_->file("mail/00013100.pcm")));
    // Bernd is notified by call, Anna not at all
    QCOMPARE(names::JobFile(installation_->file("call.job")).lines().size(), std::size_t{1});
}

void LogviewWindowsTest::framePlacementKeepsTheWindowUsable() {
    const QRect screen(0, 0, 1024, 768);
    QCOMPARE(logview::framePlacement(screen, std::nullopt), QRect(192, 157, 640, 455));
    QCOMPARE(logview::framePlacement(screen, QRect(100, 740, 300, 200)), QRect(100, 0, 600, 380));
    QCOMPARE(logview::framePlacement(screen, QRect(-5, 10, 2000, 500)), QRect(0, 10, 1024, 500));
    QCOMPARE(logview::framePlacement(QRect(0, 0, 640, 480), std::nullopt).y(), 0);
}

void LogviewWindowsTest::screenshotsOfTheWindows() {
    message("rec00000001.pcm", 30);
    message("00012100.pcm", 600);
    appendToLog(kRecordingCall);
    appendToLog("05.01.2026,12:05:00,00:00,R#00012,0171555,!! 34A9(Ziel besetzt),\r\n");
    appendToLog(kVoiceMailCall);
    logview::LogFrame frame(paths());
    frame.resize(640, 455);
    frame.show();
    frame.client()->callList()->selectDisplayRow(0);
    frame.client()->rebuildActivityList();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(!testing_support::saveWindowScreenshot(frame, "tv_log_main").isEmpty());

    logview::VoiceMailDialog dialog(&frame, "00012", installation_->path(), installation_->path(),
                                    installation_->path(), [] { return 0; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!testing_support::saveWindowScreenshot(dialog, "tv_log_voice_mail").isEmpty());
}

QTEST_MAIN(LogviewWindowsTest)
#include "logview_windows_test.moc"
