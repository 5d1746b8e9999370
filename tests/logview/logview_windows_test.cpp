// tv_log's windows on the offscreen platform: the call list as the log grows, the activity
// list, the buttons on message files, the voice-mail window, the forward dialog and the
// frame's placement. Pictures of the main window and the voice-mail window are kept.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <fstream>

#include "common/desktop/message_box.h"
#include "common/desktop/my_list_window.h"
#include "common/desktop/t_rename.h"
#include "common/messages/message_files.h"
#include "logview/all_voice_mail.h"
#include "logview/caller_info.h"
#include "logview/log_frame.h"
#include "logview/log_view.h"
#include "logview/message_actions.h"
#include "logview/question_box.h"
#include "logview/sms_details.h"
#include "logview/t_forward.h"
#include "logview/t_main.h"
#include "logview/voice_mail_dialog.h"
#include "names/desktop/redial_dialog.h"
#include "names/job_file.h"
#include "names/names_context.h"
#include "names/phone_book.h"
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

// A call on MSN 4711 from 0301234567 that lasted 01:00 and left the recording rec00000001. The
// five call fields come first, then each activity ends in a comma, and the line ends in CRLF.
const char* const kRecordingCall =
    "05.01.2026,12:00:00,01:00,4711,0301234567,?_start,+@rec00000001,\r\n";
// A 30-second call from 0309876, Anna's telephone, whose activities identify user 00012 and leave
// the voice mail 00012100.
const char* const kVoiceMailCall =
    "05.01.2026,12:10:00,00:30,4711,0309876,?_start,%_00012,+@00012100,\r\n";

}  // namespace

// Each slot runs against a fresh temporary installation that init() builds and cleanup() removes.
// Windows read their logs, phone book and profile files from it, and every message-box text is
// collected in boxes_.
class LogviewWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsEveryCallWithItsNames();
    void appendedLineIsSelectedAndAnnounced();
    void truncatedLogIsReadAgainWithoutAnnouncement();
    void lineThatIsNoCallIsSkippedAndTheRestLoads();
    void emptyLineKeepsLaterCallsOnTheirOwnLines();
    void recordingIsSelectedAndItsButtonsEnabled();
    void messageOfALaterCallCountsAsGone();
    void listeningMarksTheMessageHeard();
    void exportWritesAWaveFile();
    void renameAndDeleteChangeTheFile();
    void voiceMailWindowListsPlaysAndDeletes();
    void forwardCopiesToEverySelectedUser();
    void framePlacementKeepsTheWindowUsable();
    void answeringMachinePlayerStepsFromMessageToMessage();
    void allVoiceMailsListsOnlyVoiceMailsWithTheirSize();
    // QtTest runs logViewsShowTheirLogs once for each row added here, fetching the row's columns
    // by name.
    void logViewsShowTheirLogs_data();
    void logViewsShowTheirLogs();
    void smsDetailsShowTheWholeLineOfTheRow();
    void deletingTheFaxLogTakesTheSentDocuments();
    void callBackOrderIsAJobForTheServer();
    void settingPromptsWriteTheWorkstationSettings();
    void callBackFollowsTheControllersServices();
    void everyMenuCommandHasAHint();
    void firstStartShowsEveryColumnAndAWholeActivityLine();
    void screenshotsOfTheWindows();

private:
    void appendToLog(const std::string& text);
    std::string message(const std::string& name, long long ageSeconds);
    logview::ViewerPaths paths() const;

    // Replaced in every init(), so no file written by one test reaches the next.
    std::unique_ptr<testing_support::TemporaryDirectory> installation_;
    // The first two texts of each announcement, filled by the announcer lambdas of the polling
    // tests.
    std::vector<std::pair<QString, QString>> announcements_;
    // The text of every message box raised during a test, through the sink set in init().
    std::vector<std::string> boxes_;
};

void LogviewWindowsTest::init() {
    installation_ = std::make_unique<testing_support::TemporaryDirectory>();
    // Points win.ini and the program directory at the temporary installation, so profile reads and
    // writes such as VoiceMailID, ShowMSN or the stored view sizes stay inside it.
    qputenv("TELVANTA_WININI", QByteArray::fromStdString(installation_->file("win.ini")));
    qputenv("TELVANTA_PROGDIR", QByteArray::fromStdString(installation_->path()));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(installation_->path()));
    // VoiceMailID=12 is the value the settings prompt later starts from, and it is widened there
    // to the user number 00012.
    installation_->write("win.ini", "[Telvanta]\r\nVoiceMailID=12\r\n");
    // Three phone-book records. Anna has a user number and the telephone 0309876, so calls from it
    // show her name. Büro names the MSN 4711. Bernd is a user notified by a call to 0171555, which
    // the forward test counts in call.job.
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
    // All directory arguments and the settings file point into the temporary installation.
    names::initializeNames(installation_->path(), installation_->path(), installation_->path(),
                           installation_->file("telvanta.ini"));
    Init_PcmDll(installation_->path().c_str());
    // The fixture object lives through all slots, so the collectors are emptied here along with
    // the fresh installation.
    announcements_.clear();
    boxes_.clear();
    desktop::setMessageBoxSink(
        [this](const std::string& text, const std::string&) { boxes_.push_back(text); });
}

void LogviewWindowsTest::cleanup() {
    // Every hook is reset before the installation goes, because lambdas set in tests capture
    // locals or this by reference and must not be called after the test ends.
    desktop::setMessageBoxSink({});
    desktop::setTextAnswerer({});
    logview::setQuestionAnswerer({});
    logview::setSaveFileChooser({});
    nextwave();
    installation_.reset();
}

// Every directory of the viewer is the temporary installation, and the settings file is its
// telvanta.ini, into which the call-back test writes CAPI-Services.
logview::ViewerPaths LogviewWindowsTest::paths() const {
    logview::ViewerPaths result;
    result.programDirectory = installation_->path();
    result.workingDirectory = installation_->path();
    result.helpDirectory = installation_->path();
    result.settingsFile = installation_->file("telvanta.ini");
    return result;
}

void LogviewWindowsTest::appendToLog(const std::string& text) {
    // Opened in append and binary mode on each call, so the CRLF endings are written unchanged and
    // each call only grows the file, which the polling tests rely on.
    std::ofstream(installation_->file("telvanta.log"), std::ios::app | std::ios::binary) << text;
}

std::string LogviewWindowsTest::message(const std::string& name, long long ageSeconds) {
    // A message file: PCMa, then the sender's user number 00013 that messageSender reads back,
    // then 16000 filler bytes.
    installation_->write("mail/" + name, "PCMa00013" + std::string(16000, '\x55'));
    const std::string path = installation_->file("mail/" + name);
    // The archive attribute marks the message as unheard. Listening clears it, the voice-mail list
    // shows it as (neu), and a rename keeps it.
    [[maybe_unused]] const bool marked = platform::setArchiveAttribute(path);
    // The time stamp is the call start plus ageSeconds, and the viewer matches a file to its call
    // by it. An age of 30 falls inside the one-minute recording call, while 60 + 600 counts as a
    // later call's file.
    [[maybe_unused]] const bool dated =
        platform::setModificationTime(path, callStartSeconds() + ageSeconds);
    return path;
}

void LogviewWindowsTest::readsEveryCallWithItsNames() {
    appendToLog(kRecordingCall);
    // The middle call has a different caller field and activity, and its row gets a colour of its
    // own.
    appendToLog("05.01.2026,12:05:00,00:00,R#00012,0171555,!! 34A9(Ziel besetzt),\r\n");
    appendToLog(kVoiceMailCall);
    TMain window(paths());
    desktop::TMyListWindow* calls = window.callList();
    // Display columns are not in log-field order. Column 3 holds the caller, which is the fifth
    // field, and column 5 holds the MSN's name.
    QCOMPARE(calls->model()->rowCount(), 3);
    QCOMPARE(calls->CellText(0, 0), QStringLiteral("05.01.2026"));
    QCOMPARE(calls->CellText(0, 3), QStringLiteral("0301234567"));
    // Column 4 shows ? for the recording call, and Anna for the voice-mail call from her telephone
    // in row 2.
    QCOMPARE(calls->CellText(0, 4), QStringLiteral("?"));
    // the MSN's phone-book name
    QCOMPARE(calls->CellText(0, 5), QStringLiteral("Büro"));
    QCOMPARE(calls->CellText(2, 4), QStringLiteral("Anna"));
    QCOMPARE(calls->RowColour(0), 2);
    QCOMPARE(calls->RowColour(1), 1);
    QCOMPARE(calls->RowColour(2), 3);
    // the last call is selected
    QCOMPARE(calls->SelectedRowPosition(), 2);
    // The activity list belongs to the selected last call. Its activities ?_start, %_00012 and
    // +@00012100 make three rows, and the second, %_00012, reads as Anna identified.
    QCOMPARE(window.activityList()->model()->rowCount(), 3);
    QCOMPARE(window.activityList()->CellText(1, 0), QStringLiteral("00012 Anna identifiziert"));
}

void LogviewWindowsTest::appendedLineIsSelectedAndAnnounced() {
    appendToLog(kVoiceMailCall);
    TMain window(paths());
    // Records the first two texts of every announcement; the third argument is not checked.
    window.setAnnouncer([this](const QString& first, const QString& second, const QString&) {
        announcements_.emplace_back(first, second);
    });
    // The serial changes when new lines are read, and it is compared once the wait below is over.
    const int serial = window.newLinesSerial();
    appendToLog(kRecordingCall);
    // No poll is called here. Waiting one poll interval plus a second lets the window's own timer
    // read the appended line.
    QTRY_COMPARE_WITH_TIMEOUT(window.callList()->model()->rowCount(), 2,
                              TMain::kPollInterval + 1000);
    QCOMPARE(window.callList()->SelectedRowPosition(), 1);
    QVERIFY(window.newLinesSerial() != serial);
    QCOMPARE(announcements_.size(), std::size_t{1});
    // A recording call is announced as a new answering-machine message with the caller's number in
    // brackets. The voice-mail call below puts Anna's name before her number.
    QCOMPARE(announcements_[0].first, QStringLiteral("Neue Nachricht auf dem Anrufbeantworter"));
    QCOMPARE(announcements_[0].second, QStringLiteral(" (0301234567)"));

    appendToLog(kVoiceMailCall);
    // poll() reads the growth at once instead of waiting for the timer.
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
    // Removing the log and writing a single line leaves it shorter than what was read. The next
    // poll then reads it from the start instead of appending, and announces nothing.
    QVERIFY(std::remove(installation_->file("telvanta.log").c_str()) == 0);
    appendToLog(kRecordingCall);
    window.poll();
    QCOMPARE(window.callList()->model()->rowCount(), 1);
    QVERIFY(announcements_.empty());
}

void LogviewWindowsTest::lineThatIsNoCallIsSkippedAndTheRestLoads() {
    // The frame is built before the log exists, so the lines are read only by the explicit
    // readWholeCallLog below.
    logview::LogFrame frame(paths());
    appendToLog("Müll ohne Felder\r\n");
    appendToLog("05.01.2026,11:00:00,00:10,4711\r\n");  // four commas: no call either
    appendToLog(kRecordingCall);
    frame.client()->readWholeCallLog();
    desktop::TMyListWindow* calls = frame.client()->callList();
    QCOMPARE(calls->model()->rowCount(), 1);
    QCOMPARE(calls->CellText(0, 3), QStringLiteral("0301234567"));
    // The status bar reports the second line; the trailing space keeps a number such as 20 from
    // matching.
    QVERIFY(frame.statusBar()->currentMessage().contains(QStringLiteral("Zeile 2 ")));
    // The skipped lines still count: the row's activities are those of the third line.
    QCOMPARE(frame.client()->activityList()->CellText(1, 0),
             QStringLiteral("../Mail/rec00000001.pcm"));
    // no box for a line
    QVERIFY(boxes_.empty());
}

void LogviewWindowsTest::emptyLineKeepsLaterCallsOnTheirOwnLines() {
    appendToLog(kRecordingCall);
    appendToLog("\r\n");
    appendToLog(kVoiceMailCall);
    TMain window(paths());
    QCOMPARE(window.callList()->model()->rowCount(), 2);
    // The test rebuilds the activities itself after selecting row 1, the voice-mail call.
    window.callList()->selectDisplayRow(1);
    window.rebuildActivityList();
    // Row 2 is the voice mail +@00012100, shown as a path under ../Mail. Had the empty line
    // shifted the line count, this row would hold another line's activities.
    QCOMPARE(window.activityList()->CellText(2, 0), QStringLiteral("../Mail/00012100.pcm"));
}

void LogviewWindowsTest::recordingIsSelectedAndItsButtonsEnabled() {
    // Age 30 puts the file inside the one-minute call, so the call's recording counts as present.
    message("rec00000001.pcm", 30);
    appendToLog(kRecordingCall);
    TMain window(paths());
    // Row 1 is the +@rec00000001 activity. It is selected when the window opens, and it targets a
    // message.
    QCOMPARE(window.activityList()->SelectedRowPosition(), 1);
    const logview::ActivityTarget target = window.selectedTarget();
    QCOMPARE(target.kind, TargetKind::Message);
    // Any disabled button is reported by its id.
    for (const int id : {128, 134, 135, 127, 130}) {
        QVERIFY2(window.button(id)->isEnabled(), qPrintable(QString::number(id)));
    }
    // Row 0, ?_start, is a prompt. updateButtons is called because the test changed the selection
    // itself; afterwards button 128 stays enabled and 130 does not.
    window.activityList()->selectDisplayRow(0);
    window.updateButtons();
    QCOMPARE(window.selectedTarget().kind, TargetKind::Prompt);
    QVERIFY(window.button(128)->isEnabled());
    QVERIFY(!window.button(130)->isEnabled());
}

void LogviewWindowsTest::messageOfALaterCallCountsAsGone() {
    // The file is dated 600 seconds after the one-minute call ends, so it counts as another call's
    // file and the target is Gone.
    message("rec00000001.pcm", 60 + 600);
    appendToLog(kRecordingCall);
    TMain window(paths());
    QCOMPARE(window.selectedTarget().kind, TargetKind::Gone);
    QVERIFY(!window.button(130)->isEnabled());
    // Listening to a gone message raises exactly one box, with the not-present text.
    window.listen();
    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0],
             "Diese Datei ist nicht mehr vorhanden, Sie wurde evt. via Fernabfrage gelöscht.");
}

void LogviewWindowsTest::listeningMarksTheMessageHeard() {
    const std::string path = message("rec00000001.pcm", 30);
    appendToLog(kRecordingCall);
    TMain window(paths());
    // Listening clears the archive attribute and writes the file that aktwave() names, larger than
    // the 16000 sample bytes. The sender header is left as it was.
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
    // The chooser answers only the save-message request. Any other caption gets an empty name, so
    // an export asked for under another caption fails the RIFF check.
    logview::setSaveFileChooser([&](QWidget*, const logview::SaveRequest& request) {
        if (request.caption != QStringLiteral("Nachricht speichern:")) {
            return QString();
        }
        return target;
    });
    window.exportWave();
    // value_or covers a missing file: the empty string fails starts_with as well.
    QVERIFY(platform::readFileBytes(target.toStdString()).value_or("").starts_with("RIFF"));
}

void LogviewWindowsTest::renameAndDeleteChangeTheFile() {
    const std::string path = message("rec00000001.pcm", 30);
    appendToLog(kRecordingCall);
    TMain window(paths());
    const std::string renamed = installation_->file("mail/rec00000009.pcm");
    // Every name request is answered with rec00000009.pcm in the same mail directory.
    logview::setSaveFileChooser(
        [&](QWidget*, const logview::SaveRequest&) { return QString::fromStdString(renamed); });
    window.rename();
    QVERIFY(!platform::resolveExistingPath(path));
    // still unheard
    QVERIFY(platform::hasArchiveAttribute(renamed));
    // the log names the old file
    QCOMPARE(window.selectedTarget().kind, TargetKind::Gone);

    // A new file under the old name makes the log's message present again, and updateButtons
    // re-evaluates the selection before the delete.
    const std::string second = message("rec00000001.pcm", 30);
    window.updateButtons();
    // Only the exact delete question and title are confirmed; any other wording answers no.
    logview::setQuestionAnswerer([](const QString& text, const QString& title) {
        return text == QStringLiteral("Soll die Nachricht wirklich gelöscht werden?") &&
               title == QStringLiteral("Frage");
    });
    window.deleteMessage();
    QVERIFY(!platform::resolveExistingPath(second));
    QCOMPARE(window.selectedTarget().kind, TargetKind::Gone);
}

void LogviewWindowsTest::voiceMailWindowListsPlaysAndDeletes() {
    // Two messages for user 00012 and one for 00013. The dialog for 00012 lists only the first
    // two.
    message("00012100.pcm", 0);
    message("00012101.pcm", 60);
    message("00013100.pcm", 0);
    logview::VoiceMailDialog dialog(nullptr, "00012", installation_->path(), installation_->path(),
                                    installation_->path(), [] { return 0; });
    // The name in the title comes from the phone book written in init().
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Voicebox von Anna (00012)"));
    QListWidget* list = dialog.messages();
    QCOMPARE(list->count(), 2);
    // Each item shows the file's time, its name, the sender from the header with its phone-book
    // name, and (neu) while the archive attribute is set.
    QCOMPARE(list->item(0)->text(),
             QStringLiteral("05.01.26 12:00     00012100.pcm\tBernd (00013)  (neu)"));
    list->setCurrentRow(0);
    dialog.listen();
    QVERIFY(!platform::hasArchiveAttribute(installation_->file("mail/00012100.pcm")));
    QVERIFY(!list->item(0)->text().contains(QStringLiteral("(neu)")));
    // Row 1 is 00012101.pcm; deleting it removes both the file and the item.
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
    // Only Anna and Bernd have user numbers, so the office record is not offered.
    QCOMPARE(users->count(), 2);
    QCOMPARE(users->item(0)->text(), QStringLiteral("00012     Anna"));
    users->item(0)->setSelected(true);
    users->item(1)->setSelected(true);
    // Each copy takes its user's next message name, here 00012100 and 00013100, and keeps the
    // original sender 00013.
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
    // With no stored frame and no minimum width, the default 640x455 frame is centred
    // horizontally: x = (1024 - 640) / 2 = 192.
    QCOMPARE(logview::framePlacement(screen, std::nullopt, 0), QRect(192, 157, 640, 455));
    // A minimum width of 824 widens the frame and moves it to x = (1024 - 824) / 2 = 100.
    QCOMPARE(logview::framePlacement(screen, std::nullopt, 824), QRect(100, 157, 824, 455));
    // A minimum wider than the screen is cut to the screen's 1024 pixels at x 0.
    QCOMPARE(logview::framePlacement(screen, std::nullopt, 1500), QRect(0, 157, 1024, 455));
    // A stored frame reaching below the screen (740 + 200 > 768) is moved to the top and given
    // 600x380, below the 824 minimum.
    QCOMPARE(logview::framePlacement(screen, QRect(100, 740, 300, 200), 824),
             QRect(100, 0, 600, 380));
    // A stored frame wider than the screen and starting left of it is clamped to x 0 and width
    // 1024, keeping its y and height.
    QCOMPARE(logview::framePlacement(screen, QRect(-5, 10, 2000, 500), 0), QRect(0, 10, 1024, 500));
    // On a 640x480 screen the 455-pixel frame starts at the very top.
    QCOMPARE(logview::framePlacement(QRect(0, 0, 640, 480), std::nullopt, 0).y(), 0);
}

void LogviewWindowsTest::answeringMachinePlayerStepsFromMessageToMessage() {
    // Three recordings, a call without one between them, and a fourth recording whose file
    // a later call rewrote 15 minutes after it.
    appendToLog("05.01.2026,12:00:00,01:00,4711,0301,?_start,+@rec00000001,\r\n");
    appendToLog(kVoiceMailCall);
    appendToLog("05.01.2026,12:00:00,00:20,4711,0302,?_start,+@rec00000002,\r\n");
    appendToLog("05.01.2026,12:00:00,00:20,4711,0303,?_start,+@rec00000003,\r\n");
    appendToLog("05.01.2026,12:00:00,00:20,4711,0304,?_start,+@rec00000004,\r\n");
    // Ages 30 and 30 keep the first two files with their calls. The third, 580 seconds after its
    // 20-second call ends, still matches, while 900 dates the fourth as rewritten later.
    const std::string first = message("rec00000001.pcm", 30);
    const std::string second = message("rec00000002.pcm", 30);
    const std::string third = message("rec00000003.pcm", 600);
    message("rec00000004.pcm", 900);
    std::vector<long> selected;
    // The player steps through the log lines with +@rec activities and reports each playing call's
    // log line through the callback.
    logview::CallerInfo player(nullptr, installation_->file("telvanta.log"), installation_->path(),
                               installation_->path(), "+@rec",
                               [&](long line) { selected.push_back(line); });
    // Playback of the first recording starts at once, which clears its archive attribute.
    QCOMPARE(player.playing(), first);
    QCOMPARE(player.controlText(133), QStringLiteral("0301"));
    QCOMPARE(player.controlText(124), QStringLiteral("4711"));
    QCOMPARE(player.controlText(125), QStringLiteral("05.01.2026"));
    QCOMPARE(player.controlText(126), QStringLiteral("12:00:00"));
    QCOMPARE(player.controlText(132), QStringLiteral("01:00"));
    // The log line shows one-based: index 0 reads 1, and below, index 2 reads 3, because the
    // voice-mail call at index 1 has no recording.
    QCOMPARE(player.controlText(129), QStringLiteral("1"));
    QVERIFY(!platform::hasArchiveAttribute(first));
    player.next();
    QCOMPARE(player.playing(), second);
    QCOMPARE(player.controlText(129), QStringLiteral("3"));
    player.next();
    QCOMPARE(player.playing(), third);
    player.next();  // the fourth file belongs to a later call: the end, a beep
    // After the refused step the position reads 3 while the third file keeps playing; stepping
    // back from there reaches the second.
    QCOMPARE(player.position(), 3L);
    QCOMPARE(player.playing(), third);
    player.previous();
    QCOMPARE(player.playing(), second);
    player.previous();
    QCOMPARE(player.playing(), first);
    QCOMPARE(player.position(), 0L);
    // the main window shows each call whose message plays
    QCOMPARE(selected, (std::vector<long>{0, 2, 3, 2, 0}));
}

void LogviewWindowsTest::allVoiceMailsListsOnlyVoiceMailsWithTheirSize() {
    // A recording name, not a user's voice mail, so it is not listed.
    message("rec00000001.pcm", 0);
    // An ID file of user 00012, which is not listed either.
    installation_->write("mail/ID00012.PCM", std::string(4000, 'x'));
    installation_->write("mail/00012100.pcm", "PCMa00013" + std::string(80000 - 9, '\x55'));
    // An unknown user 00099 with ? in place of a sender gives the unbekannt row.
    installation_->write("mail/00099100.pcm", "PCMa?????" + std::string(2048 - 9, '\x55'));
    logview::AllVoiceMail dialog(nullptr, installation_->path(), installation_->path(),
                                 [] { return 0; });
    QTreeWidget* list = dialog.messages();
    // Two rows: Anna's 00012100 and the unknown 00099100.
    QCOMPARE(list->topLevelItemCount(), 2);
    const QTreeWidgetItem* anna = list->topLevelItem(0);
    QCOMPARE(anna->text(0), QStringLiteral("Anna"));
    QCOMPARE(anna->text(2), QStringLiteral("00012100.pcm"));
    QCOMPARE(anna->text(3), QStringLiteral("10"));
    QCOMPARE(anna->text(4), QStringLiteral("Bernd (00013)"));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("unbekannt"));
    QCOMPARE(list->topLevelItem(1)->text(4), QStringLiteral("?"));
    QCOMPARE(dialog.total()->text(), QStringLiteral("Gesamtgröße: 80 KByte"));
}

void LogviewWindowsTest::logViewsShowTheirLogs_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("lastRow");
    // The second SMS line has too few fields and is skipped, so the last row comes from the third
    // line.
    QTest::newRow("sms") << int(logview::LogKind::Sms) << "sms.log"
                         << "05.01.2026,12:00:00,D1,0171555,00:12,OK,4711,Hallo, Anna\r\n"
                            "zu kurz,1\r\n"
                            "05.01.2026,12:01:00,D2,0172666,00:10,Fehler 3,4712,Text\r\n"
                         << "Protokoll der SMS-Benachrichtigungen (SMS.LOG)"
                         << QStringList{"05.01.2026 12:01:00", "D2", "0172666", "00:10",
                                        "Fehler 3"};
    // The fax line's seventh field is not among the five checked columns.
    QTest::newRow("fax") << int(logview::LogKind::Fax) << "fax.log"
                         << "05.01.2026,12:00:00,fax1.tif,0309999,01:02,gesendet,mehr\r\n"
                         << "Protokoll der Fax-Übertragungen (FAX.LOG)"
                         << QStringList{"05.01.2026 12:00:00", "fax1.tif", "0309999", "01:02",
                                        "gesendet"};
    // The dialled 0309876 is Anna's telephone, so her name comes before the number; 0305555 in the
    // next row has no record and shows bare.
    QTest::newRow("dial_with_a_name")
        << int(logview::LogKind::CallBack) << "dial.log"
        << "05.01.2026,12:00,22,0309876,PC1,OK\r\n"
        << "Protokoll der Rückrufe"
        << QStringList{"05.01.2026 12:00", "22", "Anna (0309876)", "PC1", "OK"};
    QTest::newRow("dial_without_a_name")
        << int(logview::LogKind::CallBack) << "dial.log"
        << "05.01.2026,12:00,22,0305555,PC1,abgebrochen\r\n"
        << "Protokoll der Rückrufe"
        << QStringList{"05.01.2026 12:00", "22", "0305555", "PC1", "abgebrochen"};
}

void LogviewWindowsTest::logViewsShowTheirLogs() {
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QString, lines);
    QFETCH(QString, caption);
    QFETCH(QStringList, lastRow);
    installation_->write(file.toStdString(), lines.toStdString());
    // reloadIfChanged loads the phone book written in init(), which the call-back rows need in
    // order to show Anna.
    names::PhoneBook phoneBook(installation_->file("telbook.dat"));
    phoneBook.reloadIfChanged();
    logview::TLogView view(nullptr, static_cast<logview::LogKind>(kind), paths(), phoneBook);
    QCOMPARE(view.windowTitle(), caption);
    desktop::TMyListWindow* list = view.list();
    // The view opens with its last row selected.
    const int last = list->model()->rowCount() - 1;
    QCOMPARE(list->SelectedRowPosition(), last);
    for (int column = 0; column < 5; ++column) {
        QCOMPARE(list->CellText(last, column), lastRow[column]);
        // at first start every title shows whole, and every column beside the buttons
        QVERIFY2(list->columnWidth(column) >= list->header()->sectionSizeHint(column),
                 qPrintable(list->model()->headerData(column, Qt::Horizontal).toString()));
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Once shown, the viewport is at least as wide as all columns together.
    QVERIFY(list->viewport()->width() >= list->header()->length());
    // a line appended while the view is open arrives with the next tick
    std::ofstream(installation_->file(file.toStdString()), std::ios::app)
        << "06.01.2026,08:00:00,a,b,c,d\r\n";
    // The appended line has six fields and becomes a row for every kind; poll adds it and selects
    // it.
    view.poll();
    QCOMPARE(list->model()->rowCount(), last + 2);
    QCOMPARE(list->SelectedRowPosition(), last + 1);
    view.resize(700, 300);
    // Closing stores the size as width,height under the key <viewId>_logview in win.ini's Telvanta
    // section.
    view.done(QDialog::Accepted);
    QCOMPARE(platform::ProfileFile::winIni().readString(
                 "Telvanta", std::to_string(view.viewId()) + "_logview", ""),
             std::string("700,300"));
}

void LogviewWindowsTest::smsDetailsShowTheWholeLineOfTheRow() {
    // the short line is no row, so the second row is the file's third line
    installation_->write("sms.log",
                         "05.01.2026,12:00:00,D1,0171555,00:12,OK,4711,erste\r\n"
                         "kaputt\r\n"
                         "05.01.2026,12:01:00,D2,0172666,00:10,OK,4712,Hallo, Anna, bis bald\r\n");
    names::PhoneBook phoneBook(installation_->file("telbook.dat"));
    logview::TLogView view(nullptr, logview::LogKind::Sms, paths(), phoneBook);
    QCOMPARE(view.list()->SelectedRowPosition(), 1);
    // showSmsDetails runs a modal dialog, so the checks are queued to run inside its event loop,
    // and accept() closes the dialog so the call below returns.
    QTimer::singleShot(0, [] {
        auto* details = qobject_cast<logview::TLogViewInfoSMS*>(QApplication::activeModalWidget());
        QVERIFY(details != nullptr);
        QCOMPARE(details->windowTitle(), QStringLiteral("Nähere Informationen:"));
        QCOMPARE(details->shownText("Datum:"), QStringLiteral("05.01.2026,12:01:00"));
        QCOMPARE(details->shownText("Netz: "), QStringLiteral("D2"));
        QCOMPARE(details->shownText("Teilnehmer:"), QStringLiteral("0172666"));
        QCOMPARE(details->shownText("Referenznummer:"), QStringLiteral("4712"));
        // The text is everything after the reference number, commas included.
        QCOMPARE(details->shownText("Text:"), QStringLiteral("Hallo, Anna, bis bald"));
        details->accept();
    });
    view.showSmsDetails();
}

void LogviewWindowsTest::deletingTheFaxLogTakesTheSentDocuments() {
    installation_->write("fax.log", "05.01.2026,12:00:00,fax1.tif,0309999,01:02,gesendet\r\n");
    installation_->write("faxout/fax1.tif", "II*");
    names::PhoneBook phoneBook(installation_->file("telbook.dat"));
    logview::TLogView view(nullptr, logview::LogKind::Fax, paths(), phoneBook);
    // Records the question and its title, and always answers yes.
    QString asked;
    logview::setQuestionAnswerer([&](const QString& text, const QString& title) {
        asked = text + "|" + title;
        return true;
    });
    // A waiting fax job that names fax2.tif, not the logged fax1.tif.
    installation_->write("fax.job", "1,00.00.0000 00:00,0309999,fax2.tif\r\n");
    view.deleteLog();
    // The question's title is the log's full path.
    QCOMPARE(asked, QStringLiteral("Soll das Protokoll wirklich komplett gelöscht werden?|") +
                        QString::fromStdString(installation_->file("fax.log")));
    QVERIFY(!platform::resolveExistingPath(installation_->file("fax.log")));
    QCOMPARE(view.list()->model()->rowCount(), 0);
    // a waiting fax job still needs its documents
    QVERIFY(platform::resolveExistingPath(installation_->file("faxout/fax1.tif")));
    // Without the job, a second delete removes the document even though the log is already gone.
    std::remove(installation_->file("fax.job").c_str());
    view.deleteLog();
    QVERIFY(!platform::resolveExistingPath(installation_->file("faxout/fax1.tif")));
}

void LogviewWindowsTest::callBackOrderIsAJobForTheServer() {
    // Replaces win.ini with only the NetBios name PC1, which ends the job line after a 0.
    installation_->write("win.ini", "[Telvanta]\r\nNetBios=PC1\r\n");
    names_desktop::RedialDialog dialog(nullptr, QStringLiteral("0309876"), QStringLiteral("Anna"),
                                       QString::fromStdString(installation_->path()));
    QCOMPARE(dialog.target()->text(), QStringLiteral("0309876"));
    dialog.accept();  // no telephone of one's own yet: refused, said, nothing written
    QCOMPARE(boxes_.size(), std::size_t{1});
    QVERIFY(!platform::resolveExistingPath(installation_->file("dial.job")));
    // Extension 22 is one's own telephone and becomes the third field of the job.
    dialog.extension()->setText(QStringLiteral("22"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The job line holds 3, an all-zero time, extension 22, the target, its name, and then 0
    // followed by the NetBios name.
    QCOMPARE(names::JobFile(installation_->file("dial.job")).lines(),
             (std::vector<std::string>{"3,00.00.0000 00:00,22,0309876,Anna,0PC1"}));
    // A new dialog with no target reads the extension back, so the accepted one was stored.
    names_desktop::RedialDialog again(nullptr, QString(), QString(),
                                      QString::fromStdString(installation_->path()));
    QCOMPARE(again.extension()->text(), QStringLiteral("22"));
}

void LogviewWindowsTest::settingPromptsWriteTheWorkstationSettings() {
    logview::LogFrame frame(paths());
    std::vector<desktop::TextPrompt> prompts;
    desktop::setTextAnswerer([&](const desktop::TextPrompt& prompt) -> std::optional<QString> {
        prompts.push_back(prompt);
        return prompt.caption == QStringLiteral("Usernummern") ? QStringLiteral("12;345")
                                                               : QStringLiteral("47;11");
    });
    // 3006 asks for the voice-mail user numbers and 3041 for the MSNs to show; each answer is
    // written to win.ini.
    frame.runCommand(3006);
    frame.runCommand(3041);
    QCOMPARE(prompts.size(), std::size_t{2});
    QCOMPARE(prompts[0].prompt,
             QStringLiteral("Geben Sie bitte die Voice-Mail-Benutzernummern ein, deren Mail auf "
                            "dieser Workstation angezeigt werden sollen.\n(Mehrere IDs getrennt "
                            "durch ';'):"));
    // The first prompt starts from VoiceMailID=12 written in init().
    QCOMPARE(prompts[0].value, QStringLiteral("12"));
    QCOMPARE(prompts[0].maximumLength, 59);
    QCOMPARE(prompts[0].allowedCharacters, QStringLiteral("0-9;"));
    QCOMPARE(prompts[1].caption, QStringLiteral("Gesprächsübernahme"));
    QCOMPARE(prompts[1].prompt,
             QStringLiteral("Geben Sie bitte die Rufnummern (MSN) ein, deren Rufe Sie auf dieser "
                            "Workstation sehen wollen.\n(Mehrere Nummern getrennt durch ';'):"));
    QCOMPARE(prompts[1].maximumLength, 99);
    QVERIFY(prompts[1].allowedCharacters.isEmpty());
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    QCOMPARE(winIni.readString("Telvanta", "VoiceMailID", ""), std::string("12;345"));
    QCOMPARE(winIni.readString("Telvanta", "ShowMSN", ""), std::string("47;11"));
    // Each user number is padded to five digits: 12 to 00012 and 345 to 00345.
    QCOMPARE(frame.client()->userNumbers(), (std::vector<std::string>{"00012", "00345"}));
    // "Abbruch" changes nothing
    desktop::setTextAnswerer([](const desktop::TextPrompt&) { return std::nullopt; });
    frame.runCommand(3041);
    QCOMPARE(winIni.readString("Telvanta", "ShowMSN", ""), std::string("47;11"));
}

void LogviewWindowsTest::callBackFollowsTheControllersServices() {
    // With service 1=12, command 3113 is disabled, and so is the first context-menu entry.
    installation_->write("telvanta.ini", "[CAPI-Services]\r\n1=12\r\n");
    logview::LogFrame frame(paths());
    QVERIFY(!frame.commandEnabled(3113));
    QMenu* menu = frame.contextMenu();
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    QCOMPARE(texts,
             (QStringList{"&Rückruf...", "&Nummer lernen...", "-", "&Benutzerverwaltung..."}));
    QVERIFY(!menu->actions()[0]->isEnabled());
    // The test deletes the returned menu itself.
    delete menu;
    installation_->write("telvanta.ini", "[CAPI-Services]\r\n1=13\r\n");
    // Ten polls leave the old services in force; the settings file is read again only on the
    // eleventh.
    for (int tick = 1; tick < 11; ++tick) {
        frame.client()->poll();
    }
    QVERIFY(!frame.commandEnabled(3113));  // read again on the eleventh tick only
    frame.client()->poll();
    QVERIFY(frame.commandEnabled(3113));
}

void LogviewWindowsTest::everyMenuCommandHasAHint() {
    logview::LogFrame frame(paths());
    QStringList commands;
    // Every item of every menu must carry a status tip; an item without one is reported by its
    // object name.
    for (QAction* menu : frame.menuBar()->actions()) {
        for (const QAction* item : menu->menu()->actions()) {
            if (!item->isSeparator()) {
                commands << item->objectName();
                QVERIFY2(!item->statusTip().isEmpty(), qPrintable(item->objectName()));
            }
        }
    }
    // The object names list the commands in menu order.
    QCOMPARE(commands,
             (QStringList{"command3003", "command24310", "command3005", "command3002",
                          "command3001", "command3015", "command3032", "command3009", "command3114",
                          "command3010", "command3011", "command3022", "command3039", "command3041",
                          "command3006", "command3047", "command3050"}));
    QStringList tools;
    for (const QAction* action : frame.findChild<QToolBar*>(QStringLiteral("toolBar"))->actions()) {
        // mid(4) drops a four-character prefix from each tool's object name, and separators show
        // as |.
        tools << (action->isSeparator() ? QStringLiteral("|") : action->objectName().mid(4));
    }
    QCOMPARE(tools, (QStringList{"3015", "3032", "|", "3003", "|", "3022", "3011", "|", "3005",
                                 "3002", "|", "3001", "|", "3010", "3009"}));
}

void LogviewWindowsTest::firstStartShowsEveryColumnAndAWholeActivityLine() {
    appendToLog(kRecordingCall);
    logview::LogFrame frame(paths());
    // The temporary win.ini holds no frame, so this shows the first-start layout.
    frame.showAsStored();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const desktop::TMyListWindow* calls = frame.client()->callList();
    const desktop::TMyListWindow* activities = frame.client()->activityList();
    QVERIFY2(calls->viewport()->width() >= calls->header()->length(),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(calls->viewport()->width())
                            .arg(calls->header()->length())));
    // A long activity line with a user number and a name sets the width the activity viewport must
    // reach.
    const int wholeLine = activities->fontMetrics().horizontalAdvance(
        QStringLiteral("00012 Erika Mustermann angemeldet"));
    QVERIFY2(
        activities->viewport()->width() >= wholeLine,
        qPrintable(QStringLiteral("%1 < %2").arg(activities->viewport()->width()).arg(wholeLine)));
}

void LogviewWindowsTest::screenshotsOfTheWindows() {
    message("rec00000001.pcm", 30);
    message("00012100.pcm", 600);
    appendToLog(kRecordingCall);
    appendToLog("05.01.2026,12:05:00,00:00,R#00012,0171555,!! 34A9(Ziel besetzt),\r\n");
    appendToLog(kVoiceMailCall);
    logview::LogFrame frame(paths());
    frame.showAsStored();
    // Row 0, the recording call, is selected and its activities rebuilt before the picture is
    // taken.
    frame.client()->callList()->selectDisplayRow(0);
    frame.client()->rebuildActivityList();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(!testing_support::saveWindowScreenshot(frame, "tv_log_main").isEmpty());

    logview::VoiceMailDialog dialog(&frame, "00012", installation_->path(), installation_->path(),
                                    installation_->path(), [] { return 0; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!testing_support::saveWindowScreenshot(dialog, "tv_log_voice_mail").isEmpty());

    logview::CallerInfo player(&frame, installation_->file("telvanta.log"), installation_->path(),
                               installation_->path(), "+@rec",
                               [&](long line) { frame.client()->selectCallLine(line); });
    logview::AllVoiceMail all(&frame, installation_->path(), installation_->path(),
                              [] { return 0; });
    installation_->write("dial.log",
                         "05.01.2026,12:00,22,0309876,PC1,OK\r\n"
                         "05.01.2026,12:30,22,0305555,PC1,Ziel nicht erreichbar "
                         "(34A9:Ziel besetzt)\r\n");
    // The call-back log uses the frame's phone book, so its first row shows Anna.
    logview::TLogView view(&frame, logview::LogKind::CallBack, paths(),
                           frame.client()->phoneBook());
    logview::TLogViewInfoSMS details(
        &frame, logview::parseSmsDetails("05.01.2026,12:01:00,D2,0172666,00:10,OK,4712,Hallo "
                                         "Anna, der Termin morgen um 10 Uhr steht."));
    names_desktop::RedialDialog redial(&frame, QStringLiteral("0309876"), QStringLiteral("Anna"),
                                       QString::fromStdString(installation_->path()));
    // Each further window is shown alone, saved under its name and hidden again.
    const std::pair<QWidget*, const char*> windows[] = {{&player, "tv_log_answering_machine"},
                                                        {&all, "tv_log_all_voice_mails"},
                                                        {&view, "tv_log_dial_log"},
                                                        {&details, "tv_log_sms_details"},
                                                        {&redial, "tv_log_call_back"}};
    for (const auto& [window, name] : windows) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(!testing_support::saveWindowScreenshot(*window, name).isEmpty(), name);
        window->hide();
    }
}

QTEST_MAIN(LogviewWindowsTest)
#include "logview_windows_test.moc"
