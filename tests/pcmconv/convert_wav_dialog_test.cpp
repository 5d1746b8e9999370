// The WAV import dialog on the offscreen platform: its fields, its two stages, closing
// itself when done, and staying open after a rejection.
#include "pcmconv/convert_wav_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "common/desktop/message_box.h"
#include "pcmconv/line_coding.h"
#include "test_files.h"

using pcmconv::ConvertWavDialog;

// Drives ConvertWavDialog through the event loop. Message boxes go to a sink instead of the
// screen, so each test can count and read them.
class ConvertWavDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importsAndClosesItself();
    void showsTheFormat_data();
    void showsTheFormat();
    void missingFileClosesAtOnce();
    void rejectionKeepsTheDialogOpen_data();
    void rejectionKeepsTheDialogOpen();

private:
    std::string path(const char* name) const { return directory_.filePath(name).toStdString(); }

    QTemporaryDir directory_;
    std::vector<std::pair<std::string, std::string>> boxes_;  // text, title
};

// This runs before each test; the sink records every box in boxes_ as its text and title.
void ConvertWavDialogTest::init() {
    boxes_.clear();
    desktop::setMessageBoxSink([this](const std::string& text, const std::string& title) {
        boxes_.emplace_back(text, title);
    });
}

// This runs after each test and installs an empty sink, so no later box reaches this object.
void ConvertWavDialogTest::cleanup() {
    desktop::setMessageBoxSink({});
}

void ConvertWavDialogTest::importsAndClosesItself() {
    // 3000 samples of 16-bit stereo at 8000 Hz: 12000 bytes of data.
    testfiles::Bytes data;
    // 6000 16-bit values make 3000 stereo frames, 12000 bytes. At about 11.7 kilobytes, the size
    // is shown rounded down as 11 kBytes.
    for (int n = 0; n < 6000; ++n) {
        testfiles::append16(data, static_cast<std::uint16_t>(n * 7));
    }
    testfiles::writeFile(path("in.wav"), testfiles::wav(1, 2, 8000, 16, data));
    {
        // The inner scope ends the dialog's life before the last checks. They then see the
        // intermediate file gone and the PCM output written, 3000 bytes, one per frame.
        ConvertWavDialog dialog(path("out.pcm"), path("in.wav"), path("~wavconv.wav"));
        dialog.open();
        QCOMPARE(dialog.nameText(), QString::fromStdString(path("in.wav")));
        QCOMPARE(dialog.sizeText(), QStringLiteral("11 kBytes"));
        // QTRY keeps the event loop running through both stages; the dialog accepts and hides
        // itself without any user input.
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.converted());
        QCOMPARE(dialog.statusText(), QStringLiteral("Umcodierung ins PCM-Format"));
        QCOMPARE(dialog.channelText(), QStringLiteral("Stereo"));
        QVERIFY(QFileInfo::exists(directory_.filePath("~wavconv.wav")));
    }
    QVERIFY2(!QFileInfo::exists(directory_.filePath("~wavconv.wav")),
             "the intermediate file goes with the dialog");
    QCOMPARE(QFileInfo(directory_.filePath("out.pcm")).size(), qint64(3000));
    QVERIFY(boxes_.empty());
}

void ConvertWavDialogTest::showsTheFormat_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("channelText");
    QTest::addColumn<QString>("depthText");
    QTest::addColumn<QString>("rateText");
    // Rates are shown in whole kHz rounded down: 11025 as 11, 22050 as 22 and 44100 as 44.
    QTest::newRow("mono 8 bit 8 kHz") << 1 << 8000 << 8 << "MONO"
                                      << "8 Bit"
                                      << "8 kHz";
    QTest::newRow("stereo 16 bit 11 kHz") << 2 << 11025 << 16 << "Stereo"
                                          << "16 Bit"
                                          << "11 kHz";
    QTest::newRow("mono 16 bit 22 kHz") << 1 << 22050 << 16 << "MONO"
                                        << "16 Bit"
                                        << "22 kHz";
    QTest::newRow("stereo 8 bit 44 kHz") << 2 << 44100 << 8 << "Stereo"
                                         << "8 Bit"
                                         << "44 kHz";
}

void ConvertWavDialogTest::showsTheFormat() {
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(QString, channelText);
    QFETCH(QString, depthText);
    QFETCH(QString, rateText);
    // 2048 bytes of 0x80, the unsigned 8-bit midpoint, are shown as 2 kBytes.
    testfiles::writeFile(
        path("f.wav"),
        testfiles::wav(1, static_cast<std::uint16_t>(channels), static_cast<std::uint32_t>(rate),
                       static_cast<std::uint16_t>(bits), testfiles::Bytes(2048, 0x80)));
    ConvertWavDialog dialog(path("f.pcm"), path("f.wav"), path("~wavconv.wav"));
    dialog.open();
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.channelText(), channelText);
    QCOMPARE(dialog.depthText(), depthText);
    QCOMPARE(dialog.rateText(), rateText);
    QCOMPARE(dialog.sizeText(), QStringLiteral("2 kBytes"));
}

// A missing source ends the dialog as Rejected, with no message box and no output file.
void ConvertWavDialogTest::missingFileClosesAtOnce() {
    ConvertWavDialog dialog(path("m.pcm"), path("none.wav"), path("~wavconv.wav"));
    dialog.open();
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.converted());
    QVERIFY(boxes_.empty());
    QVERIFY(!QFileInfo::exists(directory_.filePath("m.pcm")));
}

void ConvertWavDialogTest::rejectionKeepsTheDialogOpen_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("message");
    // 48000 Hz is refused here, although 44100 passes in showsTheFormat; 24 bits and 4 channels
    // are refused too.
    QTest::newRow("rate") << 1 << 48000 << 16 << "Sample mit ungültiger Frequenz";
    QTest::newRow("bits") << 1 << 8000 << 24
                          << "Es können nur WAV-Dateien mit 8 oder 16 Bit Auflösung importiert "
                             "werden!";
    QTest::newRow("channels") << 4 << 8000 << 16
                              << "Es können nur MONO- oder 2-Kanal-Stereo-WAV-Dateien "
                                 "importiert werden!";
}

void ConvertWavDialogTest::rejectionKeepsTheDialogOpen() {
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(QString, message);
    testfiles::writeFile(
        path("r.wav"),
        testfiles::wav(1, static_cast<std::uint16_t>(channels), static_cast<std::uint32_t>(rate),
                       static_cast<std::uint16_t>(bits), testfiles::Bytes(96, 0)));
    ConvertWavDialog dialog(path("r.pcm"), path("r.wav"), path("~wavconv.wav"));
    dialog.open();
    // Each rejection shows exactly one box, titled Fehler.
    QTRY_COMPARE(boxes_.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(boxes_.front().first), message);
    QCOMPARE(boxes_.front().second, std::string("Fehler"));
    // This gives the event loop 100 ms in which a dialog that closes itself would get hidden.
    QTest::qWait(100);
    QVERIFY2(dialog.isVisible(), "the dialog stays open until the user closes it");
    // The status is still on the first stage, so the rejection comes before the PCM coding.
    QCOMPARE(dialog.statusText(), QStringLiteral("Frequenz- und Auflösungs-Anpassung"));
    QVERIFY(!QFileInfo::exists(directory_.filePath("r.pcm")));
    // The dialog is closed by hand, as a user would, before it is destroyed.
    dialog.reject();
}

QTEST_MAIN(ConvertWavDialogTest)
#include "convert_wav_dialog_test.moc"
