// tv_play: start-up rules, the window's texts and behaviour, and the program's start-up
// cases (hint, silent end, a second player closing the first) on the offscreen platform
// and the ALSA null device.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>

#include "pcmconv/tvpcm32.h"
#include "platform/window_presence.h"
#include "player/player_startup.h"
#include "player/tmain.h"

using player::Startup;
using player::TMain;

// Registers Startup with the meta-type system so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(Startup)

class PlayerTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests and sets the environment used by the in-process windows.
    void initTestCase();
    void startupDecision_data();
    void startupDecision();
    void windowHasItsTitleTextsAndSize();
    void lengthInWholeSeconds_data();
    void lengthInWholeSeconds();
    void fileIsConvertedIntoTheTemporaryWav();
    void missingFileConvertsNothing();
    void playsOnceAfterTheFirstTimer();
    void startPlaysAgain();
    void endCloses();
    void otherCloseRequestsAreRefused();
    void closeForApplicationCloses();
    void programWithoutFileShowsTheHint_data();
    void programWithoutFileShowsTheHint();
    void programWithTooLongPathEndsSilently();
    void programWithoutDisplayPlaysAndCleansUp();
    void secondPlayerClosesTheFirst();
    void desktopEntryAssociatesPcmFiles();

private:
    // Writes a file of the given size filled with 0xAA. When the size is at least 9, the first 9
    // bytes are replaced by a fixed header; smaller files hold only filler. The path is returned
    // even if the file could not be opened.
    QString writePcm(const QString& name, qint64 size);
    // Builds the child processes' environment from the system one. It adds the offscreen platform,
    // the null audio device, the same temporary and runtime directories as the test, and
    // TELVANTA_HEADLESS set to "1" or "0".
    QProcessEnvironment programEnvironment(bool headless) const;

    // directory_ holds the PCM files, temporaryFiles_ becomes TMPDIR for the converted WAV files,
    // and runtime_ becomes XDG_RUNTIME_DIR for the title sockets.
    QTemporaryDir directory_;
    QTemporaryDir temporaryFiles_;
    QTemporaryDir runtime_;
};

// The same directory is also handed to Init_PcmDll.
void PlayerTest::initTestCase() {
    QVERIFY(directory_.isValid() && temporaryFiles_.isValid() && runtime_.isValid());
    qputenv("TMPDIR", temporaryFiles_.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    qputenv("TELVANTA_AUDIO_DEVICE", "null");
    Init_PcmDll(directory_.path().toUtf8().constData());
}

QString PlayerTest::writePcm(const QString& name, qint64 size) {
    const QString path = directory_.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray bytes(size, static_cast<char>(0xAA));
        if (size >= 9) {
            bytes.replace(0, 9, "PCMa12345");
        }
        file.write(bytes);
    }
    return path;
}

QProcessEnvironment PlayerTest::programEnvironment(bool headless) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TELVANTA_HEADLESS"), headless ? "1" : "0");
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TELVANTA_AUDIO_DEVICE"), QStringLiteral("null"));
    environment.insert(QStringLiteral("TMPDIR"), temporaryFiles_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    return environment;
}

// Exactly one argument is played, and two arguments get the same hint as none. A path of 519
// characters still plays, while 520 ends quietly.
void PlayerTest::startupDecision_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Startup>("startup");
    QTest::newRow("no argument") << QStringList() << Startup::ShowHint;
    QTest::newRow("one file") << QStringList{"/var/lib/telvanta/mail/rec1.pcm"} << Startup::Play;
    QTest::newRow("two arguments") << QStringList{"a.pcm", "b.pcm"} << Startup::ShowHint;
    QTest::newRow("519 characters") << QStringList{QString(519, 'x')} << Startup::Play;
    QTest::newRow("520 characters") << QStringList{QString(520, 'x')} << Startup::QuitSilently;
}

void PlayerTest::startupDecision() {
    QFETCH(QStringList, arguments);
    QFETCH(Startup, startup);
    QCOMPARE(player::decideStartup(arguments), startup);
}

// The buttons are found by their object names, control120 for Start and control229 for Ende. The
// window is a fixed 300 by 120 with no maximize button.
void PlayerTest::windowHasItsTitleTextsAndSize() {
    TMain window(writePcm("a.pcm", 100));
    QCOMPARE(window.windowTitle(), QStringLiteral("Telvanta - PCM-Wiedergabe"));
    QCOMPARE(window.size(), QSize(300, 120));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    auto* start = window.findChild<QPushButton*>(QStringLiteral("control120"));
    auto* end = window.findChild<QPushButton*>(QStringLiteral("control229"));
    QVERIFY(start != nullptr && end != nullptr);
    QCOMPARE(start->text(), QStringLiteral("Start"));
    QCOMPARE(end->text(), QStringLiteral("Ende"));
    QCOMPARE(window.fileNameText(), directory_.filePath("a.pcm"));
}

// The whole file size is divided by 8000 and the remainder dropped, header included. 96500 gives
// 12, 7999 gives 0, and 480000 gives exactly 60; with the 9 header bytes subtracted it would give
// 59. A size of -1 means no file is written at all.
void PlayerTest::lengthInWholeSeconds_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("12 seconds and 500 bytes") << qint64(8000 * 12 + 500) << "12 Sekunden";
    QTest::newRow("just under a second") << qint64(7999) << "0 Sekunden";
    QTest::newRow("header only") << qint64(9) << "0 Sekunden";
    QTest::newRow("one minute") << qint64(8000 * 60) << "60 Sekunden";
    QTest::newRow("missing") << qint64(-1) << "Datei nicht gefunden";
}

void PlayerTest::lengthInWholeSeconds() {
    QFETCH(qint64, size);
    QFETCH(QString, text);
    const QString path =
        size >= 0 ? writePcm(QStringLiteral("len.pcm"), size) : directory_.filePath("none.pcm");
    TMain window(path);
    QCOMPARE(window.lengthText(), text);
}

void PlayerTest::fileIsConvertedIntoTheTemporaryWav() {
    TMain window(writePcm("conv.pcm", 9 + 800));
    QVERIFY(window.converted());
    QVERIFY(window.wavPath().startsWith(temporaryFiles_.path() + "/TVTM"));
    QVERIFY(window.wavPath().endsWith(".WAV"));
    QCOMPARE(window.wavPath(), QString::fromUtf8(aktwave()));
    QCOMPARE(QFileInfo(window.wavPath()).size(), qint64(44 + 800));
}

// For a missing file, nothing is converted, and no WAV file with content exists at wavPath.
void PlayerTest::missingFileConvertsNothing() {
    TMain window(directory_.filePath("none.pcm"));
    QVERIFY(!window.converted());
    QCOMPARE(window.lengthText(), QStringLiteral("Datei nicht gefunden"));
    QCOMPARE(QFileInfo(window.wavPath()).size(), qint64(0));
}

// The count is still 0 right after show. The 400 ms wait after the first play checks that the
// timer does not play a second time.
void PlayerTest::playsOnceAfterTheFirstTimer() {
    TMain window(writePcm("once.pcm", 9 + 8000));
    window.show();
    QCOMPARE(window.playCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(window.playCount(), 1, 2000);
    QTest::qWait(400);
    QCOMPARE(window.playCount(), 1);
}

// Clicking Start plays at once, so the count is 2 with no waiting.
void PlayerTest::startPlaysAgain() {
    TMain window(writePcm("again.pcm", 9 + 8000));
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.playCount(), 1, 2000);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("control120")), Qt::LeftButton);
    QCOMPARE(window.playCount(), 2);
}

void PlayerTest::endCloses() {
    TMain window(writePcm("end.pcm", 9 + 8000));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("control229")), Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

// A plain close() must be refused and the window must stay visible. end() then closes it the way
// the Ende button does.
void PlayerTest::otherCloseRequestsAreRefused() {
    TMain window(writePcm("refuse.pcm", 9 + 8000));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    window.end();
}

// closeForApplication closes the window without the refusal that applies to close().
void PlayerTest::closeForApplicationCloses() {
    TMain window(writePcm("app.pcm", 9 + 8000));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.closeForApplication();
    QVERIFY(!window.isVisible());
}

void PlayerTest::programWithoutFileShowsTheHint_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList();
    QTest::newRow("two arguments") << QStringList{"a.pcm", "b.pcm"};
}

// The program runs headless and must still exit with status 0, printing the hint to standard
// error.
void PlayerTest::programWithoutFileShowsTheHint() {
    QFETCH(QStringList, arguments);
    QProcess program;
    program.setProcessEnvironment(programEnvironment(true));
    program.start(QStringLiteral(TV_PLAY_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(errors.startsWith("Hinweis: Dieses Programm kann nicht direkt aufgerufen werden.\n"
                               "Benutzen Sie den Windows-Explorer und machen Sie einen "
                               "Doppelklick auf die PCM-Datei, die Sie anhören wollen."),
             qPrintable(errors));
}

// A path of 520 characters must end the program with status 0 and no output on standard error.
void PlayerTest::programWithTooLongPathEndsSilently() {
    QProcess program;
    program.setProcessEnvironment(programEnvironment(true));
    program.start(QStringLiteral(TV_PLAY_PROGRAM), {QString(520, 'x')});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

// After the program ends, no TVTM*.WAV file may remain in TMPDIR.
void PlayerTest::programWithoutDisplayPlaysAndCleansUp() {
    const QString pcm = writePcm("headless.pcm", 9 + 4000);
    QProcess program;
    program.setProcessEnvironment(programEnvironment(true));
    program.start(QStringLiteral(TV_PLAY_PROGRAM), {pcm});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QDir(temporaryFiles_.path()).entryList({"TVTM*.WAV"}, QDir::Files), QStringList());
}

// The first player runs with a display, and its title socket is awaited before the second starts.
// The second start must end the first with status 0 while the second keeps running.
void PlayerTest::secondPlayerClosesTheFirst() {
    const std::string title = player::kWindowTitle.toStdString();
    const QString pcm = writePcm("two.pcm", 9 + 8000 * 5);
    QProcess first;
    first.setProcessEnvironment(programEnvironment(false));
    first.start(QStringLiteral(TV_PLAY_PROGRAM), {pcm});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(platform::windowExists(title), 10000);

    QProcess second;
    second.setProcessEnvironment(programEnvironment(false));
    second.start(QStringLiteral(TV_PLAY_PROGRAM), {pcm});
    QVERIFY(second.waitForStarted());
    QVERIFY2(first.waitForFinished(10000), "the first player closes");
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.state(), QProcess::Running);

    // The wait is repeated because the second player may not yet be listening under the title when
    // the first ends.
    QTRY_VERIFY_WITH_TIMEOUT(platform::windowExists(title), 10000);
    QVERIFY(platform::sendWindowRequest(title, platform::WindowRequest::Close));
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 0);
    // The temporary WAV files are removed at the end.
    QCOMPARE(QDir(temporaryFiles_.path()).entryList({"TVTM*.WAV"}, QDir::Files), QStringList());
}

// Checks the desktop entry and the MIME definition for .pcm files. desktop-file-validate runs only
// when it is installed.
void PlayerTest::desktopEntryAssociatesPcmFiles() {
    QFile desktop(QStringLiteral(PLAYER_SOURCE_DIR "/tv_play.desktop"));
    QVERIFY(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(desktop.readAll()).split('\n');
    QCOMPARE(lines.front(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    QVERIFY(lines.contains("Exec=tv_play %f"));
    QVERIFY(lines.contains("MimeType=audio/x-telvanta-pcm;"));
    QFile mime(QStringLiteral(PLAYER_SOURCE_DIR "/telvanta-pcm.xml"));
    QVERIFY(mime.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString types = QString::fromUtf8(mime.readAll());
    QVERIFY(types.contains("<mime-type type=\"audio/x-telvanta-pcm\">"));
    QVERIFY(types.contains("<glob pattern=\"*.pcm\"/>"));
    if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
        QCOMPARE(QProcess::execute("desktop-file-validate", {desktop.fileName()}), 0);
    }
}

// QTEST_MAIN creates the application object the widgets need. The moc include is required because
// PlayerTest, with Q_OBJECT, is declared in this file.
QTEST_MAIN(PlayerTest)
#include "player_test.moc"
