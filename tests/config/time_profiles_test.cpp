// tv_conf's time profiles: the overview, the day editor, the day copy and the number
// assignment of the main window, against a private installation; and the voice server's
// profile lookup on the files they write.
#include "config/time_profiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "config/config_time_profile.h"
#include "config/copy_days.h"
#include "config/input.h"
#include "config/new_time_prof.h"
#include "config/t_main.h"
#include "config/time_profile_day.h"
#include "dialog_fixture.h"
#include "server/dialogue/call_profile_lookup.h"
#include "tests/support/window_screenshot.h"

using config::ConfigTimeProfile;

namespace {

const std::string kSettings =
    "[Call-Profiles]\r\nStandard=1\r\nTag=1\r\nNacht=1\r\n"
    "[Time-Profiles]\r\nWoche=woche\r\nBenachrichtigung=bn\r\n";

std::string section(const std::string& day, const std::string& periods) {
    return "[" + day + "]\r\n" + periods;
}

// A section as the settings files append it to a file: after an empty line.
std::string appended(const std::string& day, const std::string& periods) {
    return "\r\n" + section(day, periods);
}

// A time profile file whose every day holds one whole-day period, as the editor writes it.
std::string wholeDays(const std::string& callProfile) {
    std::string text = section("MO", "00:00-24:00 Uhr=" + callProfile + "\r\n");
    for (const char* day : {"DI", "MI", "DO", "FR", "SA", "SO", "FE"}) {
        text += appended(day, "00:00-24:00 Uhr=" + callProfile + "\r\n");
    }
    return text;
}

// The days after Monday of such a file.
std::string restOfWeek(const std::string& callProfile) {
    return wholeDays(callProfile)
        .substr(section("MO", "00:00-24:00 Uhr=" + callProfile + "\r\n").size());
}

// Files compared as QString, so that a failure shows them.
QString text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// Answers the next modal dialog once its loop runs: `answer` gets it, or null when another
// kind of dialog showed (which is then closed, so that the test goes on).
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (dialog == nullptr && modal != nullptr) {
            modal->close();
        }
        answer(dialog);
    });
}

QPushButton* buttonWithText(const QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    qFatal("no button %s", qPrintable(text));
}

}  // namespace

class TimeProfilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newProfileGetsAFileAndEveryDayOnFirstOpening();
    void openingCopiesTheFallbacksIntoEmptyDays();
    void overviewListsNamesWithShortcutCodes();
    void newProfileWithATakenShortcutCodeIsRefused();
    void newProfileDialogClosesOnlyWithAStartingProfile();
    void deleteRemovesFileAndEntryButKeepsNotification();
    void newBoundary_data();
    void newBoundary();
    void deletePeriod_data();
    void deletePeriod();
    void singlePeriodCannotBeDeleted();
    void otherCallProfileRewritesThePeriod();
    void newBoundaryIsAskedWithItsPrompt_data();
    void newBoundaryIsAskedWithItsPrompt();
    void newProfileThroughItsDialogs();
    void copyDialogAnswers_data();
    void copyDialogAnswers();
    void copyDialogChecksTheUsualDays_data();
    void copyDialogChecksTheUsualDays();
    void copyFromMondayReplacesTheWorkdaysCompletely();
    void mainWindowShowsTheStoredAssignment();
    void mainWindowStoresInOrderAndOnlyMsn1();
    void emptyTimeProfileListGetsStandard();
    void assignmentSwitchesTheServersCallProfile();
    void screenshots();

private:
    ConfigTimeProfile* openEditor(const std::string& startingCallProfile = {});
    QString profileFile() const { return text(fixture_->read("woche.ini")); }

    std::unique_ptr<testing_support::DialogFixture> fixture_;
    std::unique_ptr<ConfigTimeProfile> editor_;
};

void TimeProfilesTest::init() {
    fixture_ = std::make_unique<testing_support::DialogFixture>();
    fixture_->write("telvanta.ini", kSettings);
}

void TimeProfilesTest::cleanup() {
    editor_.reset();
    fixture_.reset();
}

ConfigTimeProfile* TimeProfilesTest::openEditor(const std::string& startingCallProfile) {
    editor_ = std::make_unique<ConfigTimeProfile>(
        nullptr, "Woche", fixture_->directory().file("woche.ini"), fixture_->paths().settings(),
        startingCallProfile);
    return editor_.get();
}

void TimeProfilesTest::newProfileGetsAFileAndEveryDayOnFirstOpening() {
    config::TimeProfiles overview(fixture_->paths(), nullptr);
    QVERIFY(overview.createProfile("Urlaub"));
    const std::string base = fixture_->key("telvanta.ini", "Time-Profiles", "Urlaub");
    QVERIFY(base != "<missing>" && !base.empty());
    QVERIFY(!QFileInfo::exists(QString::fromStdString(fixture_->directory().file(base + ".ini"))));
    QCOMPARE(overview.list()->currentItem()->text(0), QStringLiteral("Urlaub"));

    const ConfigTimeProfile editor(nullptr, "Urlaub", fixture_->directory().file(base + ".ini"),
                                   fixture_->paths().settings(), "Standard");
    QCOMPARE(editor.windowTitle(), QStringLiteral("Zeitprofil <Urlaub>"));
    QCOMPARE(editor.currentDay(), std::string_view("MO"));
    QCOMPARE(text(fixture_->read(base + ".ini")), text(wholeDays("Standard")));
    // A second opening changes nothing.
    const ConfigTimeProfile again(nullptr, "Urlaub", fixture_->directory().file(base + ".ini"),
                                  fixture_->paths().settings(), "Tag");
    QCOMPARE(text(fixture_->read(base + ".ini")), text(wholeDays("Standard")));
}

void TimeProfilesTest::openingCopiesTheFallbacksIntoEmptyDays() {
    fixture_->write("woche.ini",
                    section("MODO", "00:00-08:00 Uhr=Nacht\r\n08:00-24:00 Uhr=Tag\r\n") +
                        section("SA", "00:00-24:00 Uhr=Nacht\r\n"));
    openEditor("Standard");
    const std::string workday = "00:00-08:00 Uhr=Nacht\r\n08:00-24:00 Uhr=Tag\r\n";
    QCOMPARE(profileFile(),
             text(section("MODO", workday) + section("SA", "00:00-24:00 Uhr=Nacht\r\n") +
                  appended("MO", workday) + appended("DI", workday) + appended("MI", workday) +
                  appended("DO", workday) + appended("FR", workday) + appended("SO", workday) +
                  appended("FE", workday)));
    QCOMPARE(editor_->periods()->topLevelItemCount(), 2);
    QCOMPARE(editor_->periods()->topLevelItem(1)->text(1), QStringLiteral("Tag"));
}

void TimeProfilesTest::overviewListsNamesWithShortcutCodes() {
    const config::TimeProfiles overview(fixture_->paths(), nullptr);
    QCOMPARE(overview.windowTitle(), QStringLiteral("Zeitprofile - Übersicht"));
    QCOMPARE(overview.list()->topLevelItemCount(), 2);
    QCOMPARE(overview.list()->topLevelItem(0)->text(0), QStringLiteral("Benachrichtigung"));
    QCOMPARE(overview.list()->topLevelItem(1)->text(0), QStringLiteral("Woche"));
    QCOMPARE(overview.list()->topLevelItem(1)->text(1), QStringLiteral("962"));
}

void TimeProfilesTest::newProfileWithATakenShortcutCodeIsRefused() {
    config::TimeProfiles overview(fixture_->paths(), nullptr);
    // "Woche" and "Xmas" both give 962.
    QVERIFY(!overview.createProfile("Xmas"));
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(fixture_->messages().front().first,
             std::string("Der Namen ist leider nicht eindeutig, es würden identische "
                         "Kurzwahlcodes entstehen"));
    QCOMPARE(fixture_->messages().front().second, std::string("Telvanta - Konfiguration"));
    QCOMPARE(text(fixture_->read("telvanta.ini")), text(kSettings));
}

void TimeProfilesTest::newProfileDialogClosesOnlyWithAStartingProfile() {
    config::NewTimeProf dialog(nullptr, fixture_->paths().settings());
    QCOMPARE(dialog.callProfiles()->count(), 3);
    dialog.nameField()->setText("Urlaub");
    dialog.show();
    dialog.accept();
    QVERIFY(dialog.isVisible());
    dialog.callProfiles()->setCurrentRow(1);
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.startingCallProfile(), std::string("Tag"));
}

void TimeProfilesTest::deleteRemovesFileAndEntryButKeepsNotification() {
    fixture_->write("woche.ini", wholeDays("Tag"));
    fixture_->write("bn.ini", wholeDays("Tag"));
    config::TimeProfiles overview(fixture_->paths(), nullptr);
    overview.list()->setCurrentItem(overview.list()->topLevelItem(0));
    overview.deleteSelected();
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(fixture_->messages().front(),
             (std::pair<std::string, std::string>{"Diese Konfiguration darf nicht gelöscht werden",
                                                  "Fehler"}));
    QCOMPARE(text(fixture_->read("telvanta.ini")), text(kSettings));

    overview.list()->setCurrentItem(overview.list()->topLevelItem(1));
    overview.deleteSelected();
    QCOMPARE(fixture_->key("telvanta.ini", "Time-Profiles", "Woche"), std::string("<missing>"));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(fixture_->directory().file("woche.ini"))));
    QVERIFY(QFileInfo::exists(QString::fromStdString(fixture_->directory().file("bn.ini"))));
    QCOMPARE(overview.list()->topLevelItemCount(), 1);
}

void TimeProfilesTest::newBoundary_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");
    const QString whole = "00:00-24:00 Uhr=Tag\r\n";
    const QString split = "00:00-12:00 Uhr=Tag\r\n12:00-24:00 Uhr=Tag\r\n";
    QTest::newRow("split") << whole << "12:00"
                           << "" << split;
    QTest::newRow("again") << split << "12:00"
                           << "Zeitgrenze existiert schon!" << split;
    QTest::newRow("end of day") << split << "24:00"
                                << "Zeitgrenze existiert schon!" << split;
    QTest::newRow("start of day") << split << "00:00"
                                  << "" << split;
    QTest::newRow("after the day") << split << "24:30"
                                   << "" << split;
    QTest::newRow("one hour digit") << whole << "7:30"
                                    << "Formatfehler bei der Zeitangabe" << whole;
    QTest::newRow("minute 60") << whole << "08:60"
                               << "Formatfehler bei der Zeitangabe" << whole;
    QTest::newRow("second period") << split << "18:30"
                                   << ""
                                   << "00:00-12:00 Uhr=Tag\r\n12:00-18:30 Uhr=Tag\r\n"
                                      "18:30-24:00 Uhr=Tag\r\n";
}

void TimeProfilesTest::newBoundary() {
    QFETCH(QString, before);
    QFETCH(QString, entered);
    QFETCH(QString, message);
    QFETCH(QString, after);
    const std::string rest = restOfWeek("Nacht");
    fixture_->write("woche.ini", section("MO", before.toStdString()) + rest);
    openEditor()->addBoundary(entered);
    QCOMPARE(profileFile(), text(section("MO", after.toStdString()) + rest));
    QCOMPARE(fixture_->messages(), testing_support::expectedErrorBox(message));
}

void TimeProfilesTest::deletePeriod_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("after");
    QTest::newRow("first") << 0 << "00:00-24:00 Uhr=Nacht\r\n";
    QTest::newRow("second") << 1 << "00:00-24:00 Uhr=Tag\r\n";
}

void TimeProfilesTest::deletePeriod() {
    QFETCH(int, row);
    QFETCH(QString, after);
    // Written out of time order: the editor works on the sorted list.
    fixture_->write("woche.ini", section("MO", "12:00-24:00 Uhr=Nacht\r\n00:00-12:00 Uhr=Tag\r\n") +
                                     restOfWeek("Tag"));
    ConfigTimeProfile* editor = openEditor();
    editor->periods()->setCurrentItem(editor->periods()->topLevelItem(row));
    editor->deleteSelectedPeriod();
    QCOMPARE(profileFile(), text(section("MO", after.toStdString()) + restOfWeek("Tag")));
    QCOMPARE(editor->periods()->topLevelItemCount(), 1);
}

void TimeProfilesTest::singlePeriodCannotBeDeleted() {
    fixture_->write("woche.ini", wholeDays("Tag"));
    ConfigTimeProfile* editor = openEditor();
    editor->showDay(6);
    editor->periods()->setCurrentItem(editor->periods()->topLevelItem(0));
    editor->deleteSelectedPeriod();
    QCOMPARE(profileFile(), text(wholeDays("Tag")));
}

void TimeProfilesTest::otherCallProfileRewritesThePeriod() {
    fixture_->write("woche.ini", wholeDays("Tag"));
    ConfigTimeProfile* editor = openEditor();
    editor->showDay(7);
    editor->addBoundary("06:00");
    QCOMPARE(editor->periods()->currentItem()->text(0), QStringLiteral("00:00-06:00 Uhr"));
    editor->changeCallProfile("Nacht");
    QCOMPARE(fixture_->key("woche.ini", "FE", "00:00-06:00 Uhr"), std::string("Nacht"));
    QCOMPARE(fixture_->key("woche.ini", "FE", "06:00-24:00 Uhr"), std::string("Tag"));
    QCOMPARE(editor->periods()->currentItem()->text(1), QStringLiteral("Nacht"));
}

void TimeProfilesTest::newBoundaryIsAskedWithItsPrompt_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("monday");
    QTest::newRow("OK") << true << "00:00-12:00 Uhr=Tag\r\n12:00-24:00 Uhr=Tag\r\n";
    QTest::newRow("Abbruch") << false << "00:00-24:00 Uhr=Tag\r\n";
}

// "Neue Zeitgrenze" through the real input dialog.
void TimeProfilesTest::newBoundaryIsAskedWithItsPrompt() {
    QFETCH(bool, confirmed);
    QFETCH(QString, monday);
    fixture_->write("woche.ini", wholeDays("Tag"));
    ConfigTimeProfile* editor = openEditor();
    QString prompt;
    whenShown<config::Input>([&](config::Input* input) {
        if (input == nullptr) {
            return;
        }
        prompt = input->findChild<QLabel*>()->text();
        QTest::keyClicks(input->field(), "12:00");
        confirmed ? input->accept() : input->reject();
    });
    QTest::mouseClick(editor->findChild<QPushButton*>("newBoundary"), Qt::LeftButton);
    QCOMPARE(
        prompt,
        QStringLiteral("Bitte geben Sie jetzt eine neue Zeitgrenze ein!  (Format 08:00 für 8Uhr)"));
    QCOMPARE(profileFile(), text(section("MO", monday.toStdString()) + restOfWeek("Tag")));
    QCOMPARE(editor->periods()->currentItem()->text(0), monday.left(15));
    QVERIFY(fixture_->messages().empty());
}

// "Neu" in the overview: the new-profile dialog, then the day editor on the new file.
void TimeProfilesTest::newProfileThroughItsDialogs() {
    config::TimeProfiles overview(fixture_->paths(), nullptr);
    QString editorTitle;
    QString firstPeriod;
    whenShown<config::NewTimeProf>([&](config::NewTimeProf* dialog) {
        if (dialog == nullptr) {
            return;
        }
        QTest::keyClicks(dialog->nameField(), "Urlaub");
        dialog->callProfiles()->setCurrentRow(2);  // "Nacht"
        whenShown<ConfigTimeProfile>([&](ConfigTimeProfile* editor) {
            if (editor == nullptr) {
                return;
            }
            editorTitle = editor->windowTitle();
            firstPeriod = editor->periods()->topLevelItem(0)->text(0) + "=" +
                          editor->periods()->topLevelItem(0)->text(1);
            editor->accept();
        });
        dialog->accept();
    });
    QTest::mouseClick(buttonWithText(overview, QStringLiteral("&Neu")), Qt::LeftButton);
    QCOMPARE(editorTitle, QStringLiteral("Zeitprofil <Urlaub>"));
    QCOMPARE(firstPeriod, QStringLiteral("00:00-24:00 Uhr=Nacht"));
    const std::string base = fixture_->key("telvanta.ini", "Time-Profiles", "Urlaub");
    QVERIFY(base != "<missing>" && !base.empty());
    QCOMPARE(text(fixture_->read(base + ".ini")), text(wholeDays("Nacht")));
    QCOMPARE(overview.list()->currentItem()->text(0), QStringLiteral("Urlaub"));
}

void TimeProfilesTest::copyDialogAnswers_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("OK") << true;
    QTest::newRow("Abbruch") << false;
}

// "Tageskonfiguration kopieren" through the real copy dialog: "OK" copies Monday to the
// checked workdays, "Abbruch" leaves the file alone.
void TimeProfilesTest::copyDialogAnswers() {
    QFETCH(bool, confirmed);
    const std::string original =
        section("MO", "00:00-08:00 Uhr=Nacht\r\n08:00-24:00 Uhr=Tag\r\n") + restOfWeek("Standard");
    fixture_->write("woche.ini", original);
    ConfigTimeProfile* editor = openEditor();
    QString title;
    whenShown<config::CopyDays>([&](config::CopyDays* dialog) {
        if (dialog == nullptr) {
            return;
        }
        title = dialog->windowTitle();
        confirmed ? dialog->accept() : dialog->reject();
    });
    QTest::mouseClick(editor->findChild<QPushButton*>("copyDay"), Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Konfiguration kopieren"));
    if (confirmed) {
        for (const char* day : {"DI", "MI", "DO", "FR"}) {
            QCOMPARE(fixture_->key("woche.ini", day, "08:00-24:00 Uhr"), std::string("Tag"));
            QCOMPARE(fixture_->key("woche.ini", day, "00:00-24:00 Uhr"), std::string("<missing>"));
        }
        QCOMPARE(fixture_->key("woche.ini", "SA", "00:00-24:00 Uhr"), std::string("Standard"));
    } else {
        QCOMPARE(profileFile(), text(original));
    }
}

void TimeProfilesTest::copyDialogChecksTheUsualDays_data() {
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("checked");  // one character per box: x checked, - disabled
    QTest::newRow("Mittwoch") << "MI"
                              << "xx-xx...";
    QTest::newRow("Samstag") << "SA"
                             << ".....-..";
    QTest::newRow("Sonntag") << "SO"
                             << "......-x";
    QTest::newRow("Feiertag") << "FE"
                              << "......x-";
}

void TimeProfilesTest::copyDialogChecksTheUsualDays() {
    QFETCH(QString, day);
    QFETCH(QString, checked);
    const config::CopyDays dialog(nullptr, day.toStdString());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Konfiguration kopieren"));
    QString shown;
    for (std::size_t index = 0; index < config::CopyDays::kDays; ++index) {
        const QCheckBox* box = dialog.dayBox(index);
        shown += !box->isEnabled() ? '-' : box->isChecked() ? 'x' : '.';
    }
    QCOMPARE(shown, checked);
}

void TimeProfilesTest::copyFromMondayReplacesTheWorkdaysCompletely() {
    fixture_->write("woche.ini", section("MO", "00:00-08:00 Uhr=Nacht\r\n08:00-24:00 Uhr=Tag\r\n") +
                                     section("DI",
                                             "00:00-06:00 Uhr=Nacht\r\n06:00-07:00 Uhr=Tag\r\n"
                                             "07:00-24:00 Uhr=Standard\r\n"));
    const platform::ProfileFile file(fixture_->directory().file("woche.ini"));
    const config::CopyDays dialog(nullptr, "MO");
    QVERIFY(config::copyDay(file, "MO", dialog.targets()));
    const std::string monday = "00:00-08:00 Uhr=Nacht\r\n08:00-24:00 Uhr=Tag\r\n";
    QCOMPARE(profileFile(),
             text(section("MO", monday) + appended("DI", monday) + appended("MI", monday) +
                  appended("DO", monday) + appended("FR", monday)));
}

void TimeProfilesTest::mainWindowShowsTheStoredAssignment() {
    fixture_->write("telvanta.ini", kSettings +
                                        "[Common]\r\nModus=1\r\nMSN1=4711\r\n"
                                        "MSN1Prof=Woche\r\nMSNAllProf=Benachrichtigung\r\n");
    config::TMain client;
    client.load(fixture_->paths().settings());
    QVERIFY(client.eachNumberButton()->isChecked());
    QCOMPARE(client.numberField(0)->text(), QStringLiteral("4711"));
    QCOMPARE(client.numberProfile(0)->currentText(), QStringLiteral("Woche"));
    QCOMPARE(client.allNumbersProfile()->currentText(), QStringLiteral("Benachrichtigung"));
    QVERIFY(!client.allNumbersProfile()->isEnabled());
    QVERIFY(client.numberField(2)->isEnabled() && client.numberProfile(0)->isEnabled());
    client.allNumbersButton()->setChecked(true);
    QVERIFY(client.allNumbersProfile()->isEnabled());
    QVERIFY(!client.numberField(0)->isEnabled() && !client.numberProfile(0)->isEnabled());
}

void TimeProfilesTest::mainWindowStoresInOrderAndOnlyMsn1() {
    fixture_->write("telvanta.ini", kSettings + "[Common]\r\n");
    config::TMain client;
    client.load(fixture_->paths().settings());
    // Nothing stored: "Alle Rufnummern" with "Standard", which is not listed here.
    QVERIFY(client.allNumbersButton()->isChecked());
    QCOMPARE(client.allNumbersProfile()->currentIndex(), -1);
    client.eachNumberButton()->setChecked(true);
    QTest::keyClicks(client.numberField(0), "47a11");
    client.numberField(1)->setText("0815");
    client.numberProfile(0)->setCurrentText("Woche");
    client.numberProfile(1)->setCurrentText("Benachrichtigung");
    client.allNumbersProfile()->setCurrentText("Benachrichtigung");
    QVERIFY(client.store(fixture_->paths().settings()));
    QCOMPARE(text(fixture_->read("telvanta.ini")),
             text(kSettings + "[Common]\r\nMSNAllProf=Benachrichtigung\r\nMSN1Prof=Woche\r\n"
                              "MSN1=4711\r\nModus=1\r\n"));
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(fixture_->messages().front().second, std::string("Telvanta - Konfiguration"));
}

void TimeProfilesTest::emptyTimeProfileListGetsStandard() {
    fixture_->write("telvanta.ini", "[Common]\r\nModus=0\r\n");
    config::TMain client;
    client.load(fixture_->paths().settings());
    QCOMPARE(client.allNumbersProfile()->count(), 1);
    QCOMPARE(client.allNumbersProfile()->currentText(), QStringLiteral("Standard"));
    QCOMPARE(text(fixture_->read("telvanta.ini")),
             text(std::string("[Common]\r\nModus=0\r\n\r\n[Time-Profiles]\r\nStandard=1\r\n")));
}

// The server's answering decision on what the main window and the day editor wrote.
void TimeProfilesTest::assignmentSwitchesTheServersCallProfile() {
    fixture_->write("telvanta.ini", kSettings + "[Common]\r\n");
    fixture_->write("woche.ini", wholeDays("Standard"));
    fixture_->write("bn.ini", wholeDays("Nacht"));
    {
        ConfigTimeProfile* editor = openEditor();
        editor->addBoundary("08:00");
        editor->periods()->setCurrentItem(editor->periods()->topLevelItem(1));
        editor->changeCallProfile("Tag");
    }
    const server::CallProfileLookup lookup(fixture_->paths().programDirectory,
                                           fixture_->paths().workingDirectory,
                                           fixture_->paths().settings());
    const platform::LocalTime mondayMorning{2026, 12, 7, 1, 9, 30, 0, 0};
    const auto answeringProfile = [&](std::string_view ownNumber) {
        return lookup.timeProfileToCallProfile(lookup.timeProfileForIncomingCall(ownNumber, ""),
                                               mondayMorning);
    };

    config::TMain client;
    client.load(fixture_->paths().settings());
    client.allNumbersProfile()->setCurrentText("Benachrichtigung");
    QVERIFY(client.store(fixture_->paths().settings()));
    QCOMPARE(answeringProfile("4711"), std::string("Nacht"));

    client.eachNumberButton()->setChecked(true);
    client.numberField(0)->setText("4711");
    client.numberProfile(0)->setCurrentText("Woche");
    QVERIFY(client.store(fixture_->paths().settings()));
    QCOMPARE(answeringProfile("4711"), std::string("Tag"));
    // Another own number has no time profile of its own.
    QCOMPARE(answeringProfile("4712"), std::string("Standard"));
}

void TimeProfilesTest::screenshots() {
    fixture_->write("woche.ini", section("MO",
                                         "00:00-08:00 Uhr=Nacht\r\n08:00-18:00 Uhr=Tag\r\n"
                                         "18:00-24:00 Uhr=Nacht\r\n"));
    ConfigTimeProfile* editor = openEditor("Standard");
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QVERIFY(!testing_support::saveWindowScreenshot(*editor, "zeitprofil_tage").isEmpty());
    config::TimeProfiles overview(fixture_->paths(), nullptr);
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    QVERIFY(!testing_support::saveWindowScreenshot(overview, "zeitprofile_uebersicht").isEmpty());
    config::CopyDays copy(nullptr, "MO");
    copy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&copy));
    QVERIFY(!testing_support::saveWindowScreenshot(copy, "konfiguration_kopieren").isEmpty());
    config::TMain client;
    client.load(fixture_->paths().settings());
    client.show();
    QVERIFY(QTest::qWaitForWindowExposed(&client));
    QVERIFY(!testing_support::saveWindowScreenshot(client, "nummernzuweisung").isEmpty());
}

QTEST_MAIN(TimeProfilesTest)
#include "time_profiles_test.moc"
