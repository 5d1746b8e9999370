// tv_install's windows on the offscreen platform: the background's bands and lines, the
// status window, the dialogs, and a whole installation through the Qt front with every
// dialog answered by a timer. Pictures of each window are saved for a person to look at.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "common/desktop/message_box.h"
#include "installer/core/installation.h"
#include "installer/windows/background_window.h"
#include "installer/windows/language_dialog.h"
#include "installer/windows/licence_dialog.h"
#include "installer/windows/options_dialog.h"
#include "installer/windows/qt_installer_ui.h"
#include "installer/windows/status_window.h"
#include "installer_fixture.h"
#include "tests/support/window_screenshot.h"

using installer::BackgroundWindow;
using installer::Language;
using installer::StatusWindow;

// A Qt test object whose private slots QTEST_MAIN runs in declaration order, each building its own
// windows.
class InstallerWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void backgroundRunsFromBlueToBlack();
    void backgroundDrawsTheLinesInWhite();
    void statusWindowShowsTheFileAndProgress();
    void languageDialogPreselectsGerman();
    void dialogsSpeakTheChosenLanguage();
    void directoryIsAtMost98Characters();
    void wholeInstallationThroughTheWindows();
};

void InstallerWindowsTest::backgroundRunsFromBlueToBlack() {
    BackgroundWindow window(QString(), QString(), QString(), QStringLiteral("DejaVu Sans"), 60);
    window.resize(640, 640);
    const QImage picture = window.grab().toImage();
    // The first row is pure blue and the last pure black; with 64 bands over 640 rows each band is
    // 10 rows high, so row 15 lies in band 1.
    QCOMPARE(picture.pixelColor(5, 2), QColor(0, 0, 255));
    QCOMPARE(picture.pixelColor(5, 637), QColor(0, 0, 0));
    // 64 bands, each a shade darker than the one above.
    QCOMPARE(picture.pixelColor(5, 15), BackgroundWindow::bandColour(1));
    // Band 31 is bluer than band 32, so the darkening continues past the middle of the gradient.
    QVERIFY(BackgroundWindow::bandColour(31).blue() > BackgroundWindow::bandColour(32).blue());
}

void InstallerWindowsTest::backgroundDrawsTheLinesInWhite() {
    BackgroundWindow window(QStringLiteral("Telvanta"), QStringLiteral("0.1"),
                            QStringLiteral("ISDN-Sprachserver für Linux"),
                            QStringLiteral("DejaVu Sans"), 60);
    window.resize(1024, 768);
    const QImage picture = window.grab().toImage();
    int white = 0;
    int black = 0;
    // Scans the top 300 rows: white pixels come from the three text lines and black ones from
    // their shadows.
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const QColor colour = picture.pixelColor(x, y);
            white += colour == Qt::white ? 1 : 0;
            black += colour == Qt::black ? 1 : 0;
        }
    }
    QVERIFY(white > 500);
    QVERIFY(black > 500);  // the shadows: the top of the background is blue, not black
    testing_support::saveWindowScreenshot(window, QStringLiteral("installer-background"));
}

void InstallerWindowsTest::statusWindowShowsTheFileAndProgress() {
    BackgroundWindow background(QStringLiteral("Telvanta"), QStringLiteral("0.1"),
                                QStringLiteral("ISDN-Sprachserver"), QStringLiteral("DejaVu Sans"),
                                60);
    background.resize(1024, 768);
    // The status window takes the background as parent and is placed before showing; the getters
    // return the fields of the last CopyStatus shown.
    StatusWindow status(QStringLiteral("Telvanta"), &background);
    status.placeOnScreen();
    installer::CopyStatus copy;
    copy.diskLine = "Diskette 1 von 2";
    copy.description = "Sprachserver";
    copy.sourceLine = "Quelle: /media/cdrom/disk1/tv_serv";
    copy.targetLine = "Ziel: /opt/telvanta/tv_serv";
    copy.percent = 40;
    status.showStatus(copy);
    QCOMPARE(status.diskText(), QStringLiteral("Diskette 1 von 2"));
    QCOMPARE(status.descriptionText(), QStringLiteral("Sprachserver"));
    QCOMPARE(status.sourceText(), QStringLiteral("Quelle: /media/cdrom/disk1/tv_serv"));
    QCOMPARE(status.targetText(), QStringLiteral("Ziel: /opt/telvanta/tv_serv"));
    QCOMPARE(status.percent(), 40);
    status.show();
    // The screenshot is taken only once the window is exposed, so the picture holds the drawn
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(&status));
    testing_support::saveWindowScreenshot(status, QStringLiteral("installer-status"));
}

void InstallerWindowsTest::languageDialogPreselectsGerman() {
    installer::LanguageDialog dialog(QStringLiteral("Telvanta"));
    QCOMPARE(dialog.language(), Language::German);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Telvanta"));
    dialog.setLanguage(Language::English);
    QCOMPARE(dialog.language(), Language::English);
    testing_support::saveWindowScreenshot(dialog, QStringLiteral("installer-language"));
}

void InstallerWindowsTest::dialogsSpeakTheChosenLanguage() {
    installer::OptionsDialog german(QStringLiteral("Telvanta"), QStringLiteral("/opt/tv/"),
                                    Language::German);
    installer::OptionsDialog english(QStringLiteral("Telvanta"), QStringLiteral("/opt/tv/"),
                                     Language::English);
    // The object name tells the language variants apart; the whole-installation test identifies
    // the German options dialog by "InstallOptions".
    QCOMPARE(german.objectName(), QStringLiteral("InstallOptions"));
    QCOMPARE(english.objectName(), QStringLiteral("InstallOptionsEnglish"));
    installer::LicenceDialog licence(QStringLiteral("Telvanta"),
                                     QStringLiteral("Lizenzvertrag\n\n1. Nutzung …"),
                                     Language::German);
    QCOMPARE(licence.text(), QStringLiteral("Lizenzvertrag\n\n1. Nutzung …"));
    testing_support::saveWindowScreenshot(german, QStringLiteral("installer-options"));
    testing_support::saveWindowScreenshot(licence, QStringLiteral("installer-licence"));
}

void InstallerWindowsTest::directoryIsAtMost98Characters() {
    installer::OptionsDialog dialog(QStringLiteral("Telvanta"), QString(), Language::German);
    // A 120-character text is cut, not refused: 98 characters remain.
    dialog.setDirectory(QString(120, QLatin1Char('a')));
    QCOMPARE(dialog.directory().size(), 98);
}

void InstallerWindowsTest::wholeInstallationThroughTheWindows() {
    const installer_testing::InstallerWorld world;
    // LF line ends here; a.txt in mode A with "old" already present brings a replace question, and
    // VERTRAG.TXT beside it goes with the licence dialog expected among the dialogs.
    world.writeSettings(
        "[Anwendung]\nName=Telvanta\nintern=Telvanta\nPfad=" + world.installationDirectory() +
        "\n[Sprache]\nEnglish=$\n[Dateien]\na.txt=0,Erste,A\n");
    world.writeOnDisk('1', "a.txt", "a");
    world.writeOnDisk('1', "VERTRAG.TXT", "Lizenz");
    world.root().write("home/Telvanta/a.txt", "old");
    std::vector<std::string> boxes;
    // Message boxes and questions go to these sinks instead of windows; each question is answered
    // yes, which is why the old a.txt ends up replaced.
    desktop::setMessageBoxSink(
        [&](const std::string& text, const std::string&) { boxes.push_back(text); });
    desktop::setQuestionSink([&](const std::string& text, const std::string&) {
        boxes.push_back(text);
        return true;
    });
    QStringList dialogs;
    QTimer answering;
    // Every 20 ms the active modal dialog, if any, is recorded by object name and accepted, so
    // run() proceeds through the dialogs as if a person pressed OK.
    connect(&answering, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogs << dialog->objectName();
            dialog->accept();
        }
    });
    answering.start(20);
    BackgroundWindow background(QStringLiteral("Telvanta"), QString(), QString(),
                                QStringLiteral("DejaVu Sans"), 60);
    StatusWindow status(QStringLiteral("Telvanta"), &background);
    installer::QtInstallerUi ui(QStringLiteral("Telvanta"), &background, &status);
    installer_testing::RecordingRunner runner;
    // The world's place and startSetup are used as InstallerWorld::install uses them, but with the
    // Qt front instead of the scripted one.
    const installer::SetupStart start = installer::startSetup(world.place());
    QVERIFY(start.settings.has_value());
    installer::Installation installation(world.place(), *start.settings, ui, runner);

    QCOMPARE(installation.run(), installer::Outcome::Completed);

    // Empty sinks are set back after the run so later code does not call into this test's captured
    // locals.
    desktop::setMessageBoxSink({});
    desktop::setQuestionSink({});
    // Exactly three dialogs, in order: language, licence, options; accepting the options dialog
    // keeps the proposed directory, where a.txt is then found.
    QCOMPARE(dialogs, (QStringList{QStringLiteral("Sprachauswahl"), QStringLiteral("Lizenzvertrag"),
                                   QStringLiteral("InstallOptions")}));
    QCOMPARE(world.root().read("home/Telvanta/a.txt"), std::string("a"));
    QVERIFY(status.isVisible());
    QCOMPARE(status.percent(), 100);
    QCOMPARE(boxes.back(), std::string("'Telvanta' wurde erfolgreich installiert."));
}

QTEST_MAIN(InstallerWindowsTest)
#include "installer_windows_test.moc"
