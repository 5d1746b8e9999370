// tv_conf's main window and shared dialogs on the offscreen platform: the menu with its
// items, hints, separators and enabled states, the tool bar, placement, the programs it
// starts, the consistency check on "OK" and "Übernehmen" with the offer to start the voice
// server, the input and selection dialogs, and the single-instance start of the program.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <set>

#include "common/desktop/message_box.h"
#include "config/config_frame.h"
#include "config/consistency_finding.h"
#include "config/dialog_launcher.h"
#include "config/dialog_placement.h"
#include "config/input.h"
#include "config/installed_dialogs.h"
#include "config/select.h"
#include "config/selection_entries.h"
#include "config/t_main.h"
#include "names/names_context.h"
#include "names/telbook_record.h"
#include "pcmconv/tvpcm32.h"
#include "platform/profile_file.h"
#include "platform/window_presence.h"
#include "tests/support/window_screenshot.h"

using config::ConfigCommand;
using config::ConfigFrame;
using config::SettingsDialog;

// Registers both enums with Qt's meta-type system, which QTest::addColumn and QFETCH need in order
// to carry them as rows of the data tables below.
Q_DECLARE_METATYPE(config::ConfigCommand)
Q_DECLARE_METATYPE(config::InputCharacters)

namespace {

// One program start that the frame asks for: the program name and its arguments. The defaulted
// equality lets QCOMPARE compare whole vectors of starts.
struct Started {
    std::string name;
    std::vector<std::string> arguments;
    bool operator==(const Started&) const = default;
};

// Stands in for the real dialog launcher. canOpen answers only from the set `available`, and open
// only records the request, so a test can fix which settings items are enabled and see what was
// opened over which parent.
class FakeLauncher final : public config::DialogLauncher {
public:
    std::set<SettingsDialog> available;
    std::vector<std::pair<SettingsDialog, QWidget*>> opened;

    bool canOpen(SettingsDialog dialog) const override { return available.contains(dialog); }
    void open(SettingsDialog dialog, QWidget* parent) override {
        opened.emplace_back(dialog, parent);
    }
};

// One question or message box that was routed to the test sinks, kept as its text and its title.
struct Question {
    std::string text;
    std::string title;
};

// A menu's items as their texts, "-" for a separator.
QStringList itemTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        // Separators are listed as "-" so a whole menu can be compared against a single expected
        // list.
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Finds a top-level menu by its exact text, ampersand included. Returns nullptr when no menu bar
// entry matches, so callers must check the result before using it.
QMenu* menuNamed(ConfigFrame& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions()) {
        if (action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

}  // namespace

// Drives one ConfigFrame per test. The fake launcher, the service callbacks and the desktop sinks
// write into the fields below, and the test reads its results back from them. No real program is
// started and no real dialog box is shown.
class ConfShellTest : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs once before all tests; init and cleanup run around each test and reset
    // every recorded result.
    void initTestCase();
    void init();
    void cleanup();

    void menuBarHasItsFourMenus();
    // Each *_data slot fills the table of rows that the slot of the same name without the suffix
    // then runs once per row.
    void menusHoldEveryItemWithSeparators_data();
    void menusHoldEveryItemWithSeparators();
    void itemsShowTheirHints_data();
    void itemsShowTheirHints();
    void selectedItemShowsItsHintInTheStatusBar();
    void toolBarButtonsAreTheMenuCommands();
    void settingsItemsAreEnabledOnlyWhenTheirDialogCanOpen();
    void settingsItemOpensItsDialogOverTheFrame();
    void installedDialogsOpenEachSettingsDialog_data();
    void installedDialogsOpenEachSettingsDialog();
    void openMenuStartsTheProgramsWithNosplash_data();
    void openMenuStartsTheProgramsWithNosplash();
    void holidayListOpensTheIniViewer();
    void holidayListWithoutViewerSaysSo();
    void frameStartsCentredAndThenFitsItsClient();
    void dialogsAreCentredOrBelowTheCentre();
    void okWithAFindingStaysOpenOnOkAndLeavesOnCancel();
    void okWhenConsistentOffersTheServerAndLeaves_data();
    void okWhenConsistentOffersTheServerAndLeaves();
    void runningServerIsRecognisedByItsTitle();
    void networkDirectoryGetsNoOffer();
    void applyRunsTheCheckAndStaysOpen();
    void cancelLeavesWithoutTheCheck();
    void escapeDoesNotCloseTheWindow();
    void closingStoresTheFramePlace();
    void inputRefusesAnEmptyText();
    void inputTakesOnlyItsCharacters_data();
    void inputTakesOnlyItsCharacters();
    void inputNeverTakesMoreThanItGivesBack();
    void selectionListsASectionWithoutHelperKeys();
    void selectionOfBoardsShowsTheirNames();
    void selectionOfAnEmptySectionOffersStandard();
    void selectionPreselectsAndGivesThePartBeforeTheTab();
    void selectionClosesOnlyWithASelection();
    void selectionOffersTheVoiceMailUsers();
    void mainWindowScreenshot();
    void sharedDialogsScreenshots();
    void secondStartRaisesTheFirst();

private:
    // Builds a frame on the fake launcher and services and shows it. Tests that check placement
    // before the window is shown build their frame directly.
    std::unique_ptr<ConfigFrame> makeFrame();
    config::ShellServices services();
    void writeCompleteInstallation() const;
    void set(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value) const;
    std::string programDirectory() const { return program_.path().toStdString() + "/"; }
    settings::InstallationPaths paths() const;

    // Four temporary directories: program files, XDG runtime, TMPDIR and the win.ini profile. Each
    // is removed when the test object ends.
    QTemporaryDir program_;
    QTemporaryDir runtime_;
    QTemporaryDir temporary_;
    QTemporaryDir profile_;
    FakeLauncher launcher_;
    // Programs the frame asked to start, in call order.
    std::vector<Started> started_;
    std::vector<std::string> iniFilesOpened_;
    // What the ini viewer callback reports. When it is false, the holiday list has to fall back to
    // an error message.
    bool iniViewerExists_ = true;
    bool networkDirectory_ = false;
    // Questions asked through the question sink, in order. Each one is answered with answer_.
    std::vector<Question> questions_;
    // Message boxes shown through the message box sink, which needs no answer.
    std::vector<Question> messages_;
    bool answer_ = true;
};

void ConfShellTest::initTestCase() {
    // Every later step writes into these directories, so the run stops at once if any of them
    // could not be created.
    QVERIFY(program_.isValid() && runtime_.isValid() && temporary_.isValid() && profile_.isValid());
    // The environment is pointed into the temporary directories before names and PCM are set up,
    // so files written by the code under test land there.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    qputenv("TMPDIR", temporary_.path().toUtf8());
    qputenv("TELVANTA_WININI", (profile_.path() + "/win.ini").toUtf8());
    qputenv("TELVANTA_PROGDIR", program_.path().toUtf8());
    const settings::InstallationPaths installation = paths();
    names::initializeNames(installation.programDirectory, installation.workingDirectory,
                           installation.helpDirectory, installation.settingsFile);
    Init_PcmDll(installation.programDirectory.c_str());
    // From here on, every question the desktop layer asks is recorded and answered with the
    // current answer_, so no real modal box appears. For example, with answer_ false the "Ja/Nein"
    // offer counts as declined.
    desktop::setQuestionSink([this](const std::string& text, const std::string& title) {
        questions_.push_back({text, title});
        return answer_;
    });
    desktop::setMessageBoxSink([this](const std::string& text, const std::string& title) {
        messages_.push_back({text, title});
    });
}

void ConfShellTest::init() {
    // Replaces the launcher with a fresh one: no dialog is available and nothing has been opened.
    launcher_ = FakeLauncher();
    started_.clear();
    iniFilesOpened_.clear();
    iniViewerExists_ = true;
    networkDirectory_ = false;
    questions_.clear();
    messages_.clear();
    answer_ = true;
    // Every test starts from the consistent installation. A test that needs a finding overwrites
    // single keys afterwards.
    writeCompleteInstallation();
}

void ConfShellTest::cleanup() {
    // Empties the program directory and creates it again, so the next init writes into an
    // existing, empty directory.
    QDir(program_.path()).removeRecursively();
    QDir().mkpath(program_.path());
    // Drops the stored frame place, so no position is carried over from one test to the next.
    QFile::remove(profile_.path() + "/win.ini");
}

settings::InstallationPaths ConfShellTest::paths() const {
    const std::string directory = programDirectory();
    // The program, working, help and settings directories are all the same directory, and the
    // settings file is telvanta.ini inside it.
    return {directory, directory, directory, directory + "telvanta.ini"};
}

void ConfShellTest::set(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) const {
    // Writes one key through ProfileFile, the same ini access the code under test reads with. Each
    // file name is relative to the program directory.
    QVERIFY(platform::ProfileFile(programDirectory() + file).writeString(section, key, value));
}

// Own number, one time profile for all numbers with every day, a call profile and its
// announcement: the consistency check finds nothing.
void ConfShellTest::writeCompleteInstallation() const {
    set("telvanta.ini", "CAPI", "EigeneMSN", "4711");
    set("telvanta.ini", "Common", "Modus", "0");
    set("telvanta.ini", "Common", "MSNAllProf", "Standard");
    set("telvanta.ini", "Time-Profiles", "Standard", "1");
    set("telvanta.ini", "Call-Profiles", "Tag", "1");
    set("telvanta.ini", "CallProfile Tag", "PLAYFILE", "start.pcm");
    // Writes all eight day sections of 1.ini, the weekdays plus the holiday section "FE", with one
    // range covering the whole day mapped to the call profile "Tag".
    for (const char* day : {"MO", "DI", "MI", "DO", "FR", "SA", "SO", "FE"}) {
        set("1.ini", day, "00:00-24:00 Uhr", "Tag");
    }
    // Creates start.pcm, the file named by PLAYFILE in the "CallProfile Tag" section, in the
    // program directory.
    QFile announcement(program_.filePath("start.pcm"));
    QVERIFY(announcement.open(QIODevice::WriteOnly));
    announcement.write(QByteArray(800, '\x55'));
}

config::ShellServices ConfShellTest::services() {
    // The three callbacks are given by position: program start, network directory query and ini
    // viewer. Their order must match ShellServices.
    return {
        [this](const std::string& name, const std::vector<std::string>& arguments) {
            started_.push_back({name, arguments});
        },
        [this](const std::string&) { return networkDirectory_; },
        [this](const std::string& path) {
            // Records the ini file path and reports whether a viewer was found.
            iniFilesOpened_.push_back(path);
            return iniViewerExists_;
        },
    };
}

std::unique_ptr<ConfigFrame> ConfShellTest::makeFrame() {
    auto frame = std::make_unique<ConfigFrame>(paths(), launcher_, services());
    // Showing the frame is what lets it fit itself to its client, and what lets a later OK, Cancel
    // or Exit be seen as hiding it.
    frame->show();
    return frame;
}

void ConfShellTest::menuBarHasItsFourMenus() {
    const auto frame = makeFrame();
    QCOMPARE(frame->windowTitle(), QStringLiteral("Telvanta - Konfiguration"));
    // The menu bar actions are compared by text, ampersands included.
    QCOMPARE(itemTexts(frame->menuBar()->actions()),
             QStringList({"&Datei", "&Öffnen", "&Konfiguration", "&Hilfe"}));
}

void ConfShellTest::menusHoldEveryItemWithSeparators_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    // The tab separates the item text from its shortcut label, so "\tAlt-F4" is part of the text
    // compared.
    QTest::newRow("Datei") << "&Datei" << QStringList{"&Beenden\tAlt-F4"};
    QTest::newRow("Öffnen") << "&Öffnen" << QStringList{"&Voice-Server", "&Protokoll", "&Anrufe"};
    // The separators split the settings items into the groups that the tool bar separators follow
    // too.
    QTest::newRow("Konfiguration") << "&Konfiguration"
                                   << QStringList{"Allgemeine &Einstell&ungen...",
                                                  "&Benutzerverwaltung...",
                                                  "-",
                                                  "&Zeitprofile...",
                                                  "&Anrufprofile...",
                                                  "&LCR-Konfiguration...",
                                                  "-",
                                                  "Informations-&Menüs...",
                                                  "&Vermittlungs-Optionen...",
                                                  "Be&nachrichtigungen...",
                                                  "-",
                                                  "&SMS...",
                                                  "-",
                                                  "&Interne Ansagen...",
                                                  "F&eiertags-Liste..."};
    // Hilfe holds its two items without separators.
    QTest::newRow("Hilfe") << "&Hilfe" << QStringList{"&Inhalt", "I&nfo..."};
}

void ConfShellTest::menusHoldEveryItemWithSeparators() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    const auto frame = makeFrame();
    QMenu* entries = menuNamed(*frame, menu);
    QVERIFY(entries != nullptr);
    QCOMPARE(itemTexts(entries->actions()), items);
}

void ConfShellTest::itemsShowTheirHints_data() {
    QTest::addColumn<ConfigCommand>("command");
    QTest::addColumn<QString>("hint");
    // One row per command with the exact status tip. Help contents is the one command with an
    // empty tip.
    QTest::newRow("Beenden") << ConfigCommand::Exit << "Beendet das Programm";
    QTest::newRow("Voice-Server") << ConfigCommand::VoiceServer
                                  << "Start des Voice-Servers (Aktivierung des Systems)";
    QTest::newRow("Protokoll") << ConfigCommand::Logs << "Protokolle und Zugriff auf Nachrichten";
    QTest::newRow("Anrufe") << ConfigCommand::Calls << "Übersicht über alle Anrufe";
    QTest::newRow("Allgemeine Einstellungen")
        << ConfigCommand::GeneralSettings
        << "Einstellungen, die nicht zeit- und anruferabhängig sind";
    QTest::newRow("Benutzerverwaltung")
        << ConfigCommand::UserAdministration
        << "Konfiguration der Benutzerverwaltung und des Telefonbuchs";
    QTest::newRow("Zeitprofile") << ConfigCommand::TimeProfiles
                                 << "Wie soll sich das System zu verschiedenen Zeiten verhalten? "
                                    "(Tagesabhängig, zeitabhängig)";
    QTest::newRow("Anrufprofile") << ConfigCommand::CallProfiles
                                  << "Wie verhält sich das System zu einem bestimmten Zeitpunkt?";
    QTest::newRow("LCR") << ConfigCommand::Lcr << "Least-Cost-Routing-Einstellungen";
    QTest::newRow("Menüs") << ConfigCommand::InformationMenus
                           << "Konfiguration des Informationsmenüs";
    QTest::newRow("Vermittlung") << ConfigCommand::TransferOptions
                                 << "Wahl der Vermittlungstechnik";
    QTest::newRow("Benachrichtigungen")
        << ConfigCommand::Notifications
        << "Optionen für Anwahl bei Benachrichtigung und Verbindungen";
    QTest::newRow("SMS") << ConfigCommand::Sms << "Konfiguration des SMS-Versands";
    QTest::newRow("Ansagen") << ConfigCommand::InternalAnnouncements
                             << "Umbelegung der internen Ansagen";
    QTest::newRow("Feiertage") << ConfigCommand::HolidayList << "Ergänzung der Feiertagsliste";
    QTest::newRow("Inhalt") << ConfigCommand::HelpContents << "";
    QTest::newRow("Info") << ConfigCommand::About << "Versionsinformationen";
}

void ConfShellTest::itemsShowTheirHints() {
    QFETCH(ConfigCommand, command);
    QFETCH(QString, hint);
    const auto frame = makeFrame();
    // frame->action gives the QAction that both the menu and the tool bar use, so the hint is
    // checked once for both.
    QCOMPARE(frame->action(command)->statusTip(), hint);
}

void ConfShellTest::selectedItemShowsItsHintInTheStatusBar() {
    const auto frame = makeFrame();
    QMenu* entries = menuNamed(*frame, QStringLiteral("&Konfiguration"));
    QVERIFY(entries != nullptr);
    // Popping up the menu and making an item active sets up the same path the mouse would take to
    // select it.
    entries->popup(frame->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(entries));
    entries->setActiveAction(frame->action(ConfigCommand::HolidayList));
    // Polls until the active item's status tip appears as the status bar message.
    QTRY_COMPARE(frame->statusBar()->currentMessage(),
                 QStringLiteral("Ergänzung der Feiertagsliste"));
    // The menu is closed so no popup is left over for the next test.
    entries->close();
}

void ConfShellTest::toolBarButtonsAreTheMenuCommands() {
    const auto frame = makeFrame();
    const QToolBar* toolBar = frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    QVERIFY(toolBar != nullptr);
    QStringList buttons;
    for (QAction* action : toolBar->actions()) {
        // A separator is shown as "|" and a button by its tool tip, which for an action without
        // its own tool tip is its text without the ampersands.
        buttons << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    }
    // The tool bar opens with two separators in a row, and Inhalt is the only help button.
    QCOMPARE(buttons,
             QStringList({"|", "|", "Allgemeine Einstellungen", "|", "Benutzerverwaltung", "|",
                          "Zeitprofile", "Anrufprofile", "|", "LCR-Konfiguration", "|",
                          "Informations-Menüs", "Benachrichtigungen", "|", "Inhalt"}));
    // A button is its menu item: the same hint, the same enabled state.
    QVERIFY(toolBar->actions().contains(frame->action(ConfigCommand::TimeProfiles)));
    QVERIFY(toolBar->actions().contains(frame->action(ConfigCommand::HelpContents)));
}

void ConfShellTest::settingsItemsAreEnabledOnlyWhenTheirDialogCanOpen() {
    // Only two settings dialogs can open. Every other settings item has to come out disabled.
    launcher_.available = {SettingsDialog::GeneralSettings, SettingsDialog::Sms};
    const auto frame = makeFrame();
    QVERIFY(frame->action(ConfigCommand::GeneralSettings)->isEnabled());
    QVERIFY(frame->action(ConfigCommand::Sms)->isEnabled());
    // The seven settings items whose dialogs the launcher cannot open.
    for (const ConfigCommand command :
         {ConfigCommand::TimeProfiles, ConfigCommand::CallProfiles, ConfigCommand::Lcr,
          ConfigCommand::InformationMenus, ConfigCommand::TransferOptions,
          ConfigCommand::Notifications, ConfigCommand::InternalAnnouncements}) {
        QVERIFY2(!frame->action(command)->isEnabled(), qPrintable(frame->action(command)->text()));
    }
    // These eight items do not ask the launcher: program starts, the viewer, help and about stay
    // enabled, and so does Benutzerverwaltung.
    for (const ConfigCommand command :
         {ConfigCommand::Exit, ConfigCommand::VoiceServer, ConfigCommand::Logs,
          ConfigCommand::Calls, ConfigCommand::UserAdministration, ConfigCommand::HolidayList,
          ConfigCommand::HelpContents, ConfigCommand::About}) {
        QVERIFY2(frame->action(command)->isEnabled(), qPrintable(frame->action(command)->text()));
    }
    // A disabled item does nothing.
    frame->action(ConfigCommand::TimeProfiles)->trigger();
    QVERIFY(launcher_.opened.empty());
}

void ConfShellTest::settingsItemOpensItsDialogOverTheFrame() {
    launcher_.available = {SettingsDialog::Notifications};
    const auto frame = makeFrame();
    frame->action(ConfigCommand::Notifications)->trigger();
    QCOMPARE(launcher_.opened.size(), std::size_t{1});
    QCOMPARE(launcher_.opened.front().first, SettingsDialog::Notifications);
    // The dialog's parent has to be the frame itself, so the dialog opens over it.
    QCOMPARE(launcher_.opened.front().second, frame.get());
}

void ConfShellTest::installedDialogsOpenEachSettingsDialog_data() {
    QTest::addColumn<ConfigCommand>("command");
    QTest::addColumn<QString>("title");
    // The title of the real dialog that each command opens.
    QTest::newRow("general") << ConfigCommand::GeneralSettings << "Allgemeine Einstellungen";
    QTest::newRow("time profiles") << ConfigCommand::TimeProfiles << "Zeitprofile - Übersicht";
    QTest::newRow("transfer") << ConfigCommand::TransferOptions << "Vermittlungs-Optionen";
    QTest::newRow("notifications") << ConfigCommand::Notifications << "Benachrichtigungen";
    QTest::newRow("sms") << ConfigCommand::Sms << "SMS-Konfiguration";
    QTest::newRow("announcements")
        << ConfigCommand::InternalAnnouncements << "Konfiguration der Standardansagen";
    QTest::newRow("menus") << ConfigCommand::InformationMenus << "Infomenü - Übersicht";
    QTest::newRow("call profiles") << ConfigCommand::CallProfiles << "Anrufprofile - Übersicht";
    QTest::newRow("lcr") << ConfigCommand::Lcr << "LCR-Zeittafel";
}

// The launcher tv_conf runs with: the menu item opens the real dialog over the frame.
void ConfShellTest::installedDialogsOpenEachSettingsDialog() {
    QFETCH(ConfigCommand, command);
    QFETCH(QString, title);
    writeCompleteInstallation();
    // Uses the real dialog set on the test installation, so each item is enabled only when its
    // dialog can really open.
    config::InstalledDialogs dialogs(paths());
    ConfigFrame frame(paths(), dialogs, services());
    QVERIFY(frame.action(command)->isEnabled());
    QString opened;
    QWidget* openedParent = nullptr;
    // The dialog is run modally inside trigger(). A zero-delay timer fires inside that modal loop,
    // takes the title and parent of the active modal widget and closes it, so trigger() returns.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog != nullptr) {
            opened = dialog->windowTitle();
            openedParent = dialog->parentWidget();
            dialog->close();
        }
    });
    // Blocks until the timer above has closed the dialog. If no modal widget appeared, opened
    // stays empty and the comparison fails.
    frame.action(command)->trigger();
    QCOMPARE(opened, title);
    QCOMPARE(openedParent, &frame);
}

void ConfShellTest::openMenuStartsTheProgramsWithNosplash_data() {
    QTest::addColumn<ConfigCommand>("command");
    QTest::addColumn<QString>("program");
    // Each item in the Öffnen menu starts its program through the start callback.
    QTest::newRow("Voice-Server") << ConfigCommand::VoiceServer << "tv_serv";
    QTest::newRow("Protokoll") << ConfigCommand::Logs << "tv_log";
    QTest::newRow("Anrufe") << ConfigCommand::Calls << "tv_phone";
}

void ConfShellTest::openMenuStartsTheProgramsWithNosplash() {
    QFETCH(ConfigCommand, command);
    QFETCH(QString, program);
    const auto frame = makeFrame();
    frame->action(command)->trigger();
    QCOMPARE(started_.size(), std::size_t{1});
    // Exactly one start, carrying only the argument "nosplash".
    QCOMPARE(started_.front(), (Started{program.toStdString(), {"nosplash"}}));
    // Starting another program leaves the configuration window open.
    QVERIFY(frame->isVisible());
}

void ConfShellTest::holidayListOpensTheIniViewer() {
    const auto frame = makeFrame();
    frame->action(ConfigCommand::HolidayList)->trigger();
    // The holiday list is feiertag.ini in the program directory, handed to the ini viewer callback
    // once.
    QCOMPARE(iniFilesOpened_, std::vector<std::string>{programDirectory() + "feiertag.ini"});
    QVERIFY(messages_.empty());
}

void ConfShellTest::holidayListWithoutViewerSaysSo() {
    // With no viewer found, the frame has to report it instead.
    iniViewerExists_ = false;
    const auto frame = makeFrame();
    frame->action(ConfigCommand::HolidayList)->trigger();
    QCOMPARE(messages_.size(), std::size_t{1});
    // The error goes out as a message box titled "Fehler", not as a question.
    QCOMPARE(messages_.front().text,
             std::string("Keine Applikation zur Anzeige von INI-Dateien gefunden"));
    QCOMPARE(messages_.front().title, std::string("Fehler"));
}

void ConfShellTest::frameStartsCentredAndThenFitsItsClient() {
    auto frame = std::make_unique<ConfigFrame>(paths(), launcher_, services());
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Before it is shown, the frame is 450×290 with its top-left corner half that size up and to
    // the left of the screen centre. For example, a centre of (640, 400) gives (415, 255).
    QCOMPARE(frame->size(), QSize(450, 290));
    QCOMPARE(frame->pos(), QPoint(centre.x() - 225, centre.y() - 145));
    QVERIFY(!frame->fitsClient());
    frame->show();
    // The fit to the client only happens after show, and it may take events, so the check polls.
    QTRY_VERIFY(frame->fitsClient());
    // After the fit the size is the size hint, but never smaller than 450×290 in either direction.
    // The position stays the same.
    QCOMPARE(frame->size(), frame->sizeHint().expandedTo(QSize(450, 290)));
    QCOMPARE(frame->pos(), QPoint(centre.x() - 225, centre.y() - 145));
    // The buttons keep clear of the frame's edge, and the status bar is a line high.
    const QPushButton* apply = nullptr;
    // Finds the Übernehmen button by its text, ampersand included.
    for (const QPushButton* button : frame->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8("Ü&bernehmen")) {
            apply = button;
        }
    }
    QVERIFY(apply != nullptr);
    // The button's bottom-right corner in frame coordinates must lie more than 12 px from the
    // frame's right edge.
    const QPoint applyCorner = apply->mapTo(frame.get(), apply->rect().bottomRight());
    QVERIFY2(frame->width() - applyCorner.x() > 12, qPrintable(QString::number(applyCorner.x())));
    // The status bar must be at least as high as one line of its font.
    QVERIFY(frame->statusBar()->height() >= frame->statusBar()->fontMetrics().height());
}

void ConfShellTest::dialogsAreCentredOrBelowTheCentre() {
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QDialog dialog;
    dialog.resize(200, 100);
    // A centred 200×100 dialog has its centre on the centre of the available screen area.
    config::placeDialog(dialog, config::DialogPlacement::Centred);
    QCOMPARE(dialog.geometry().center(), centre);
    config::placeDialog(dialog, config::DialogPlacement::BelowCentre);
    // BelowCentre puts the same dialog 30 px lower. For example, a centre of (640, 400) becomes
    // (640, 430).
    QCOMPARE(dialog.geometry().center(), centre + QPoint(0, 30));
}

void ConfShellTest::okWithAFindingStaysOpenOnOkAndLeavesOnCancel() {
    set("telvanta.ini", "CAPI", "EigeneMSN", "");
    const auto frame = makeFrame();
    // Answering yes means staying to fix the setting, so the frame must stay visible.
    answer_ = true;  // OK: correct the setting
    frame->client()->okButton()->click();
    QCOMPARE(questions_.size(), std::size_t{1});
    QCOMPARE(questions_.front().title, std::string("Konfigurationsfehler"));
    // The question text is built by findingText from the place, the field and the message, the
    // same way the frame builds it.
    QCOMPARE(questions_.front().text,
             config::findingText({"Konfiguration->Benachrichtigungen", "Eigene Rufnummer",
                                  "Es ist noch keine eigene Rufnummer für Ihr System eingetragen "
                                  "worden"}));
    QVERIFY(frame->isVisible());
    // Answering no leaves even with the finding, and the server offer does not follow.
    answer_ = false;  // Cancel: leave anyway, without the offer to start the server
    frame->client()->okButton()->click();
    QCOMPARE(questions_.size(), std::size_t{2});
    QVERIFY(!frame->isVisible());
    QVERIFY(started_.empty());
}

void ConfShellTest::okWhenConsistentOffersTheServerAndLeaves_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

void ConfShellTest::okWhenConsistentOffersTheServerAndLeaves() {
    QFETCH(bool, yes);
    // The answer to the server offer, given before the frame exists.
    answer_ = yes;
    const auto frame = makeFrame();
    frame->client()->okButton()->click();
    // On a consistent installation the only question is the server offer, titled with the frame's
    // title.
    QCOMPARE(questions_.size(), std::size_t{1});
    QCOMPARE(questions_.front().title, std::string("Telvanta - Konfiguration"));
    QCOMPARE(
        questions_.front().text,
        std::string("Der Voice-Server wurde noch nicht gestartet.\nSoll dies jetzt geschehen?"));
    // Only a yes starts tv_serv with "nosplash". The frame closes in both cases.
    const std::vector<Started> expected =
        yes ? std::vector<Started>{{"tv_serv", {"nosplash"}}} : std::vector<Started>{};
    QCOMPARE(started_, expected);
    QVERIFY(!frame->isVisible());
}

void ConfShellTest::runningServerIsRecognisedByItsTitle() {
    // A listener for the voice server's window title is enough for the frame to see the server as
    // running. It lives until the end of the test.
    const std::unique_ptr<platform::WindowTitleSocket> server =
        platform::WindowTitleSocket::listen("Telvanta - VoiceServer");
    QVERIFY(server != nullptr);
    const auto frame = makeFrame();
    frame->client()->okButton()->click();
    // A running server means no offer and no start.
    QVERIFY(questions_.empty());
    QVERIFY(started_.empty());
    QVERIFY(!frame->isVisible());
}

void ConfShellTest::networkDirectoryGetsNoOffer() {
    // On a network directory the server offer is skipped, and OK still leaves.
    networkDirectory_ = true;
    const auto frame = makeFrame();
    frame->client()->okButton()->click();
    QVERIFY(questions_.empty());
    QVERIFY(!frame->isVisible());
}

void ConfShellTest::applyRunsTheCheckAndStaysOpen() {
    // The first Apply passes the check and asks only the server offer, which is answered no. Apply
    // never closes the frame.
    answer_ = false;
    const auto frame = makeFrame();
    frame->client()->applyButton()->click();
    QCOMPARE(questions_.size(), std::size_t{1});
    QVERIFY(frame->isVisible());
    // The assignment on the screen is stored before the check: one number without a number.
    frame->client()->eachNumberButton()->setChecked(true);
    frame->client()->applyButton()->click();
    QCOMPARE(questions_.size(), std::size_t{2});
    QCOMPARE(questions_.back().title, std::string("Konfigurationsfehler"));
    QCOMPARE(questions_.back().text,
             config::findingText({"Hauptfenster", "MSN 1", "Es wurde noch keine MSN angegeben."}));
    QVERIFY(frame->isVisible());
}

void ConfShellTest::cancelLeavesWithoutTheCheck() {
    set("telvanta.ini", "CAPI", "EigeneMSN", "");
    const auto frame = makeFrame();
    frame->client()->cancelButton()->click();
    QVERIFY(questions_.empty());
    QVERIFY(!frame->isVisible());
}

void ConfShellTest::escapeDoesNotCloseTheWindow() {
    const auto frame = makeFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    frame->client()->okButton()->setFocus();
    // Escape, even with focus on OK, neither closes the frame nor runs the check.
    QTest::keyClick(frame->client()->okButton(), Qt::Key_Escape);
    QVERIFY(frame->isVisible());
    QVERIFY(questions_.empty());
}

void ConfShellTest::closingStoresTheFramePlace() {
    const auto frame = makeFrame();
    // Waits for the fit, so the stored place is the final geometry.
    QTRY_VERIFY(frame->fitsClient());
    frame->action(ConfigCommand::Exit)->trigger();
    QVERIFY(!frame->isVisible());
    // The frame geometry includes the window frame and is read after the frame has been hidden.
    const QRect place = frame->frameGeometry();
    const std::string stored =
        platform::ProfileFile::winIni().readString("TELVANTA", "TV_Config_pos", "");
    // The place is stored as left,top,right,bottom, where right and bottom are left plus width and
    // top plus height. For example, (100, 50) with size 460×300 gives "100,50,560,350".
    QCOMPARE(QString::fromStdString(stored), QStringLiteral("%1,%2,%3,%4")
                                                 .arg(place.left())
                                                 .arg(place.top())
                                                 .arg(place.left() + place.width())
                                                 .arg(place.top() + place.height()));
}

void ConfShellTest::inputRefusesAnEmptyText() {
    // The fields given are the prompt, the starting text (empty here), the length 29, the allowed
    // characters and a last key that is passed through unchanged.
    config::Input input(nullptr, {QStringLiteral("Bitte geben Sie einen Namen ein!"),
                                  {},
                                  29,
                                  config::InputCharacters::Any,
                                  "anrufprofile"});
    input.show();
    // Accepting with an empty field is refused, so the dialog stays open.
    input.accept();
    QVERIFY(input.isVisible());
    QTest::keyClicks(input.field(), QStringLiteral("Abend"));
    // Return accepts once the field has text. The dialog hides and reports Accepted with the typed
    // text.
    QTest::keyClick(input.field(), Qt::Key_Return);
    QVERIFY(!input.isVisible());
    QCOMPARE(input.result(), int(QDialog::Accepted));
    QCOMPARE(input.text(), QStringLiteral("Abend"));
}

void ConfShellTest::inputTakesOnlyItsCharacters_data() {
    QTest::addColumn<config::InputCharacters>("characters");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    QTest::newRow("any") << config::InputCharacters::Any << "Preise 2"
                         << "Preise 2";
    // A telephone number keeps digits, parentheses, spaces, slashes, minus signs and the star.
    // Here x and # are dropped.
    QTest::newRow("telephone") << config::InputCharacters::TelephoneNumber << "0(30) 12/3-4*x#"
                               << "0(30) 12/3-4*";
    // Digits keeps only 0–9. From "08:15 Uhr" that is "0815".
    QTest::newRow("digits") << config::InputCharacters::Digits << "08:15 Uhr"
                            << "0815";
}

void ConfShellTest::inputTakesOnlyItsCharacters() {
    QFETCH(config::InputCharacters, characters);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    config::Input input(nullptr, {QStringLiteral("Nummer:"), {}, 29, characters, "verart"});
    input.show();
    QTest::keyClicks(input.field(), typed);
    // Characters that are not allowed are never put in, so the field holds exactly what was kept.
    QCOMPARE(input.text(), taken);
}

void ConfShellTest::inputNeverTakesMoreThanItGivesBack() {
    config::Input shorter(nullptr, {QStringLiteral("Name:"), QStringLiteral("abcdefghijk"), 8,
                                    config::InputCharacters::Any, "info"});
    // A starting text longer than the length is cut at construction: 11 characters with length 8
    // give "abcdefgh".
    QCOMPARE(shorter.text(), QStringLiteral("abcdefgh"));
    config::Input longer(
        nullptr, {QStringLiteral("Name:"), {}, 49, config::InputCharacters::Any, "anrufprofile"});
    longer.show();
    QTest::keyClicks(longer.field(), QString(40, QLatin1Char('x')));
    // Asking for 49 still lets no more than 29 of the 40 typed characters in.
    QCOMPARE(longer.text().size(), 29);
}

void ConfShellTest::selectionListsASectionWithoutHelperKeys() {
    set("telvanta.ini", "Call-Profiles", "Nacht", "1");
    set("telvanta.ini", "Call-Profiles", "Urlaub_del", "1");
    set("telvanta.ini", "Call-Profiles", "Tag_NAME", "x");
    // The section name is matched regardless of case. Keys come in file order with the helper keys
    // left out, so only "Tag" and "Nacht" remain.
    QCOMPARE(config::sectionEntries(platform::ProfileFile(programDirectory() + "telvanta.ini"),
                                    "call-profiles"),
             (std::vector<std::string>{"Tag", "Nacht"}));
}

void ConfShellTest::selectionOfBoardsShowsTheirNames() {
    set("telvanta.ini", "Bretter", "7", "omdt");
    set("telvanta.ini", "Bretter", "7_name", "Neuigkeiten");
    set("telvanta.ini", "Bretter", "9", "omdt");
    // Each board number is followed by a tab and the value of its "_name" key, or nothing when
    // there is none, as for "9". The "7_name" key is not listed itself.
    QCOMPARE(config::sectionEntries(platform::ProfileFile(programDirectory() + "telvanta.ini"),
                                    "BRETTER"),
             (std::vector<std::string>{"7\tNeuigkeiten", "9\t"}));
}

void ConfShellTest::selectionOfAnEmptySectionOffersStandard() {
    const std::vector<std::string> entries = config::sectionEntries(
        platform::ProfileFile(programDirectory() + "telvanta.ini"), "LCR-Tabellen");
    // A section that does not exist yields the single entry "Standard".
    QCOMPARE(entries, std::vector<std::string>{"Standard"});
    config::Select select(nullptr, entries, "");
    // With a single entry, an empty preselection still ends up with that entry selected.
    QCOMPARE(select.selection(), std::optional<std::string>("Standard"));
}

void ConfShellTest::selectionPreselectsAndGivesThePartBeforeTheTab() {
    // The preselection is matched against the part before the tab. The part after the tab goes
    // into the second column.
    config::Select select(nullptr, {"7\tNeuigkeiten", "9\tWetter"}, "9");
    QCOMPARE(select.windowTitle(), QStringLiteral("Neue Zuweisung auswählen"));
    QCOMPARE(select.selection(), std::optional<std::string>("9"));
    QCOMPARE(select.list()->topLevelItem(1)->text(1), QStringLiteral("Wetter"));
    select.show();
    // Accepting with a selection closes the dialog as Accepted.
    select.accept();
    QCOMPARE(select.result(), int(QDialog::Accepted));
}

void ConfShellTest::selectionClosesOnlyWithASelection() {
    config::Select select(nullptr, {"Tag", "Nacht"}, "Urlaub");
    select.show();
    QVERIFY(QTest::qWaitForWindowExposed(&select));
    // "Urlaub" is not in the list, so nothing is preselected.
    QCOMPARE(select.selection(), std::nullopt);
    select.accept();
    // Without a selection, accept is refused and the dialog stays open.
    QVERIFY(select.isVisible());
    QTreeWidgetItem* night = select.list()->topLevelItem(1);
    const QRect row = select.list()->visualItemRect(night);
    // A double click is a click followed by the second press.
    QTest::mouseClick(select.list()->viewport(), Qt::LeftButton, {}, row.center());
    // The double click on "Nacht" both selects it and closes the dialog.
    QTest::mouseDClick(select.list()->viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(!select.isVisible());
    QCOMPARE(select.selection(), std::optional<std::string>("Nacht"));
}

void ConfShellTest::selectionOffersTheVoiceMailUsers() {
    // Two records with a user number and one phone book entry without one, written in that order.
    names::TelbookRecord anna;
    anna.name = "Anna";
    anna.userNumber = "00042";
    names::TelbookRecord bookOnly;
    bookOnly.name = "Bäckerei";
    bookOnly.telephone = "030123";
    names::TelbookRecord bert;
    bert.name = "Bert";
    bert.userNumber = "00007";
    // The phone book file is written into the program directory, where namesContext was pointed in
    // initTestCase.
    QFile telbook(program_.filePath("telbook.dat"));
    QVERIFY(telbook.open(QIODevice::WriteOnly));
    for (const names::TelbookRecord& record : {anna, bookOnly, bert}) {
        // Each record is encoded to its bytes and written one after another into telbook.dat.
        const std::string bytes = names::encodeTelbookRecord(record);
        telbook.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    telbook.close();
    // Only records with a user number are listed, in file order, as "number\tname". The bakery
    // with only a telephone number is left out.
    QCOMPARE(config::voiceMailUserEntries(names::namesContext().telbookPath()),
             (std::vector<std::string>{"00042\tAnna", "00007\tBert"}));
}

void ConfShellTest::mainWindowScreenshot() {
    // Five dialogs available, so the screenshot shows both enabled and disabled items.
    launcher_.available = {SettingsDialog::GeneralSettings, SettingsDialog::TransferOptions,
                           SettingsDialog::Notifications, SettingsDialog::Sms,
                           SettingsDialog::InternalAnnouncements};
    const auto frame = makeFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    QTRY_VERIFY(frame->fitsClient());
    // saveWindowScreenshot returns an empty string when it fails, and the file name otherwise.
    QVERIFY(
        !testing_support::saveWindowScreenshot(*frame, QStringLiteral("tv_conf_main")).isEmpty());
}

void ConfShellTest::sharedDialogsScreenshots() {
    config::Input input(nullptr, {QStringLiteral("Mit welcher Nummer soll verbunden werden? (evt. "
                                                 "Amts-O mit angeben)"),
                                  QStringLiteral("0301234"), 29,
                                  config::InputCharacters::TelephoneNumber, "verart"});
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    QVERIFY(
        !testing_support::saveWindowScreenshot(input, QStringLiteral("tv_conf_input")).isEmpty());
    // The preselected "00007" marks Bert's row in the shot.
    config::Select select(nullptr, {"00042\tAnna Abendroth", "00007\tBert"}, "00007");
    select.show();
    QVERIFY(QTest::qWaitForWindowExposed(&select));
    QVERIFY(
        !testing_support::saveWindowScreenshot(select, QStringLiteral("tv_conf_select")).isEmpty());
}

void ConfShellTest::secondStartRaisesTheFirst() {
    // Stands in for a first tv_conf by listening on the configuration window title.
    const std::unique_ptr<platform::WindowTitleSocket> first =
        platform::WindowTitleSocket::listen("Telvanta - Konfiguration");
    QVERIFY(first != nullptr);
    QProcess second;
    // TV_CONF_PROGRAM must expand to a string literal naming the program to start.
    second.start(QStringLiteral(TV_CONF_PROGRAM), {QStringLiteral("nosplash")});
    // The second start waits for the first to take its request.
    std::vector<platform::WindowRequest> requests;
    // Polls every 50 ms, at most 200 times, about 10 s in all, until the first listener has
    // received a request.
    for (int waited = 0; requests.empty() && waited < 10000; waited += 50) {
        QTest::qWait(50);
        requests = first->takeRequests();
    }
    // The second start sends exactly one Raise request.
    QCOMPARE(requests, std::vector<platform::WindowRequest>{platform::WindowRequest::Raise});
    // After passing on its request, the second start has to end by itself, normally and with exit
    // code 0.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 10000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
}

// Creates the application and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ConfShellTest)
#include "conf_shell_test.moc"
