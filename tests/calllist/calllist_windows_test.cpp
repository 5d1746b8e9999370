// tv_phone's windows on the offscreen platform: the call list as phone.log grows, the
// announcement and its rules, the commands, the call-back dialog and the frame's placement.
// A picture of the main window is kept.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "calllist/phone_frame.h"
#include "calllist/t_main.h"
#include "common/desktop/call_action_prompt.h"
#include "common/desktop/message_box.h"
#include "common/desktop/my_list_window.h"
#include "common/settings/program_titles.h"
#include "names/desktop/redial_dialog.h"
#include "names/names_context.h"
#include "names/telbook_record.h"
#include "platform/window_presence.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/window_screenshot.h"

using calllist::TMain;

namespace {

const char* const kFixture =
    "12.05.2026,09:15:00,4711,0301234567,1\r\n"
    "12.05.2026,11:40:12,4711,,4\r\n"
    "12.05.2026,17:02:45,0815,040999,17\r\n"
    "13.05.2026,08:01:00,4711,0301234567,99\r\n";

// A clock on which every look at the tick count takes 800 milliseconds: a lookup on an
// unreachable network drive.
class SlowNetworkClock final : public platform::Clock {
public:
    std::uint64_t tickCount() const override { return ticks_ += 800; }
    std::chrono::milliseconds uptime() const override { return std::chrono::milliseconds(ticks_); }
    platform::LocalTime localTime() const override { return {2026, 5, 13, 3, 12, 0, 0, 0}; }
    bool setLocalTime(const platform::LocalTime&) override { return false; }

private:
    mutable std::uint64_t ticks_ = 0;
};

}  // namespace

class CalllistWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsEveryCallWithSeparatorsAndNames();
    void lineThatIsNoCallEndsTheReadingUntilTheFileChanges();
    void readingOnStopsAtALineThatIsNoCall();
    void appendedCallIsSelectedAndAnnounced();
    void partialLastLineWaitsForItsEnd();
    void truncatedFileIsReadAgainWithoutAnnouncement();
    void noAnnouncementWhileTheVoiceServerRunsHere();
    void showMsnFilterDecidesTheAnnouncement();
    void automaticCallActionRunsAtOnce();
    void changedPhoneBookIsReadOnTheEleventhTick();
    void slowNetworkLookupPollsOnceAMinute();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void menusAndTheirHints();
    void callActionPromptNamesThePlaceholders();
    void commandsFollowTheListAndTheServices();
    void contextMenuOffersCallBackAndTheNames();
    void callBackWritesTheJobLine();
    void callBackOfACallWithoutNumberAsksForIt();
    void framePlacementKeepsTheWindowUsable_data();
    void framePlacementKeepsTheWindowUsable();
    void closingStoresThePlacement();
    void firstStartShowsEveryColumnWhole();
    void screenshotOfTheMainWindow();

private:
    void appendToLog(const std::string& text);
    settings::InstallationPaths paths() const;
    std::unique_ptr<TMain> makeClient(const platform::Clock& clock = platform::systemClock());
    static QString cell(TMain& client, int row, int column) {
        return client.callList()->CellText(row, column);
    }

    std::unique_ptr<testing_support::TemporaryDirectory> installation_;
    std::vector<QStringList> announcements_;
    std::vector<std::string> boxes_;
};

void CalllistWindowsTest::init() {
    installation_ = std::make_unique<testing_support::TemporaryDirectory>();
    qputenv("TELVANTA_WININI", QByteArray::fromStdString(installation_->file("win.ini")));
    qputenv("TELVANTA_PROGDIR", QByteArray::fromStdString(installation_->path()));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(installation_->path()));
    installation_->write("win.ini", "[Telvanta]\r\n");
    names::TelbookRecord anna;
    anna.name = "Anna";
    anna.telephone = "0301234567";
    names::TelbookRecord office;
    office.name = "Büro";
    office.telephone = "4711";
    installation_->write("telbook.dat",
                         names::encodeTelbookRecord(anna) + names::encodeTelbookRecord(office));
    names::initializeNames(installation_->path(), installation_->path(), installation_->path(),
                           installation_->file("telvanta.ini"));
    announcements_.clear();
    boxes_.clear();
    desktop::setMessageBoxSink(
        [this](const std::string& text, const std::string&) { boxes_.push_back(text); });
}

void CalllistWindowsTest::cleanup() {
    desktop::setMessageBoxSink({});
    desktop::setQuestionSink({});
    installation_.reset();
}

settings::InstallationPaths CalllistWindowsTest::paths() const {
    settings::InstallationPaths result;
    result.programDirectory = installation_->path();
    result.workingDirectory = installation_->path();
    result.helpDirectory = installation_->path();
    result.settingsFile = installation_->file("telvanta.ini");
    return result;
}

void CalllistWindowsTest::appendToLog(const std::string& text) {
    std::ofstream(installation_->file("phone.log"), std::ios::app | std::ios::binary) << text;
}

std::unique_ptr<TMain> CalllistWindowsTest::makeClient(const platform::Clock& clock) {
    auto client = std::make_unique<TMain>(paths(), nullptr, clock);
    client->pollTimer().stop();  // the test polls
    client->setAnnouncer(
        [this](const QString& first, const QString& second, const QString& action) {
            announcements_.push_back({first, second, action});
        });
    client->readWholeFile();
    return client;
}

void CalllistWindowsTest::readsEveryCallWithSeparatorsAndNames() {
    appendToLog(kFixture);
    auto client = std::make_unique<TMain>(paths());
    // The first reading comes from the event loop, without announcement.
    QTRY_COMPARE(client->callList()->model()->rowCount(), 5);
    const QStringList expected[] = {
        {"12.05.2026     09:15:00", "0301234567", "Anna", "Büro", "  1 = Sprache"},
        {"12.05.2026     11:40:12", "?", "?", "Büro", "  4 = Sprache 3,1kHz"},
        {"12.05.2026     17:02:45", "040999", "?", "0815", "17 = Fax G2/3"},
        {"--------------", "", "", "", ""},
        {"13.05.2026     08:01:00", "0301234567", "Anna", "Büro", "99"},
    };
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            QCOMPARE(cell(*client, row, column), expected[row][column]);
        }
    }
    QCOMPARE(client->callList()->SelectedRowPosition(), 4);
    QCOMPARE(client->selectedNumber(), QStringLiteral("0301234567"));
    QCOMPARE(client->selectedName(), QStringLiteral("Anna"));
    QVERIFY(announcements_.empty());
    const QStringList titles = {"Anruf um", "Nummer des Anrufers", "Name", "gerufene Nummer",
                                "Dienst"};
    const int widths[] = {120, 120, 140, 80, 120};
    for (int column = 0; column < 5; ++column) {
        QCOMPARE(client->callList()->model()->headerData(column, Qt::Horizontal).toString(),
                 titles[column]);
        const int width = client->callList()->columnWidth(column);
        QVERIFY(width >= widths[column]);
        // Dates, numbers and services show whole in today's font.
        for (const int row : {0, 1, 2, 4}) {
            QCOMPARE(client->callList()->shortenedText(cell(*client, row, column), width),
                     cell(*client, row, column));
        }
    }
}

void CalllistWindowsTest::lineThatIsNoCallEndsTheReadingUntilTheFileChanges() {
    const std::string first = "12.05.2026,09:15:00,4711,0301234567,1\r\n";
    const std::string second = "12.05.2026,09:20:00,4711,0301234567,1\r\n";
    appendToLog(first + "Salat\r\n" + second);
    auto client = makeClient();
    QCOMPARE(client->callList()->model()->rowCount(), 1);
    QCOMPARE(cell(*client, 0, 0), QStringLiteral("12.05.2026     09:15:00"));
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 1);
    // A new call changes the file: it is read from the start and stops at the same line.
    appendToLog("12.05.2026,09:30:00,0815,,1\r\n");
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 1);
    QCOMPARE(client->callList()->SelectedRowPosition(), 0);
    // The mended file is read whole, without announcement.
    installation_->write("phone.log", first + second + "12.05.2026,09:30:00,0815,,1\r\n");
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 3);
    QCOMPARE(cell(*client, 2, 3), QStringLiteral("0815"));
    QVERIFY(announcements_.empty());
}

void CalllistWindowsTest::readingOnStopsAtALineThatIsNoCall() {
    appendToLog("12.05.2026,09:15:00,4711,0301234567,1\r\n");
    auto client = makeClient();
    appendToLog(
        "12.05.2026,09:20:00,0815,0301234567,1\r\nkaputt\r\n"
        "12.05.2026,09:30:00,4711,,1\r\n");
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 2);
    QCOMPARE(client->callList()->SelectedRowPosition(), 1);
    // The last call read is announced, not the lines after the broken one.
    QCOMPARE(announcements_.size(), std::size_t{1});
    QCOMPARE(announcements_[0], (QStringList{"Anruf für 0815", "Anna (0301234567)", ""}));
}

void CalllistWindowsTest::appendedCallIsSelectedAndAnnounced() {
    appendToLog(kFixture);
    auto client = makeClient();
    QVERIFY(announcements_.empty());
    appendToLog("13.05.2026,09:30:00,4711,0301234567,1\r\n");
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 6);
    QCOMPARE(client->callList()->SelectedRowPosition(), 5);
    QCOMPARE(announcements_.size(), std::size_t{1});
    QCOMPARE(announcements_[0], (QStringList{"Anruf für Büro (4711)", "Anna (0301234567)", ""}));
    appendToLog("14.05.2026,00:00:01,0815,,1\r\n");
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 8);  // a separator and the call
    QCOMPARE(announcements_.back(), (QStringList{"Anruf für 0815", "? (?)", ""}));
    client->poll();
    QCOMPARE(announcements_.size(), std::size_t{2});  // nothing new, nothing announced
}

void CalllistWindowsTest::partialLastLineWaitsForItsEnd() {
    appendToLog(kFixture);
    auto client = makeClient();
    appendToLog("13.05.2026,09:30:00,4711,03012");
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 5);
    QVERIFY(announcements_.empty());
    appendToLog("34567,1\r\n");
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 6);
    QCOMPARE(cell(*client, 5, 1), QStringLiteral("0301234567"));
    QCOMPARE(announcements_.size(), std::size_t{1});
}

void CalllistWindowsTest::truncatedFileIsReadAgainWithoutAnnouncement() {
    appendToLog(kFixture);
    auto client = makeClient();
    installation_->write("phone.log", "14.05.2026,10:00:00,4711,0301234567,1\r\n");
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 1);  // no separator before the first call
    QCOMPARE(cell(*client, 0, 0), QStringLiteral("14.05.2026     10:00:00"));
    QVERIFY(announcements_.empty());
    std::remove(installation_->file("phone.log").c_str());
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 0);
    QVERIFY(!client->hasRows());
}

void CalllistWindowsTest::noAnnouncementWhileTheVoiceServerRunsHere() {
    appendToLog(kFixture);
    auto client = makeClient();
    const std::unique_ptr<platform::WindowTitleSocket> server =
        platform::WindowTitleSocket::listen(settings::kVoiceServerTitle);
    QVERIFY(server != nullptr);
    appendToLog("13.05.2026,09:30:00,4711,0301234567,1\r\n");
    client->poll();
    QCOMPARE(client->callList()->model()->rowCount(), 6);  // the call is listed all the same
    QVERIFY(announcements_.empty());
}

void CalllistWindowsTest::showMsnFilterDecidesTheAnnouncement() {
    installation_->write("win.ini", "[Telvanta]\r\nShowMSN=123;456\r\n");
    auto client = makeClient();
    for (const char* called : {"1234", "789", "4567"}) {
        appendToLog("13.05.2026,09:30:00," + std::string(called) + ",0301234567,1\r\n");
        client->poll();
    }
    QCOMPARE(announcements_.size(), std::size_t{2});
    QCOMPARE(announcements_[0][0], QStringLiteral("Anruf für 1234"));
    QCOMPARE(announcements_[1][0], QStringLiteral("Anruf für 4567"));
}

void CalllistWindowsTest::automaticCallActionRunsAtOnce() {
    const std::string marker = installation_->file("started");
    installation_->write("win.ini",
                         "[Telvanta]\r\nAnrufAktion=touch " + marker + "\r\nAnrufAktionAuto=1\r\n");
    auto client = makeClient();
    appendToLog("13.05.2026,09:30:00,4711,0301234567,1\r\n");
    client->poll();
    QCOMPARE(announcements_.size(), std::size_t{1});
    QCOMPARE(announcements_[0][2], QString());  // the popup offers no action then
    QTRY_VERIFY(QFile::exists(QString::fromStdString(marker)));
}

void CalllistWindowsTest::changedPhoneBookIsReadOnTheEleventhTick() {
    appendToLog(kFixture);
    auto client = makeClient();
    QCOMPARE(cell(*client, 2, 2), QStringLiteral("?"));
    names::TelbookRecord hamburg;
    hamburg.name = "Hamburg";
    hamburg.telephone = "040999";
    installation_->write("telbook.dat", names::encodeTelbookRecord(hamburg));
    for (int tick = 1; tick < TMain::kCheckTicks; ++tick) {
        client->poll();
    }
    QCOMPARE(cell(*client, 2, 2), QStringLiteral("?"));
    client->poll();
    QCOMPARE(cell(*client, 2, 2), QStringLiteral("Hamburg"));
    QCOMPARE(cell(*client, 0, 2), QStringLiteral("?"));  // Anna left the phone book
    QVERIFY(announcements_.empty());
}

void CalllistWindowsTest::slowNetworkLookupPollsOnceAMinute() {
    const SlowNetworkClock clock;
    auto client = makeClient(clock);
    client->pollTimer().start(TMain::kPollInterval);
    client->poll();
    QVERIFY(client->slowPolling());
    QCOMPARE(client->pollTimer().interval(), TMain::kSlowPollInterval);
    appendToLog(kFixture);
    client->poll();
    QVERIFY(!client->slowPolling());
    QCOMPARE(client->pollTimer().interval(), TMain::kPollInterval);
    QCOMPARE(client->callList()->model()->rowCount(), 5);

    // A quick lookup of a missing file keeps the short interval.
    std::remove(installation_->file("phone.log").c_str());
    auto quick = makeClient();
    quick->pollTimer().start(TMain::kPollInterval);
    quick->poll();
    QVERIFY(!quick->slowPolling());
    QCOMPARE(quick->pollTimer().interval(), TMain::kPollInterval);
}

void CalllistWindowsTest::deleteAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

void CalllistWindowsTest::deleteAsksFirst() {
    QFETCH(bool, yes);
    appendToLog(kFixture);
    auto client = makeClient();
    std::vector<std::pair<std::string, std::string>> questions;
    desktop::setQuestionSink([&](const std::string& text, const std::string& title) {
        questions.emplace_back(text, title);
        return yes;
    });
    client->deleteLog();
    QCOMPARE(questions.size(), std::size_t{1});
    QCOMPARE(questions[0].first, "Soll das Protokoll wirklich gelöscht werden?");
    QCOMPARE(questions[0].second, "Telvanta - Anruferliste");
    QCOMPARE(QFile::exists(QString::fromStdString(installation_->file("phone.log"))), !yes);
    QCOMPARE(client->callList()->model()->rowCount(), yes ? 0 : 5);
}

void CalllistWindowsTest::callActionPromptNamesThePlaceholders() {
    // The prompt is a window: this test has a (virtual) display.
    struct DisplayShown {
        DisplayShown() { qputenv("TELVANTA_HEADLESS", "0"); }
        ~DisplayShown() { qputenv("TELVANTA_HEADLESS", "1"); }
    } display;
    calllist::PhoneFrame frame(paths());
    QString prompt;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<desktop::CallActionPrompt*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        prompt = dialog->findChild<QLabel*>(QStringLiteral("prompt"))->text();
        dialog->reject();
    });
    frame.runCommand(3039);
    QCOMPARE(prompt,
             QStringLiteral("Geben Sie eine Kommandozeile ein, die bei einem Anruf ausgeführt "
                            "werden soll. (&NR als Platzhalter für die Nummer,&NA für den "
                            "Telefonbuchnamen)"));
}

void CalllistWindowsTest::menusAndTheirHints() {
    calllist::PhoneFrame frame(paths());
    QStringList titles;
    for (QAction* menu : frame.menuBar()->actions()) {
        titles << menu->text();
    }
    QCOMPARE(titles, (QStringList{"&Datei", "&Konfiguration", "&Öffnen", "&Hilfe"}));
    const std::pair<int, const char*> hints[] = {
        {3011, "Aufnahme der aktuellen Nummer in das Anrufer-Telefonbuch"},
        {3014, "Protokoll und Zugriff auf Sprachaufzeichnungen"},
        {3022, "Konfiguration der Benutzerverwaltung und des Telefonbuchs"},
        {3029, "Löschen des Anruferprotokolls"},
        {3113, "Telefonnumer des akuellen Eintrags zurückrufen"},
        {24310, "Beenden des Programms"},
    };
    for (const auto& [command, hint] : hints) {
        auto* action = frame.findChild<QAction*>(QStringLiteral("command%1").arg(command));
        QVERIFY(action != nullptr);
        QCOMPARE(action->statusTip(), QString::fromUtf8(hint));
    }
    for (const char* name :
         {"tool3014", "tool3032", "tool3029", "tool3022", "tool3011", "tool3113", "tool3047"}) {
        QVERIFY2(frame.findChild<QAction*>(QString::fromLatin1(name)) != nullptr, name);
    }
    QCOMPARE(frame.windowTitle(), QStringLiteral("Telvanta - Anrufe"));
}

void CalllistWindowsTest::commandsFollowTheListAndTheServices() {
    {
        calllist::PhoneFrame frame(paths());
        QVERIFY(!frame.commandEnabled(3029));
        QVERIFY(!frame.commandEnabled(3011));
        QVERIFY(!frame.commandEnabled(3113));
        QVERIFY(frame.commandEnabled(3022));
        appendToLog(kFixture);
        frame.client()->readWholeFile();
        QVERIFY(frame.commandEnabled(3029));
        QVERIFY(frame.findChild<QAction*>(QStringLiteral("command3029"))->isEnabled());
        QVERIFY(frame.findChild<QAction*>(QStringLiteral("tool3011"))->isEnabled());
    }
    installation_->write("telvanta.ini", "[CAPI-Services]\r\n1=5\r\n");
    calllist::PhoneFrame frame(paths());
    QVERIFY(frame.commandEnabled(3113));
    QVERIFY(frame.findChild<QAction*>(QStringLiteral("tool3113"))->isEnabled());
}

void CalllistWindowsTest::contextMenuOffersCallBackAndTheNames() {
    appendToLog(kFixture);
    calllist::PhoneFrame frame(paths());
    frame.client()->readWholeFile();
    QStringList texts;
    QList<bool> enabled;
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            enabled << action->isEnabled();
        }
        menu->close();
    });
    frame.showContextMenu();
    QCOMPARE(texts,
             (QStringList{"&Rückruf...", "&Nummer lernen...", "-", "&Benutzerverwaltung..."}));
    QCOMPARE(enabled, (QList<bool>{false, true, true, true}));  // no hold and retrieve
}

void CalllistWindowsTest::callBackWritesTheJobLine() {
    installation_->write("win.ini", "[Telvanta]\r\nNetBios=PC7\r\nRueckrufApparat=030111\r\n");
    appendToLog(kFixture);
    auto client = makeClient();
    // The selected call's number and name go to the call-back.
    names_desktop::RedialDialog dialog(nullptr, client->selectedNumber(), client->selectedName(),
                                       QString::fromStdString(installation_->path()));
    QCOMPARE(dialog.extension()->text(), QStringLiteral("030111"));
    QCOMPARE(dialog.target()->text(), QStringLiteral("0301234567"));
    dialog.extension()->setText(QStringLiteral("030 / 222"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(installation_->read("dial.job"), "3,00.00.0000 00:00,030222,0301234567,Anna,0PC7\r\n");
    QVERIFY(boxes_.empty());
}

void CalllistWindowsTest::callBackOfACallWithoutNumberAsksForIt() {
    appendToLog("12.05.2026,11:40:12,4711,,4\r\n");
    auto client = makeClient();
    QCOMPARE(client->selectedNumber(), QString());  // "?" is no number
    QCOMPARE(client->selectedName(), QString());
    names_desktop::RedialDialog dialog(nullptr, client->selectedNumber(), client->selectedName(),
                                       QString::fromStdString(installation_->path()));
    dialog.extension()->setText(QStringLiteral("030222"));
    dialog.accept();
    QCOMPARE(boxes_.size(), std::size_t{1});
    QVERIFY(installation_->read("dial.job").empty());
}

void CalllistWindowsTest::framePlacementKeepsTheWindowUsable_data() {
    QTest::addColumn<std::optional<QRect>>("stored");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("nothing stored") << std::optional<QRect>() << QRect(237, 0, 550, 460);
    QTest::newRow("as stored") << std::optional(QRect(10, 20, 600, 500)) << QRect(10, 20, 600, 500);
    QTest::newRow("too narrow") << std::optional(QRect(10, 20, 50, 500)) << QRect(10, 20, 550, 500);
    QTest::newRow("too low") << std::optional(QRect(10, 20, 600, 99)) << QRect(10, 20, 600, 400);
    QTest::newRow("larger than the screen")
        << std::optional(QRect(10, 20, 1025, 769)) << QRect(10, 20, 550, 400);
    QTest::newRow("corner off the screen")
        << std::optional(QRect(-32000, 2000, 600, 500)) << QRect(0, 0, 600, 500);
}

void CalllistWindowsTest::framePlacementKeepsTheWindowUsable() {
    QFETCH(std::optional<QRect>, stored);
    QFETCH(QRect, expected);
    QCOMPARE(calllist::framePlacement(QRect(0, 0, 1024, 768), QSize(550, 460), stored), expected);
}

void CalllistWindowsTest::closingStoresThePlacement() {
    installation_->write("win.ini", "[Telvanta]\r\nTV_Phone_pos=30,40,600,420\r\n");
    appendToLog(kFixture);
    std::string storedWidths;
    {
        calllist::PhoneFrame frame(paths());
        frame.client()->readWholeFile();
        frame.showAsStored();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.size(), QSize(600, 420));
        frame.move(50, 60);
        QStringList widths;
        for (int column = 0; column < 5; ++column) {
            widths << QString::number(frame.client()->callList()->columnWidth(column));
        }
        storedWidths = "12=" + widths.join(QLatin1Char(',')).toStdString();
        frame.close();
    }
    const std::string ini = installation_->read("win.ini");
    QVERIFY2(ini.find("TV_Phone_pos=50,60,600,420") != std::string::npos, ini.c_str());
    QVERIFY2(ini.find("TV_Phone_State=0") != std::string::npos, ini.c_str());
    QVERIFY2(ini.find("[Telvanta]\r\n") != std::string::npos, ini.c_str());
    QVERIFY2(ini.find(storedWidths) != std::string::npos, ini.c_str());
}

void CalllistWindowsTest::firstStartShowsEveryColumnWhole() {
    appendToLog(kFixture);
    calllist::PhoneFrame frame(paths());
    frame.client()->readWholeFile();
    frame.showAsStored();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const desktop::TMyListWindow* list = frame.client()->callList();
    QVERIFY2(list->viewport()->width() >= list->header()->length(),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(list->viewport()->width())
                            .arg(list->header()->length())));
}

void CalllistWindowsTest::screenshotOfTheMainWindow() {
    appendToLog(kFixture);
    appendToLog("13.05.2026,10:12:30,4711,0891234567,16\r\n");
    calllist::PhoneFrame frame(paths());
    frame.client()->readWholeFile();
    frame.showAsStored();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(!testing_support::saveWindowScreenshot(frame, "tv_phone_main").isEmpty());
}

QTEST_MAIN(CalllistWindowsTest)
#include "calllist_windows_test.moc"
