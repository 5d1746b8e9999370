// The call profile overview and sheet on the offscreen platform: the sheet writes each shown
// page's keys in their order and spelling, shows the configuration program's defaults for
// missing keys, refuses an announcement or connect number it cannot use with its German
// message, and "Abbruch" writes nothing; the overview lists, creates and deletes profiles.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "config/call_profile_sheet.h"
#include "config/call_profiles_overview.h"
#include "config/input.h"
#include "dialog_fixture.h"
#include "server/dialogue/call_profile_lookup.h"
#include "tests/support/window_screenshot.h"

using config::CallProfileSheet;
using config::CallProfilesOverview;
using testing_support::DialogFixture;

namespace {

template <typename Widget>
Widget* child(QWidget& dialog, const char* name) {
    auto* found = dialog.findChild<Widget*>(QString::fromUtf8(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}

void click(QWidget& dialog, const char* name) {
    QAbstractButton* button = child<QAbstractButton>(dialog, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void setText(QWidget& dialog, const char* name, const QString& text) {
    QLineEdit* field = child<QLineEdit>(dialog, name);
    field->clear();
    QTest::keyClicks(field, text);
}

bool isChecked(QWidget& dialog, const char* name) {
    return child<QAbstractButton>(dialog, name)->isChecked();
}

QString text(QWidget& dialog, const char* name) {
    return child<QLineEdit>(dialog, name)->text();
}

void showPage(CallProfileSheet& sheet, int page) {
    sheet.pages()->setCurrentIndex(page);
}

void showEveryPage(CallProfileSheet& sheet) {
    for (int page = 0; page < sheet.pages()->count(); ++page) {
        showPage(sheet, page);
    }
}

// Runs `answer` on the modal dialog that the next step opens.
void onNextModal(std::function<void(QWidget&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            qFatal("no modal dialog");
        }
        answer(*dialog);
    });
}

const char* const kAnnouncementOnly =
    "[Call-Profiles]\r\n"
    "Tag=1\r\n"
    "[CallProfile Tag]\r\n"
    "PLAYFILE=start.pcm\r\n"
    "[CAPI-Services]\r\n"
    "1=1\r\n";

}  // namespace

class CallProfilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sheetWritesEveryPageInItsLayout();
    void sheetShowsTheEditorsDefaults();
    void userListDefaultsToTheCommonSetting_data();
    void userListDefaultsToTheCommonSetting();
    void pagesNeverShownWriteNothing();
    void cancelWritesNothing();
    void announcementIsRefused_data();
    void announcementIsRefused();
    void connectIsOfferedWhenTheControllerCanHold_data();
    void connectIsOfferedWhenTheControllerCanHold();
    void storedConnectIsKeptWithoutHold();
    void menuOnlyNeedsAMenu();
    void noDtmfDisablesTheCallersFunctions();
    void callerLogReadsAsTheEditorShowsIt_data();
    void callerLogReadsAsTheEditorShowsIt();
    void perNumberAnnouncementGivesAHint();
    void browseShowsTheChosenFile();
    void applyTurnsCancelIntoClose();

    void overviewListsTheProfilesSorted();
    void newProfileCancelledHoldsOnlyItsListKey();
    void newProfileOfAListedNameEditsIt();
    void deleteRemovesSectionAndListKey();
    void doubleClickEditsTheProfile();
    void screenshots();

    void serverAnswersByWhatTheSheetWrote();
    void serverDoesNotAnswerWithAnUneditedProfile();

private:
    std::unique_ptr<CallProfileSheet> sheet(const std::string& profile = "Tag") const {
        return std::make_unique<CallProfileSheet>(fixture_->paths(), profile);
    }
    QByteArray settings() const {
        return QByteArray::fromStdString(fixture_->read("telvanta.ini"));
    }

    std::unique_ptr<DialogFixture> fixture_;
};

void CallProfilesTest::init() {
    fixture_ = std::make_unique<DialogFixture>();
    fixture_->write("start.pcm", std::string(800, '\x55'));
}

void CallProfilesTest::cleanup() {
    fixture_.reset();
}

void CallProfilesTest::sheetWritesEveryPageInItsLayout() {
    fixture_->write("telvanta.ini", kAnnouncementOnly);
    fixture_->write("Haupt.MNU", "");
    const auto dialog = sheet();
    dialog->show();
    click(*dialog, "answer");
    child<QComboBox>(*dialog, "menu")->setCurrentText("Haupt");
    click(*dialog, "menuOnly");
    showPage(*dialog, 1);
    click(*dialog, "afterConnect");
    setText(*dialog, "connectNumber", "030 1234");
    showPage(*dialog, 2);
    click(*dialog, "logVoiceCalls");
    click(*dialog, "callerActions");
    showPage(*dialog, 3);
    setText(*dialog, "ringWithMessages", "3");
    setText(*dialog, "callLimit", "900");
    click(*dialog, "ok");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(settings(), QByteArray("[Call-Profiles]\r\n"
                                    "Tag=1\r\n"
                                    "[CallProfile Tag]\r\n"
                                    "PLAYFILE=start.pcm\r\n"
                                    "ON=0\r\n"
                                    "INFOMENUE=Haupt\r\n"
                                    "OnlyMenue=1\r\n"
                                    "Benutzerliste=1\r\n"
                                    "Prepaid=0\r\n"
                                    "NoDTMF=0\r\n"
                                    "VoiceMail=1\r\n"
                                    "RECON=2\r\n"
                                    "Verbindungsnummer=030 1234\r\n"
                                    "Protokoll=Sprache\r\n"
                                    "CallLog=Aus\r\n"
                                    "WAITTIMEMAIL=3\r\n"
                                    "WAITTIMENOMAIL=10\r\n"
                                    "RECTIME=60\r\n"
                                    "MINRECTIME=2\r\n"
                                    "MAXTIME=900\r\n"
                                    "[CAPI-Services]\r\n"
                                    "1=1\r\n"));
    QVERIFY(fixture_->messages().empty());
}

// A profile without keys shows what the configuration program assumes, which for "ON" and
// "Protokoll" is not what the voice server assumes.
void CallProfilesTest::sheetShowsTheEditorsDefaults() {
    const auto dialog = sheet("Neu");
    dialog->show();
    showEveryPage(*dialog);
    QVERIFY(isChecked(*dialog, "answer"));
    QVERIFY(isChecked(*dialog, "userList"));
    QVERIFY(!isChecked(*dialog, "prepaid"));
    QVERIFY(!isChecked(*dialog, "noDtmf"));
    QVERIFY(isChecked(*dialog, "voiceMail"));
    QCOMPARE(child<QComboBox>(*dialog, "menu")->currentText(), QStringLiteral("<kein Infomenü>"));
    QVERIFY(!isChecked(*dialog, "menuOnly"));
    QVERIFY(isChecked(*dialog, "afterRecord"));
    QCOMPARE(text(*dialog, "playFile"), QString());
    QCOMPARE(text(*dialog, "connectNumber"), QString());
    QVERIFY(isChecked(*dialog, "logAll"));
    QVERIFY(isChecked(*dialog, "callerActions"));
    QCOMPARE(text(*dialog, "ringWithMessages"), QStringLiteral("5"));
    QCOMPARE(text(*dialog, "ringWithoutMessages"), QStringLiteral("10"));
    QCOMPARE(text(*dialog, "recordLimit"), QStringLiteral("60"));
    QCOMPARE(text(*dialog, "shortestRecording"), QStringLiteral("2"));
    QCOMPARE(text(*dialog, "callLimit"), QStringLiteral("600"));
}

void CallProfilesTest::userListDefaultsToTheCommonSetting_data() {
    QTest::addColumn<QString>("settingsText");
    QTest::addColumn<bool>("checked");
    QTest::newRow("no common key") << "" << true;
    QTest::newRow("common off") << "[Common]\r\nBenutzerliste=0\r\n" << false;
    QTest::newRow("profile on over common off")
        << "[Common]\r\nBenutzerliste=0\r\n[CallProfile Tag]\r\nBenutzerListe=1\r\n"
        << true;
    QTest::newRow("profile off") << "[CallProfile Tag]\r\nBenutzerliste=0\r\n" << false;
}

void CallProfilesTest::userListDefaultsToTheCommonSetting() {
    QFETCH(QString, settingsText);
    QFETCH(bool, checked);
    fixture_->write("telvanta.ini", settingsText.toStdString());
    const auto dialog = sheet();
    QCOMPARE(isChecked(*dialog, "userList"), checked);
}

// A page is read when first shown and only then stored: "OK" on the first page writes its
// keys alone.
void CallProfilesTest::pagesNeverShownWriteNothing() {
    fixture_->write("telvanta.ini", "[Call-Profiles]\r\nNeu=1\r\n");
    const auto dialog = sheet("Neu");
    dialog->show();
    click(*dialog, "ok");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(settings(), QByteArray("[Call-Profiles]\r\n"
                                    "Neu=1\r\n"
                                    "\r\n"
                                    "[CallProfile Neu]\r\n"
                                    "ON=1\r\n"
                                    "INFOMENUE=<kein Infomenü>\r\n"
                                    "OnlyMenue=0\r\n"
                                    "Benutzerliste=1\r\n"
                                    "Prepaid=0\r\n"
                                    "NoDTMF=0\r\n"
                                    "VoiceMail=1\r\n"));
}

void CallProfilesTest::cancelWritesNothing() {
    fixture_->write("telvanta.ini", kAnnouncementOnly);
    const QByteArray before = settings();
    const auto dialog = sheet();
    dialog->show();
    click(*dialog, "answer");
    showPage(*dialog, 1);
    click(*dialog, "afterHangUp");
    showPage(*dialog, 2);
    click(*dialog, "logOff");
    showPage(*dialog, 3);
    setText(*dialog, "recordLimit", "99");
    click(*dialog, "cancel");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(settings(), before);
}

void CallProfilesTest::announcementIsRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("connect");
    QTest::addColumn<QString>("message");
    const QString elsewhere = QStringLiteral("ELSEWHERE");
    QTest::newRow("connect without number")
        << "start.pcm" << true << "Sie müssen noch eine Nummer für das Weiterverbinden angeben!";
    QTest::newRow("missing file") << "fehlt.pcm" << false
                                  << "Die angegebene Ansage-PCM-Datei wurde nicht gefunden!";
    QTest::newRow("no file") << "" << false
                             << "Die angegebene Ansage-PCM-Datei wurde nicht gefunden!";
    QTest::newRow("file elsewhere")
        << elsewhere << false
        << "Die angegebene Ansage-PCM-Datei ist nicht im Telvanta-Hauptverzeichnis!";
}

// The page stays unstored and in front; the page before it is stored already.
void CallProfilesTest::announcementIsRefused() {
    QFETCH(QString, field);
    QFETCH(bool, connect);
    QFETCH(QString, message);
    testing_support::TemporaryDirectory other;
    other.write("anders.pcm", "x");
    if (field == QStringLiteral("ELSEWHERE")) {
        field = QString::fromStdString(other.file("anders.pcm"));
    }
    fixture_->write("telvanta.ini", "[CAPI-Services]\r\n1=1\r\n[CallProfile Tag]\r\nRECON=3\r\n");
    const auto dialog = sheet();
    dialog->show();
    showPage(*dialog, 1);
    setText(*dialog, "playFile", field);
    if (connect) {
        click(*dialog, "afterConnect");
    }
    showPage(*dialog, 3);
    click(*dialog, "ok");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->pages()->currentIndex(), 1);
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(fixture_->messages().front().first), message);
    QCOMPARE(fixture_->messages().front().second, std::string("Fehler"));
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "RECON"), std::string("3"));
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "PLAYFILE"),
             std::string("<missing>"));
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "MAXTIME"), std::string("<missing>"));
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "ON"), std::string("1"));
}

void CallProfilesTest::connectIsOfferedWhenTheControllerCanHold_data() {
    QTest::addColumn<QString>("services");
    QTest::addColumn<bool>("offered");
    QTest::newRow("hold") << "[CAPI-Services]\r\n1=1\r\n" << true;
    QTest::newRow("all") << "[CAPI-Services]\r\n1=13\r\n" << true;
    QTest::newRow("no hold") << "[CAPI-Services]\r\n1=12\r\n" << false;
    QTest::newRow("other controller") << "[CAPI-Services]\r\n2=13\r\n" << false;
    QTest::newRow("missing") << "" << false;
}

void CallProfilesTest::connectIsOfferedWhenTheControllerCanHold() {
    QFETCH(QString, services);
    QFETCH(bool, offered);
    fixture_->write("telvanta.ini", services.toStdString());
    const auto dialog = sheet();
    showPage(*dialog, 1);
    QCOMPARE(child<QRadioButton>(*dialog, "afterConnect")->isEnabled(), offered);
    QCOMPARE(child<QLineEdit>(*dialog, "connectNumber")->isEnabled(), offered);
}

void CallProfilesTest::storedConnectIsKeptWithoutHold() {
    fixture_->write("telvanta.ini",
                    "[CallProfile Tag]\r\nPLAYFILE=start.pcm\r\nRECON=2\r\n"
                    "VerbindungsNummer=0301234\r\n");
    const auto dialog = sheet();
    dialog->show();
    showPage(*dialog, 1);
    QVERIFY(!child<QRadioButton>(*dialog, "afterConnect")->isEnabled());
    QVERIFY(isChecked(*dialog, "afterConnect"));
    QCOMPARE(text(*dialog, "connectNumber"), QStringLiteral("0301234"));
    click(*dialog, "ok");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "RECON"), std::string("2"));
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "Verbindungsnummer"),
             std::string("0301234"));
}

void CallProfilesTest::menuOnlyNeedsAMenu() {
    const auto dialog = sheet();
    dialog->show();
    click(*dialog, "menuOnly");
    click(*dialog, "ok");
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "OnlyMenue"), std::string("0"));
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "Infomenue"),
             std::string("<kein Infomenü>"));
}

void CallProfilesTest::noDtmfDisablesTheCallersFunctions() {
    fixture_->write("telvanta.ini", "[CallProfile Tag]\r\nNoDTMF=1\r\n");
    const auto dialog = sheet();
    const char* const callersFunctions[] = {"userList", "voiceMail", "prepaid"};
    for (const char* name : callersFunctions) {
        QVERIFY2(!child<QCheckBox>(*dialog, name)->isEnabled(), name);
    }
    dialog->show();
    click(*dialog, "noDtmf");
    for (const char* name : callersFunctions) {
        QVERIFY2(child<QCheckBox>(*dialog, name)->isEnabled(), name);
    }
    QVERIFY(child<QCheckBox>(*dialog, "answer")->isEnabled());
}

void CallProfilesTest::callerLogReadsAsTheEditorShowsIt_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("actions");
    QTest::newRow("nothing stored") << ""
                                    << "logAll" << true;
    QTest::newRow("off") << "Protokoll=Aus\r\n"
                         << "logOff" << false;
    QTest::newRow("voice") << "Protokoll=Sprache\r\n"
                           << "logVoiceCalls" << true;
    QTest::newRow("unknown") << "Protokoll=alles\r\n"
                             << "logAll" << true;
    QTest::newRow("off with actions") << "Protokoll=Aus\r\nCallLog=An\r\n"
                                      << "logOff" << true;
    QTest::newRow("all without actions") << "CallLog=Aus\r\n"
                                         << "logAll" << false;
}

void CallProfilesTest::callerLogReadsAsTheEditorShowsIt() {
    QFETCH(QString, keys);
    QFETCH(QString, button);
    QFETCH(bool, actions);
    fixture_->write("telvanta.ini", "[CallProfile Tag]\r\n" + keys.toStdString());
    const auto dialog = sheet();
    showPage(*dialog, 2);
    QVERIFY(isChecked(*dialog, button.toUtf8().constData()));
    QCOMPARE(isChecked(*dialog, "callerActions"), actions);
}

void CallProfilesTest::perNumberAnnouncementGivesAHint() {
    fixture_->write("telvanta.ini",
                    std::string("[Common]\r\nStartAnsage=MSN\r\n") + kAnnouncementOnly);
    const auto dialog = sheet();
    dialog->show();
    showPage(*dialog, 1);
    click(*dialog, "ok");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(fixture_->messages().front().first,
             std::string("Sie haben im Dialog 'Allgemeine Einstellungen' die Option "
                         "'MSN-abhängige Ansage' aktiviert. Die in diesem Profil konfigurierte "
                         "Ansage wird deshalb nur dann verwendet, wenn die MSN-abhängige Datei "
                         "(MSNnnnnn.pcm) nicht gefunden wird"));
    QCOMPARE(fixture_->messages().front().second, std::string("Hinweis"));
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "RECON"), std::string("1"));
}

void CallProfilesTest::browseShowsTheChosenFile() {
    fixture_->write("ansage.pcm", std::string(800, '\x55'));
    const auto dialog = sheet();
    dialog->show();
    showPage(*dialog, 1);
    const std::string chosen = fixture_->directory().file("ansage.pcm");
    dialog->announcementPage().soundFileChoice().setFileQuestion(
        [&](QWidget*, const QString&, const QString&, const QStringList&) {
            return QString::fromStdString(chosen);
        });
    click(*dialog, "browse");
    QCOMPARE(text(*dialog, "playFile"), QStringLiteral("ansage.pcm"));
    QVERIFY(child<QPushButton>(*dialog, "apply")->isEnabled());
    click(*dialog, "ok");
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "PLAYFILE"),
             std::string("ansage.pcm"));
}

void CallProfilesTest::applyTurnsCancelIntoClose() {
    const auto dialog = sheet();
    dialog->show();
    QVERIFY(!child<QPushButton>(*dialog, "apply")->isEnabled());
    click(*dialog, "voiceMail");
    QVERIFY(child<QPushButton>(*dialog, "apply")->isEnabled());
    QCOMPARE(child<QPushButton>(*dialog, "cancel")->text(), QStringLiteral("Abbruch"));
    click(*dialog, "apply");
    QVERIFY(dialog->isVisible());
    QVERIFY(!child<QPushButton>(*dialog, "apply")->isEnabled());
    QCOMPARE(child<QPushButton>(*dialog, "cancel")->text(), QStringLiteral("Schließen"));
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "VoiceMail"), std::string("0"));
    click(*dialog, "cancel");
    QCOMPARE(fixture_->key("telvanta.ini", "CallProfile Tag", "VoiceMail"), std::string("0"));
}

// ---- Overview --------------------------------------------------------------------------------

void CallProfilesTest::overviewListsTheProfilesSorted() {
    fixture_->write("telvanta.ini", "[Call-Profiles]\r\nNacht=1\r\nabend=1\r\nTag=1\r\n");
    CallProfilesOverview overview(fixture_->paths());
    QStringList names;
    for (int row = 0; row < overview.list()->count(); ++row) {
        names << overview.list()->item(row)->text();
    }
    QCOMPARE(names, QStringList({"abend", "Nacht", "Tag"}));
    QCOMPARE(overview.windowTitle(), QStringLiteral("Anrufprofile - Übersicht"));
}

void CallProfilesTest::newProfileCancelledHoldsOnlyItsListKey() {
    fixture_->write("telvanta.ini", "[Call-Profiles]\r\nTag=1\r\n");
    CallProfilesOverview overview(fixture_->paths());
    QString prompt;
    QString caption;
    onNextModal([&](QWidget& input) {
        prompt = input.findChild<QLabel*>()->text();
        onNextModal([&](QWidget& sheetShown) {
            caption = sheetShown.windowTitle();
            click(sheetShown, "cancel");
        });
        auto& asked = dynamic_cast<config::Input&>(input);
        QTest::keyClicks(asked.field(), "Wochenende");
        asked.accept();
    });
    click(overview, "new");
    QCOMPARE(prompt, QStringLiteral("Bitte geben Sie einen Namen für das neue Anrufprofil ein!"));
    QCOMPARE(caption, QStringLiteral("Anrufprofil <Wochenende>"));
    QCOMPARE(settings(), QByteArray("[Call-Profiles]\r\nTag=1\r\nWochenende=1\r\n"));
    QCOMPARE(overview.list()->count(), 2);
    QCOMPARE(overview.list()->currentItem()->text(), QStringLiteral("Wochenende"));
}

void CallProfilesTest::newProfileOfAListedNameEditsIt() {
    fixture_->write("telvanta.ini", "[Call-Profiles]\r\nTag=1\r\n[CallProfile Tag]\r\nON=0\r\n");
    CallProfilesOverview overview(fixture_->paths());
    bool answerShown = true;
    onNextModal([&](QWidget& input) {
        onNextModal([&](QWidget& sheetShown) {
            answerShown = isChecked(sheetShown, "answer");
            click(sheetShown, "cancel");
        });
        auto& asked = dynamic_cast<config::Input&>(input);
        QTest::keyClicks(asked.field(), "TAG");
        asked.accept();
    });
    click(overview, "new");
    QVERIFY(!answerShown);
    QCOMPARE(settings(), QByteArray("[Call-Profiles]\r\nTag=1\r\n[CallProfile Tag]\r\nON=0\r\n"));
}

void CallProfilesTest::deleteRemovesSectionAndListKey() {
    fixture_->write("telvanta.ini",
                    "[Call-Profiles]\r\nNacht=1\r\nTag=1\r\n[CallProfile Nacht]\r\nON=1\r\n"
                    "[CallProfile Tag]\r\nON=0\r\n");
    CallProfilesOverview overview(fixture_->paths());
    click(overview, "delete");  // nothing selected: nothing happens
    QCOMPARE(overview.list()->count(), 2);
    overview.list()->setCurrentRow(0);
    click(overview, "delete");
    QCOMPARE(settings(), QByteArray("[Call-Profiles]\r\nTag=1\r\n[CallProfile Tag]\r\nON=0\r\n"));
    QCOMPARE(overview.list()->count(), 1);
    QVERIFY(fixture_->questions().empty());
}

void CallProfilesTest::doubleClickEditsTheProfile() {
    fixture_->write("telvanta.ini", "[Call-Profiles]\r\nTag=1\r\n");
    CallProfilesOverview overview(fixture_->paths());
    overview.show();
    QString caption;
    onNextModal([&](QWidget& sheetShown) {
        caption = sheetShown.windowTitle();
        click(sheetShown, "cancel");
    });
    QListWidget* list = overview.list();
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(caption, QStringLiteral("Anrufprofil <Tag>"));
}

void CallProfilesTest::screenshots() {
    fixture_->write("telvanta.ini", kAnnouncementOnly);
    fixture_->write("Haupt.mnu", "");
    CallProfilesOverview overview(fixture_->paths());
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    QVERIFY(!testing_support::saveWindowScreenshot(overview, "call_profiles_overview").isEmpty());
    const auto dialog = sheet();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const char* const names[] = {"call_profile_general", "call_profile_announcement",
                                 "call_profile_logs", "call_profile_times"};
    for (int page = 0; page < 4; ++page) {
        showPage(*dialog, page);
        QVERIFY(!testing_support::saveWindowScreenshot(*dialog, names[page]).isEmpty());
    }
}

// ---- The voice server reads what the sheet writes -------------------------------------------

namespace {

const char* const kWeekOfDays =
    "[Time-Profiles]\r\nWoche=woche\r\n"
    "[Call-Profiles]\r\nTag=1\r\n";

server::LoadedCallProfile serverProfile(const DialogFixture& fixture) {
    fixture.write("woche.ini", "[MO]\r\n00:00-24:00 Uhr=Tag\r\n");
    const server::CallProfileLookup lookup(fixture.paths().programDirectory,
                                           fixture.paths().workingDirectory,
                                           fixture.paths().settings());
    const platform::LocalTime mondayNoon{2026, 12, 7, 1, 12, 0, 0, 0};
    return lookup.loadCallProfile("Woche", "", mondayNoon, server::CallProfileSettings{});
}

}  // namespace

void CallProfilesTest::serverAnswersByWhatTheSheetWrote() {
    fixture_->write("telvanta.ini", std::string(kWeekOfDays) + "[CAPI-Services]\r\n1=1\r\n");
    fixture_->write("Haupt.mnu", "");
    fixture_->write("ansage.pcm", "x");
    const auto dialog = sheet();
    dialog->show();
    child<QComboBox>(*dialog, "menu")->setCurrentText("Haupt");
    click(*dialog, "menuOnly");
    click(*dialog, "userList");
    showPage(*dialog, 1);
    setText(*dialog, "playFile", "ansage.pcm");
    click(*dialog, "afterConnect");
    setText(*dialog, "connectNumber", "0301234");
    showPage(*dialog, 2);
    click(*dialog, "logVoiceCalls");
    showPage(*dialog, 3);
    setText(*dialog, "ringWithMessages", "3");
    setText(*dialog, "ringWithoutMessages", "7");
    setText(*dialog, "recordLimit", "120");
    setText(*dialog, "shortestRecording", "4");
    setText(*dialog, "callLimit", "900");
    click(*dialog, "ok");
    QVERIFY(!dialog->isVisible());

    const server::LoadedCallProfile loaded = serverProfile(*fixture_);
    const server::CallProfileSettings& s = loaded.settings;
    QCOMPARE(loaded.name, std::string("Tag"));
    QVERIFY(s.answer);
    QCOMPARE(s.startPrompt, fixture_->directory().file("ansage.pcm"));
    QCOMPARE(s.afterAnnouncement, 2);
    QCOMPARE(s.connectNumber, std::string("0301234"));
    QCOMPARE(s.menuFile, fixture_->directory().file("Haupt.mnu"));
    QVERIFY(s.menuOnly);
    QVERIFY(!s.userList);
    QVERIFY(s.voiceMail);
    QVERIFY(!s.noDtmf);
    QCOMPARE(s.protocol, 1);
    QVERIFY(s.callLog);
    QCOMPARE(s.ringDelayWithMessages, 3);
    QCOMPARE(s.ringDelayNoMessages, 7);
    QCOMPARE(s.recordLimit, 120);
    QCOMPARE(s.minRecordLength, 4);
    QCOMPARE(s.callLimit, 900);
}

// The sheet shows "System aktiv" and "Alles" for a profile without keys; the voice server
// neither answers with it nor logs its callers.
void CallProfilesTest::serverDoesNotAnswerWithAnUneditedProfile() {
    fixture_->write("telvanta.ini", kWeekOfDays);
    const auto dialog = sheet();
    showPage(*dialog, 2);
    QVERIFY(isChecked(*dialog, "answer"));
    QVERIFY(isChecked(*dialog, "logAll"));
    const server::CallProfileSettings s = serverProfile(*fixture_).settings;
    QVERIFY(!s.answer);
    QCOMPARE(s.protocol, 0);
    QVERIFY(!s.callLog);
}

QTEST_MAIN(CallProfilesTest)
#include "call_profiles_test.moc"
