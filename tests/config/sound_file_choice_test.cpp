// The sound-file choice and the internal announcements on the offscreen platform and the ALSA
// null device: PCM files taken, copied into the program directory or refused; WAV files
// played and imported through the conversion library's import dialog; "PCMPath"; and the
// internal announcements listed, played and replaced.
#include "config/sound_file_choice.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "config/internal_announcements_dialog.h"
#include "dialog_fixture.h"
#include "pcmconv/line_coding.h"
#include "pcmconv/tvpcm32.h"
#include "tests/pcmconv/test_files.h"
#include "tests/support/window_screenshot.h"

using config::InternalAnnouncementsDialog;
using config::SoundFileChoice;
using config::SoundFileLocation;
using testing_support::DialogFixture;

namespace {

// 16-bit mono samples at 8000 Hz, which the import codes sample by sample.
const std::vector<int> kSamples = {0, 1000, -1000, 32767, -32768, 12345, -4321, 77};

std::string expectedPcm() {
    std::string bytes;
    for (const int sample : kSamples) {
        bytes += static_cast<char>(pcmconv::encodeLinear16(static_cast<std::int16_t>(sample)));
    }
    return bytes;
}

testfiles::Bytes wavFile() {
    testfiles::Bytes data;
    for (const int sample : kSamples) {
        testfiles::append16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(sample)));
    }
    return testfiles::wav(1, 1, 8000, 16, data);
}

}  // namespace

class SoundFileChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelledFileDialogChoosesNothing();
    void fileDialogStartsInTheLastDirectory();
    void pcmFileAnywhereIsTakenAsItIs_data();
    void pcmFileAnywhereIsTakenAsItIs();
    void pcmFileOfTheProgramDirectoryIsTaken();
    void pcmFileWhoseNameIsThereUsesTheProgramDirectorysFile();
    void pcmFileFromElsewhereIsCopiedUnderANewName();
    void copyOverAnExistingFileNeedsConsent_data();
    void copyOverAnExistingFileNeedsConsent();
    void missingPcmFileIsReported();
    void enteredNamesThatAreNoFileNames_data();
    void enteredNamesThatAreNoFileNames();
    void wavFileIsPlayedAndImported();
    void wavImportOverAnExistingFileNeedsConsent_data();
    void wavImportOverAnExistingFileNeedsConsent();
    void refusedWavFileKeepsTheExistingFile();
    void cancelledNameImportsNothing();

    void announcementsAreListed();
    void selectingAnAnnouncementPlaysIt();
    void reassigningCopiesTheChosenFile_data();
    void reassigningCopiesTheChosenFile();

private:
    // The choice, answering the file dialog with `file` and the name input with `name`
    // (nothing: cancelled); the requests are kept.
    std::unique_ptr<SoundFileChoice> choice(const std::string& file,
                                            std::optional<QString> name = std::nullopt);
    std::string elsewhere(const std::string& name) const { return other_->file(name); }

    QTemporaryDir temporaryFiles_;
    std::unique_ptr<DialogFixture> fixture_;
    std::unique_ptr<testing_support::TemporaryDirectory> other_;
    std::vector<QString> startDirectories_;
    std::vector<config::InputRequest> nameRequests_;
};

void SoundFileChoiceTest::initTestCase() {
    // The temporary WAV files that sounds are played through.
    QVERIFY(temporaryFiles_.isValid());
    qputenv("TMPDIR", temporaryFiles_.path().toUtf8());
}

void SoundFileChoiceTest::init() {
    fixture_ = std::make_unique<DialogFixture>();
    other_ = std::make_unique<testing_support::TemporaryDirectory>();
    Init_PcmDll(fixture_->paths().programDirectory.c_str());
    SoundFileChoice::forgetLastDirectory();
    startDirectories_.clear();
    nameRequests_.clear();
}

void SoundFileChoiceTest::cleanup() {
    platform::stopSound();
    fixture_.reset();
    other_.reset();
}

std::unique_ptr<SoundFileChoice> SoundFileChoiceTest::choice(const std::string& file,
                                                             std::optional<QString> name) {
    auto created = std::make_unique<SoundFileChoice>(fixture_->paths(), nullptr);
    created->setFileQuestion([this, file](QWidget*, const QString& title, const QString& directory,
                                          const QStringList& filters) {
        startDirectories_.push_back(directory);
        if (title != QStringLiteral("Sprachdatei wählen (PCM oder WAV-Format)") ||
            filters != QStringList{"PCM-Dateien(*.pcm)", "WAV-Dateien(*.wav)"}) {
            return QString();
        }
        return QString::fromStdString(file);
    });
    created->setNameQuestion([this, name](QWidget*, const config::InputRequest& request) {
        nameRequests_.push_back(request);
        return name;
    });
    return created;
}

void SoundFileChoiceTest::cancelledFileDialogChoosesNothing() {
    QCOMPARE(choice("")->choose(SoundFileLocation::ProgramDirectory), std::nullopt);
    QVERIFY(fixture_->messages().empty());
    // Nothing was chosen, so no directory is remembered.
    QCOMPARE(fixture_->key("win.ini", "Telvanta", "PCMPath"), "<missing>");
}

void SoundFileChoiceTest::fileDialogStartsInTheLastDirectory() {
    other_->write("sounds/a.pcm", "abc");
    fixture_->write("win.ini", "[Telvanta]\r\nPCMPath=" + other_->path() + "\r\n");
    QVERIFY(choice(elsewhere("sounds/a.pcm"))->choose(SoundFileLocation::Anywhere));
    QCOMPARE(fixture_->key("win.ini", "Telvanta", "PCMPath"), elsewhere("sounds/"));
    // The next choice starts where the last one ended, even when win.ini says otherwise.
    fixture_->write("win.ini", "[Telvanta]\r\nPCMPath=/nowhere/\r\n");
    QVERIFY(choice(elsewhere("sounds/a.pcm"))->choose(SoundFileLocation::Anywhere));
    QCOMPARE(startDirectories_,
             (std::vector<QString>{QString::fromStdString(other_->path()),
                                   QString::fromStdString(elsewhere("sounds/"))}));

    // A program start without "PCMPath" starts in the program directory.
    SoundFileChoice::forgetLastDirectory();
    fixture_->write("win.ini", "");
    QCOMPARE(choice("")->choose(SoundFileLocation::Anywhere), std::nullopt);
    QCOMPARE(startDirectories_.back(), QString::fromStdString(fixture_->paths().programDirectory));
}

void SoundFileChoiceTest::pcmFileAnywhereIsTakenAsItIs_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("lower_case") << "ansage.pcm";
    QTest::newRow("upper_case") << "ANSAGE.PCM";
    QTest::newRow("pcm_inside_the_name") << "gruss.pcm.bak";
}

void SoundFileChoiceTest::pcmFileAnywhereIsTakenAsItIs() {
    QFETCH(QString, name);
    other_->write(name.toStdString(), "abc");
    QCOMPARE(choice(elsewhere(name.toStdString()))->choose(SoundFileLocation::Anywhere),
             elsewhere(name.toStdString()));
    QVERIFY(nameRequests_.empty());
}

void SoundFileChoiceTest::pcmFileOfTheProgramDirectoryIsTaken() {
    fixture_->write("start.pcm", "abc");
    QCOMPARE(choice(fixture_->directory().file("start.pcm"))
                 ->choose(SoundFileLocation::ProgramDirectory),
             fixture_->directory().file("start.pcm"));
    QVERIFY(nameRequests_.empty());
}

void SoundFileChoiceTest::pcmFileWhoseNameIsThereUsesTheProgramDirectorysFile() {
    fixture_->write("Gruss.pcm", "in the program directory");
    other_->write("gruss.pcm", "elsewhere");
    QCOMPARE(choice(elsewhere("gruss.pcm"))->choose(SoundFileLocation::ProgramDirectory),
             fixture_->directory().file("Gruss.pcm"));
    QVERIFY(nameRequests_.empty());
    QCOMPARE(fixture_->read("Gruss.pcm"), "in the program directory");
}

void SoundFileChoiceTest::pcmFileFromElsewhereIsCopiedUnderANewName() {
    other_->write("aufnahme.pcm", "PCMa12345sound");
    QCOMPARE(choice(elsewhere("aufnahme.pcm"), "begruessung")
                 ->choose(SoundFileLocation::ProgramDirectory),
             fixture_->directory().file("begruessung.pcm"));
    QCOMPARE(fixture_->read("begruessung.pcm"), "PCMa12345sound");
    QCOMPARE(nameRequests_.size(), std::size_t{1});
    QCOMPARE(nameRequests_[0].prompt,
             QStringLiteral("Diese Datei befindet sich nicht im Hauptverzeichnis von Telvanta. "
                            "Wenn Sie kopiert werden soll, was erforderlich ist, geben Sie bitte "
                            "hier den neuen Namen (ohne Endung) ein:"));
    QCOMPARE(nameRequests_[0].initialText, QStringLiteral("aufnahme"));
    QCOMPARE(nameRequests_[0].maximumLength, 49);
    QCOMPARE(nameRequests_[0].helpTopic, "anrufprofile");
    QVERIFY(fixture_->questions().empty());
}

void SoundFileChoiceTest::copyOverAnExistingFileNeedsConsent_data() {
    QTest::addColumn<bool>("consent");
    QTest::newRow("ok") << true;
    QTest::newRow("cancel") << false;
}

void SoundFileChoiceTest::copyOverAnExistingFileNeedsConsent() {
    QFETCH(bool, consent);
    fixture_->write("ziel.pcm", "old");
    other_->write("neu.pcm", "new");
    fixture_->setAnswer(consent);
    const std::optional<std::string> chosen =
        choice(elsewhere("neu.pcm"), "ziel")->choose(SoundFileLocation::ProgramDirectory);
    QCOMPARE(fixture_->questions().size(), std::size_t{1});
    QCOMPARE(fixture_->questions()[0].first,
             "Eine PCM-Datei mit diesem Namen existiert bereits, soll diese überschrieben "
             "werden?");
    QCOMPARE(fixture_->questions()[0].second, "Warnung");
    QCOMPARE(chosen.has_value(), consent);
    QCOMPARE(fixture_->read("ziel.pcm"), consent ? "new" : "old");
}

void SoundFileChoiceTest::missingPcmFileIsReported() {
    QCOMPARE(choice(elsewhere("weg.pcm"), "weg")->choose(SoundFileLocation::ProgramDirectory),
             std::nullopt);
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(fixture_->messages()[0].first, "Die angegebene PCM-Datei wurde nicht gefunden!");
    QCOMPARE(fixture_->messages()[0].second, "Fehler");
    QVERIFY(nameRequests_.empty());
}

void SoundFileChoiceTest::enteredNamesThatAreNoFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("with_a_directory") << "../ausserhalb";
    QTest::newRow("dot_dot") << "..";
}

void SoundFileChoiceTest::enteredNamesThatAreNoFileNames() {
    QFETCH(QString, name);
    other_->write("aufnahme.pcm", "abc");
    QCOMPARE(choice(elsewhere("aufnahme.pcm"), name)->choose(SoundFileLocation::ProgramDirectory),
             std::nullopt);
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(fixture_->messages()[0].first),
             QStringLiteral("\"%1\" ist kein gültiger Dateiname.").arg(name));
    QVERIFY(!testfiles::exists(fixture_->paths().programDirectory + "../ausserhalb.pcm"));
}

void SoundFileChoiceTest::wavFileIsPlayedAndImported() {
    testfiles::writeFile(elsewhere("Aufnahme Eins.wav"), wavFile());
    std::unique_ptr<SoundFileChoice> chooser = choice(elsewhere("Aufnahme Eins.wav"), "eins");
    QCOMPARE(chooser->choose(SoundFileLocation::ProgramDirectory),
             fixture_->directory().file("eins.pcm"));
    QCOMPARE(chooser->lastPlayResult(), platform::PlayResult::Started);
    QCOMPARE(fixture_->read("eins.pcm"), expectedPcm());
    QCOMPARE(nameRequests_.size(), std::size_t{1});
    QCOMPARE(nameRequests_[0].prompt,
             QStringLiteral("Diese WAVE-Datei wird nun in eine PCM-Datei kopiert, geben Sie "
                            "bitte einen Namen an (ohne Endung):"));
    QCOMPARE(nameRequests_[0].initialText, QStringLiteral("Aufnahme Eins"));
    QCOMPARE(nameRequests_[0].maximumLength, 8);
    QCOMPARE(nameRequests_[0].helpTopic, "anrufprofile");
    // The import leaves no file of its own behind.
    QCOMPARE(QDir(QString::fromStdString(fixture_->paths().programDirectory))
                 .entryList({"*.pcm"}, QDir::Files),
             QStringList{"eins.pcm"});
}

void SoundFileChoiceTest::wavImportOverAnExistingFileNeedsConsent_data() {
    QTest::addColumn<int>("location");
    QTest::addColumn<bool>("consent");
    QTest::newRow("program_directory_ok") << int(SoundFileLocation::ProgramDirectory) << true;
    QTest::newRow("program_directory_cancel") << int(SoundFileLocation::ProgramDirectory) << false;
    QTest::newRow("anywhere_cancel") << int(SoundFileLocation::Anywhere) << false;
}

void SoundFileChoiceTest::wavImportOverAnExistingFileNeedsConsent() {
    QFETCH(int, location);
    QFETCH(bool, consent);
    fixture_->write("eins.pcm", "old");
    testfiles::writeFile(elsewhere("neu.wav"), wavFile());
    fixture_->setAnswer(consent);
    const std::optional<std::string> chosen =
        choice(elsewhere("neu.wav"), "eins")->choose(static_cast<SoundFileLocation>(location));
    QCOMPARE(fixture_->questions().size(), std::size_t{1});
    QCOMPARE(chosen.has_value(), consent);
    QCOMPARE(fixture_->read("eins.pcm"), consent ? expectedPcm() : "old");
}

void SoundFileChoiceTest::refusedWavFileKeepsTheExistingFile() {
    // The import's own message goes to standard error instead of a box no test can close.
    qputenv("TELVANTA_HEADLESS", "1");
    fixture_->write("eins.pcm", "old");
    other_->write("kaputt.wav", "RIFF....not a wave file");
    const std::optional<std::string> chosen =
        choice(elsewhere("kaputt.wav"), "eins")->choose(SoundFileLocation::ProgramDirectory);
    qputenv("TELVANTA_HEADLESS", "0");
    QCOMPARE(chosen, std::nullopt);
    QCOMPARE(fixture_->read("eins.pcm"), "old");
    QCOMPARE(QDir(QString::fromStdString(fixture_->paths().programDirectory))
                 .entryList({"*.pcm"}, QDir::Files),
             QStringList{"eins.pcm"});
}

void SoundFileChoiceTest::cancelledNameImportsNothing() {
    testfiles::writeFile(elsewhere("neu.wav"), wavFile());
    QCOMPARE(choice(elsewhere("neu.wav"))->choose(SoundFileLocation::ProgramDirectory),
             std::nullopt);
    QCOMPARE(QDir(QString::fromStdString(fixture_->paths().programDirectory))
                 .entryList({"*.pcm"}, QDir::Files),
             QStringList{});
}

// ---- Konfiguration der Standardansagen -----------------------------------------------------

void SoundFileChoiceTest::announcementsAreListed() {
    fixture_->write("intern/TVerror.pcm", "e");
    fixture_->write("intern/tvhallo.pcm", "h");
    fixture_->write("intern/other.pcm", "o");
    fixture_->write("tvstart.pcm", "s");
    InternalAnnouncementsDialog dialog(fixture_->paths());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Konfiguration der Standardansagen"));
    QCOMPARE(QString::fromStdString(dialog.helpTopic()), QStringLiteral("sonst"));
    auto* list = dialog.findChild<QListWidget*>("announcements");
    QVERIFY(list != nullptr);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("TVERROR.PCM"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("TVHALLO.PCM"));
    QCOMPARE(list->currentRow(), 0);
    // Opening plays nothing.
    QCOMPARE(dialog.lastPlayedFile(), "");

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!testing_support::saveWindowScreenshot(dialog, "interne_ansagen").isEmpty());
}

void SoundFileChoiceTest::selectingAnAnnouncementPlaysIt() {
    fixture_->write("intern/TVerror.pcm", std::string(800, '\x55'));
    fixture_->write("intern/tvhallo.pcm", "PCMa?????" + std::string(800, '\x33'));
    InternalAnnouncementsDialog dialog(fixture_->paths());
    auto* list = dialog.findChild<QListWidget*>("announcements");
    list->setCurrentRow(1);
    QCOMPARE(dialog.lastPlayedFile(), fixture_->directory().file("intern/tvhallo.pcm"));
    QCOMPARE(dialog.lastPlayResult(), platform::PlayResult::Started);
    // Played through the conversion library's temporary WAV file: its samples are the file's.
    const testfiles::Bytes wav = testfiles::readFile(aktwave());
    QCOMPARE(wav.size(), std::size_t{44 + 800});
    QCOMPARE(int(wav[44]), int(pcmconv::decodeToUnsigned8(0x33)));

    QTest::mouseClick(dialog.findChild<QPushButton*>("listen"), Qt::LeftButton);
    QCOMPARE(dialog.lastPlayedFile(), fixture_->directory().file("intern/tvhallo.pcm"));
    list->setCurrentRow(0);
    QCOMPARE(dialog.lastPlayedFile(), fixture_->directory().file("intern/TVerror.pcm"));
}

void SoundFileChoiceTest::reassigningCopiesTheChosenFile_data() {
    QTest::addColumn<bool>("consent");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void SoundFileChoiceTest::reassigningCopiesTheChosenFile() {
    QFETCH(bool, consent);
    fixture_->write("intern/TVerror.pcm", "old error");
    fixture_->write("intern/tvhallo.pcm", "old hallo");
    other_->write("neu.pcm", "new sound");
    InternalAnnouncementsDialog dialog(fixture_->paths());
    dialog.findChild<QListWidget*>("announcements")->setCurrentRow(1);
    dialog.soundFileChoice().setFileQuestion(
        [this](QWidget*, const QString&, const QString&, const QStringList&) {
            return QString::fromStdString(elsewhere("neu.pcm"));
        });
    fixture_->setAnswer(consent);
    QTest::mouseClick(dialog.findChild<QPushButton*>("reassign"), Qt::LeftButton);

    // The chosen file is played before the question.
    QCOMPARE(dialog.lastPlayedFile(), elsewhere("neu.pcm"));
    QCOMPARE(fixture_->questions().size(), std::size_t{1});
    QCOMPARE(fixture_->questions()[0].first, "Wollen Sie diese Ansage wirklich zuordnen?");
    QCOMPARE(fixture_->questions()[0].second, "Rückfrage");
    QCOMPARE(fixture_->read("intern/tvhallo.pcm"), consent ? "new sound" : "old hallo");
    QCOMPARE(fixture_->read("intern/TVerror.pcm"), "old error");
    QCOMPARE(other_->read("neu.pcm"), "new sound");
}

QTEST_MAIN(SoundFileChoiceTest)
#include "sound_file_choice_test.moc"
