// The server frame on the offscreen platform: placement and visibility from win.ini, the
// notification area, the tool bar and tray menu, and what closing stores.
#include "server/program/my_frame.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "common/desktop/popup.h"
#include "common/settings/installation_paths.h"
#include "names/desktop/help_window.h"
#include "names/names_context.h"
#include "platform/clock.h"
#include "platform/profile_file.h"
#include "server/engine/server_engine.h"
#include "server/jobs/jobs_left_queued.h"
#include "server/program/program_commands.h"
#include "server/program/t_main.h"
#include "tests/server/manual_loop.h"
#include "tests/support/temporary_directory.h"

using server::MyFrame;

// Qt Test runs init before and cleanup after each private slot, so every test gets a fresh
// installation directory and builds its own frame.
class MyFrameTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedPositionIsPlacedWithNegativeEdgesAtZero();
    void missingPositionPlacesTheFrameTopRight();
    void storedStateOtherThanOneStartsHidden();
    void secondStartBringsAHiddenFrameBack();
    void callLeavesTheFrameWhereTheUserPutIt_data();
    void callLeavesTheFrameWhereTheUserPutIt();
    void frameFittedToItsRowsStaysInsideTheScreen();
    void minimisingHidesAndTheTrayBringsItBack();
    void closingStoresPositionAndCheckBoxes();
    void onlyTheEndOfTheSessionStopsTheServer();
    void toolBarAndTrayMenuOfferTheCommands();
    void manualOpensInTheHelpWindowWithoutABrowser();
    void statusBarShowsCounterAndTexts();

private:
    // Both helpers use the program's section of the win.ini chosen in init; a missing key reads as
    // an empty string.
    std::string winIniValue(const char* key) const {
        return platform::ProfileFile::winIni().readString("Telvanta", key, "");
    }
    void setWinIni(const char* key, const char* value) {
        QVERIFY(platform::ProfileFile::winIni().writeString("Telvanta", key, value));
    }
    // The frame around an engine that has not started CAPI.
    void createFrame();

    std::unique_ptr<testing_support::TemporaryDirectory> installation_;
    platform::FakeClock clock_;
    testing_support::ManualLoop loop_;
    server::JobsLeftQueued jobs_;
    std::unique_ptr<MyFrame> frame_;
    std::unique_ptr<server::ServerEngine> engine_;
};

// Points the two environment variables at a fresh temporary directory. win.ini therefore starts
// empty and the settings file holds only PopupEnable=1, which closingStoresPositionAndCheckBoxes
// counts on.
void MyFrameTest::init() {
    installation_ = std::make_unique<testing_support::TemporaryDirectory>();
    qputenv("TELVANTA_WININI", QByteArray::fromStdString(installation_->file("win.ini")));
    qputenv("TELVANTA_PROGDIR", QByteArray::fromStdString(installation_->path()));
    installation_->write("telvanta.ini", "[Common]\r\nPopupEnable=1\r\n");
}

// Rejects any popup still open so none outlives its test, then drops the frame, the engine and,
// last, the directory their paths point into.
void MyFrameTest::cleanup() {
    if (desktop::TPopup* popup = desktop::currentPopup()) {
        popup->reject();
    }
    frame_.reset();
    engine_.reset();
    installation_.reset();
}

// Reads the installation paths from the environment set in init. The frame has to exist before the
// engine, which is given it in three roles. attachEngine links them the other way once the engine
// is built.
void MyFrameTest::createFrame() {
    const settings::InstallationPaths paths = settings::locateInstallation();
    names::initializeNames(paths.programDirectory, paths.workingDirectory, paths.helpDirectory,
                           paths.settingsFile);
    frame_ = std::make_unique<MyFrame>();
    engine_ = std::make_unique<server::ServerEngine>(paths, clock_, loop_, *frame_, *frame_, jobs_,
                                                     *frame_);
    frame_->attachEngine(*engine_);
}

// The position is stored as x, y, width and height. The -5 and -3 both move to 0, while the size
// of 400 by 200 is kept.
void MyFrameTest::storedPositionIsPlacedWithNegativeEdgesAtZero() {
    setWinIni("TV_Serv_pos", "-5,-3,400,200");
    createFrame();
    QCOMPARE(frame_->pos(), QPoint(0, 0));
    QCOMPARE(frame_->size(), QSize(400, 200));
    QVERIFY(frame_->isVisible());
    QVERIFY(!frame_->isHiddenInTray());
}

// With no stored position, the frame's outer right edge sits on the right edge of the screen's
// available area, and the frame sits at the top.
void MyFrameTest::missingPositionPlacesTheFrameTopRight() {
    createFrame();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(frame_->frameGeometry().right(), screen.right());
    QCOMPARE(frame_->y(), 0);
}

// A stored state of "0" starts the frame hidden in the notification area instead of on screen.
void MyFrameTest::storedStateOtherThanOneStartsHidden() {
    setWinIni("TV_Serv_State", "0");
    createFrame();
    QVERIFY(!frame_->isVisible());
    QVERIFY(frame_->isHiddenInTray());
}

// Coming to the front shows and restores a hidden frame and stores state "1" at once.
void MyFrameTest::secondStartBringsAHiddenFrameBack() {
    setWinIni("TV_Serv_State", "0");
    createFrame();
    frame_->comeToTheFront();
    QVERIFY(frame_->isVisible());
    QVERIFY(!frame_->isMinimized());
    QVERIFY(!frame_->isHiddenInTray());
    QCOMPARE(winIniValue("TV_Serv_State"), std::string("1"));
}

void MyFrameTest::callLeavesTheFrameWhereTheUserPutIt_data() {
    QTest::addColumn<QString>("placement");
    QTest::addColumn<QString>("storedState");
    QTest::newRow("shown") << "shown"
                           << "1";
    QTest::newRow("minimised") << "minimised"
                               << "1";
    QTest::newRow("in_the_notification_area") << "tray"
                                              << "0";
}

// Bringing the window forward and showing a popup for a call leave every placement and the stored
// state as they were. The popup still shows while the frame is hidden in the tray.
void MyFrameTest::callLeavesTheFrameWhereTheUserPutIt() {
    QFETCH(QString, placement);
    QFETCH(QString, storedState);
    setWinIni("TV_Serv_State", storedState.toLatin1().constData());
    createFrame();
    if (placement == QStringLiteral("minimised")) {
        frame_->showMinimized();
    }
    frame_->bringServerWindowToFront();
    frame_->showPopup("Anruf für Büro (4711)", "Hans (0301234567)", "");
    QCOMPARE(frame_->isVisible(), placement != QStringLiteral("tray"));
    QCOMPARE(frame_->isMinimized(), placement == QStringLiteral("minimised"));
    QCOMPARE(frame_->isHiddenInTray(), placement == QStringLiteral("tray"));
    QCOMPARE(winIniValue("TV_Serv_State"), storedState.toStdString());
    QVERIFY(desktop::currentPopup() != nullptr);
    QVERIFY(desktop::currentPopup()->isVisible());
}

// The frame is stored 50 pixels from the screen's right edge with width 60. Once the rows are
// fitted it is wider than 60, so it would reach past that edge. It is placed with its right edge
// on the screen's right edge instead, and y stays 7.
void MyFrameTest::frameFittedToItsRowsStaysInsideTheScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QByteArray position = QByteArray::number(screen.right() - 50) + ",7,60,40";
    setWinIni("TV_Serv_pos", position.constData());
    createFrame();
    frame_->capiStarted();
    QVERIFY(frame_->width() > 60);
    QCOMPARE(frame_->frameGeometry().right(), screen.right());
    QCOMPARE(frame_->y(), 7);
}

// Minimising alone leaves the frame visible, and the next tick hides it and stores "0". Each
// toggle from the tray then flips it, storing "1" when it is shown and restored and "0" when it is
// hidden.
void MyFrameTest::minimisingHidesAndTheTrayBringsItBack() {
    createFrame();
    frame_->showMinimized();
    QVERIFY(frame_->isMinimized());
    frame_->ticked();
    QVERIFY(!frame_->isVisible());
    QCOMPARE(winIniValue("TV_Serv_State"), std::string("0"));
    frame_->toggleFromTray();
    QVERIFY(frame_->isVisible());
    QVERIFY(!frame_->isMinimized());
    QCOMPARE(winIniValue("TV_Serv_State"), std::string("1"));
    frame_->toggleFromTray();
    QVERIFY(!frame_->isVisible());
    QCOMPARE(winIniValue("TV_Serv_State"), std::string("0"));
}

// The position is read back under TV_Serv_Pos although TV_Serv_pos was written, so the test
// expects the lookup to ignore letter case. The value is unchanged because nothing moved the
// frame.
void MyFrameTest::closingStoresPositionAndCheckBoxes() {
    setWinIni("TV_Serv_pos", "10,20,420,230");
    createFrame();
    // Both check boxes differ from what telvanta.ini says, so closing has to write them.
    frame_->client()->findChild<QCheckBox*>(QStringLiteral("popupCheck"))->setChecked(false);
    frame_->client()->findChild<QCheckBox*>(QStringLiteral("listenCheck"))->setChecked(true);
    frame_->close();
    QCOMPARE(winIniValue("TV_Serv_Pos"), std::string("10,20,420,230"));
    const std::string settingsText = installation_->read("telvanta.ini");
    QVERIFY(settingsText.find("PopupEnable=0") != std::string::npos);
    QVERIFY(settingsText.find("HearEnable=1") != std::string::npos);
}

// The session manager is found as a child of the application. commitDataRequest alone must leave
// listen-in open. Only aboutToQuit, invoked by name like an emitted signal, stops the server.
void MyFrameTest::onlyTheEndOfTheSessionStopsTheServer() {
    createFrame();
    // Stopping the engine also closes its listen-in output, which shows here without a line.
    server::ListenIn& listenIn = engine_->listenIn();
    listenIn.open();
    QVERIFY(listenIn.isOpen());
    auto* sessionManager = QCoreApplication::instance()->findChild<QSessionManager*>();
    QVERIFY(sessionManager != nullptr);
    emit qApp->commitDataRequest(*sessionManager);
    QVERIFY2(listenIn.isOpen(), "the user may still cancel the logout");
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    QVERIFY(!listenIn.isOpen());
}

// Each tool bar command is found by its object name and must have its tool tip and a theme icon.
// The tray menu lists its entries in order with separators as "-". The tray tool tip equals the
// window title.
void MyFrameTest::toolBarAndTrayMenuOfferTheCommands() {
    createFrame();
    const struct {
        const char* name;
        const char* hint;
    } buttons[] = {
        {"command3013", "Startet das Konfigurations-Modul"},
        {"command3014", "Zugriff auf die verschiedenen Protokolle"},
        {"command3015", "Liste der aufgezeichneten Anrufe"},
        {"command3032", "Kurznachricht(SMS) an ein Handy senden"},
        {"command3047", "Online-Hilfe und Handbuch"},
    };
    for (const auto& button : buttons) {
        const QAction* action = frame_->findChild<QAction*>(QString::fromLatin1(button.name));
        QVERIFY2(action != nullptr, button.name);
        QCOMPARE(action->toolTip(), QString::fromUtf8(button.hint));
        // Drawn from the icon theme, not a style picture that means something else.
        QVERIFY2(!action->icon().name().isEmpty(), button.name);
    }
    QStringList entries;
    for (const QAction* action : frame_->trayMenu()->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    QCOMPARE(entries, QStringList({"&Protokolle...", "&Anrufe...", "&Konfiguration...", "-",
                                   "&SMS senden...", "-", "&Handbuch...", "-",
                                   QString::fromUtf8("&Schließen")}));
    QCOMPARE(frame_->trayIcon()->toolTip(), QStringLiteral("Telvanta - VoiceServer"));
    QCOMPARE(frame_->windowTitle(), QStringLiteral("Telvanta - VoiceServer"));
}

// Environment saves the three variables, and its destructor restores them even when a QVERIFY
// returns early; DISPLAY is removed again if it was empty. PATH points only at the temporary
// directory, so no browser program can be found. Clearing the headless variable keeps the command
// on the desktop path.
void MyFrameTest::manualOpensInTheHelpWindowWithoutABrowser() {
    // A desktop without a web browser: the manual still shows, in the program's own window.
    struct Environment {
        QByteArray headless = qgetenv("TELVANTA_HEADLESS");
        QByteArray display = qgetenv("DISPLAY");
        QByteArray path = qgetenv("PATH");
        ~Environment() {
            qputenv("TELVANTA_HEADLESS", headless);
            display.isEmpty() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
            qputenv("PATH", path);
        }
    } saved;
    qunsetenv("TELVANTA_HEADLESS");
    qputenv("DISPLAY", ":0");
    qputenv("PATH", QByteArray::fromStdString(installation_->path()));
    server::runProgramCommand(server::ProgramCommand::Manual, TELVANTA_HELP_PAGE_DIRECTORY,
                              nullptr);
    const names_desktop::HelpWindow* window = names_desktop::currentHelpWindow();
    QVERIFY(window != nullptr);
    QCOMPARE(window->browser()->source().fileName(), QStringLiteral("TV32.HTM"));
}

// The counter label shows AB:? until the first counter arrives. Status texts go to the status
// bar's current message.
void MyFrameTest::statusBarShowsCounterAndTexts() {
    createFrame();
    const QLabel* counter = frame_->findChild<QLabel*>(QStringLiteral("messageCounter"));
    QVERIFY(counter != nullptr);
    QCOMPARE(counter->text(), QStringLiteral("AB:?"));
    frame_->showMessageCounter("AB:3");
    QCOMPARE(counter->text(), QStringLiteral("AB:3"));
    frame_->showStatusText("Mithören aktiviert");
    QCOMPARE(frame_->statusBar()->currentMessage(), QString::fromUtf8("Mithören aktiviert"));
}

QTEST_MAIN(MyFrameTest)
#include "my_frame_test.moc"
