// tv_conf's settings dialogs on the offscreen platform: each opens with the values of a fixture
// installation (or the defaults), "OK" writes exactly its keys, "Abbruch" writes nothing, and
// each refused value keeps the dialog open with its German message and the files unchanged.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <memory>

#include "config/general_settings_dialog.h"
#include "config/notification_settings_dialog.h"
#include "config/sms_settings_dialog.h"
#include "config/transfer_options_dialog.h"
#include "dialog_fixture.h"
#include "tests/support/window_screenshot.h"

using config::ConfigurationDialog;
using config::GeneralSettingsDialog;
using config::NotificationSettingsDialog;
using config::SmsSettingsDialog;
using config::TransferOptionsDialog;
using config::TransferTechnique;
using testing_support::DialogFixture;

namespace {

// The fixture's telvanta.ini, written with CR LF line ends. Almost every key holds the opposite of
// the default that generalOpensWithDefaults and notificationNumberOnlyWithAKind check, so each
// control shows whether the file was read. For example, StartAnsage=MSN gives startByNumber where
// the default is startByTimeProfile, and VoiceCallPause=15 differs from the default 60. The
// CAPI-Services value 1=13 is the row that offers every transfer technique.
const char* const kFixtureSettings =
    "[Common]\r\n"
    "StartAnsage=MSN\r\n"
    "MSNVoiceMail=1\r\n"
    "Wecker=0\r\n"
    "Identifizierung=Automatisch\r\n"
    "Identifizierung_Benachrichtigung=0\r\n"
    "DTMFUseController=1\r\n"
    "VOICEMAILNUMBERLENGTH=3\r\n"
    "PIN=1234\r\n"
    "VoiceMailorder=minus\r\n"
    "VoiceMailAutoDel=30\r\n"
    "CLIR=1\r\n"
    "VoiceCallWAIT=25\r\n"
    "VoiceCallTrys=5\r\n"
    "VoiceCallPause=15\r\n"
    "Message=SMS\r\n"
    "MessageNummer=01711234567\r\n"
    "AfterLink=Mail\r\n"
    "[CAPI]\r\n"
    "EigeneMSN=0301234\r\n"
    "CallTransferTechnik=ECT\r\n"
    "CallLimit=1\r\n"
    "[CAPI-Services]\r\n"
    "1=13\r\n"
    "DTMF-C1=1\r\n";

// The fixture's smsc.ini. Each value holds number, network and protocol, separated by commas. The
// dialog shows the entry 0171=01712521002,D1,TAP as the row "D1\t(0171)\t01712521002\tTAP":
// network, the key in parentheses, number, then protocol. The prefixes 0171 and 0172 are also the
// networks that the notification dialog's SMS number check accepts.
const char* const kFixtureServices =
    "[Dienste]\r\n"
    "0171=01712521002,D1,TAP\r\n"
    "0172=01722278020,D2,UCP\r\n";

// Looks up a control by object name and type. A missing or differently typed control calls qFatal,
// which aborts the whole run, so no test goes on with a null pointer.
template <typename Widget>
Widget* child(QWidget& dialog, const char* name) {
    auto* found = dialog.findChild<Widget*>(QString::fromUtf8(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}

// Clicks near the left edge, where a radio button or check box has its indicator whatever
// width the layout gives it.
void click(QWidget& dialog, const char* name) {
    QAbstractButton* button = child<QAbstractButton>(dialog, name);
    // Push buttons such as "ok", "cancel" and "help" are also wide enough for a point 6 pixels in
    // to hit them. The empty modifier set means a plain left click.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The text is typed key by key, so it passes the field's own character checks as a user's input
// would. Clearing first keeps the fixture's value from being prefixed. An empty text only clears
// the field.
void setText(QWidget& dialog, const char* name, const QString& text) {
    QLineEdit* field = child<QLineEdit>(dialog, name);
    field->clear();
    QTest::keyClicks(field, text);
}

}  // namespace

// A QtTest object: each private slot is run as a test function, and a slot with the suffix _data
// supplies the rows of the function of the same name. QtTest calls init before and cleanup after
// each function and each data row, so no files or recorded messages carry over from one row to the
// next.
class SettingsDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh DialogFixture for every test function and data row. Tests that call no writeFixture
    // see no files at all and so get the defaults.
    void init();
    void cleanup();

    void generalOpensWithTheInstallationsValues();
    void generalOpensWithDefaults();
    void generalWritesEveryKey();
    void generalEnterConfirms();
    void generalRefusesValues_data();
    void generalRefusesValues();
    void generalAcceptsAnEmptyPin();

    void notificationOpensWithTheInstallationsValues();
    void notificationNumberOnlyWithAKind();
    void notificationWrites_data();
    void notificationWrites();
    void notificationRefusesNumbers_data();
    void notificationRefusesNumbers();

    void transferOffersWhatTheControllerCan_data();
    void transferOffersWhatTheControllerCan();
    void transferReadsStoredValues_data();
    void transferReadsStoredValues();
    void transferWritesTheChoice();

    void smsOpensWithTheInstallationsValues();
    void smsListEndsAtAValueWithOneComma();
    void smsWritesBothFiles();

    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void unwritableFileKeepsTheDialogOpen();
    void unreadableFileOpensWithDefaultsAndSaysSo();
    void placementAndHelp_data();
    void placementAndHelp();

private:
    // Writes the four fixture files. Tests that need a single file write it themselves and leave
    // the others absent.
    void writeFixture();
    std::string common(const char* key) const {
        return fixture_->key("telvanta.ini", "Common", key);
    }
    // Maps a data row's kind to a dialog. Any kind other than general, notification or transfer,
    // "sms" included, yields the SMS dialog.
    std::unique_ptr<ConfigurationDialog> create(const QString& kind) const;

    // Owned by the test object and replaced in init, so each row's dialogs read and write a fresh
    // set of files.
    std::unique_ptr<DialogFixture> fixture_;
};

void SettingsDialogsTest::init() {
    fixture_ = std::make_unique<DialogFixture>();
}

void SettingsDialogsTest::cleanup() {
    fixture_.reset();
}

void SettingsDialogsTest::writeFixture() {
    fixture_->write("telvanta.ini", kFixtureSettings);
    fixture_->write("smsc.ini", kFixtureServices);
    // The outside-line code Amt is one character here; smsOpensWithTheInstallationsValues
    // overwrites it with two.
    fixture_->write("sms.ini", "[Telefon]\r\nAmt=0\r\nEigeneNummer=0301234\r\nMessage=Hallo\r\n");
    // win.ini's Telvanta section holds the SMS footer and the sender autostart flag that the SMS
    // dialog shows next to the sms.ini values.
    fixture_->write("win.ini", "[Telvanta]\r\nMessageFooter=Gruss\r\nSMSEDITAUTOSTART=1\r\n");
}

std::unique_ptr<ConfigurationDialog> SettingsDialogsTest::create(const QString& kind) const {
    if (kind == "general") {
        return std::make_unique<GeneralSettingsDialog>(fixture_->paths());
    }
    if (kind == "notification") {
        return std::make_unique<NotificationSettingsDialog>(fixture_->paths());
    }
    if (kind == "transfer") {
        return std::make_unique<TransferOptionsDialog>(fixture_->paths());
    }
    return std::make_unique<SmsSettingsDialog>(fixture_->paths());
}

// ---- Allgemeine Einstellungen ------------------------------------------------------------

void SettingsDialogsTest::generalOpensWithTheInstallationsValues() {
    writeFixture();
    GeneralSettingsDialog dialog(fixture_->paths());
    // Every value below comes from kFixtureSettings. StartAnsage=MSN selects startByNumber,
    // VoiceMailorder=minus selects newestFirst, and CLIR and the other flags of 1 or 0 set or
    // clear their check boxes.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Allgemeine Einstellungen"));
    QVERIFY(child<QRadioButton>(dialog, "startByNumber")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "messagesPerNumber")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "wakeUp")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "automaticIdentification")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "identificationByNotification")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "controllerDtmf")->isChecked());
    // With the fixture the DTMF box can be changed; generalWritesEveryKey relies on this when it
    // clicks it.
    QVERIFY(child<QCheckBox>(dialog, "controllerDtmf")->isEnabled());
    QCOMPARE(child<QLineEdit>(dialog, "numberLength")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>(dialog, "pin")->text(), QStringLiteral("1234"));
    QVERIFY(child<QRadioButton>(dialog, "newestFirst")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog, "autoDeleteDays")->text(), QStringLiteral("30"));
    // Reading a readable file records no message box; compare
    // unreadableFileOpensWithDefaultsAndSaysSo.
    QVERIFY(fixture_->messages().empty());

    dialog.show();
    // The dialog must be exposed, that is drawn on the offscreen screen, before it can be
    // captured. The check only asks for a non-empty result from the capture helper.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!testing_support::saveWindowScreenshot(dialog, "allgemeine_einstellungen").isEmpty());
}

void SettingsDialogsTest::generalOpensWithDefaults() {
    // No files exist in this fixture, so every control shows its built-in default.
    GeneralSettingsDialog dialog(fixture_->paths());
    QVERIFY(child<QRadioButton>(dialog, "startByTimeProfile")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "messagesPerNumber")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "wakeUp")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "automaticIdentification")->isChecked());
    QVERIFY(child<QCheckBox>(dialog, "identificationByNotification")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "controllerDtmf")->isChecked());
    // A card that reports no DTMF recognition cannot be asked to use it.
    QVERIFY(!child<QCheckBox>(dialog, "controllerDtmf")->isEnabled());
    QCOMPARE(child<QLineEdit>(dialog, "numberLength")->text(), QStringLiteral("5"));
    QCOMPARE(child<QLineEdit>(dialog, "pin")->text(), QString());
    QVERIFY(child<QRadioButton>(dialog, "oldestFirst")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog, "autoDeleteDays")->text(), QStringLiteral("60"));
}

void SettingsDialogsTest::generalWritesEveryKey() {
    writeFixture();
    GeneralSettingsDialog dialog(fixture_->paths());
    // Each click turns the fixture's value around. MSNVoiceMail 1 becomes 0, Wecker 0 becomes 1,
    // and clearing automaticIdentification turns Identifizierung from Automatisch into Manuell.
    click(dialog, "startByTimeProfile");
    click(dialog, "messagesPerNumber");
    click(dialog, "wakeUp");
    click(dialog, "automaticIdentification");
    click(dialog, "identificationByNotification");
    // This click changes the box only because the fixture enables it; a disabled check box ignores
    // mouse clicks.
    click(dialog, "controllerDtmf");
    setText(dialog, "numberLength", "4");
    setText(dialog, "pin", "9876");
    click(dialog, "oldestFirst");
    setText(dialog, "autoDeleteDays", "120");
    click(dialog, "ok");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(common("StartAnsage"), "Zeit");
    QCOMPARE(common("MSNVoiceMail"), "0");
    QCOMPARE(common("Wecker"), "1");
    QCOMPARE(common("Identifizierung"), "Manuell");
    QCOMPARE(common("Identifizierung_Benachrichtigung"), "1");
    QCOMPARE(common("DTMFUseController"), "0");
    // The keys are read back with spellings that differ from the fixture's, such as
    // VOICEMAILNUMBERLENGTH and PIN.
    QCOMPARE(common("VoiceMailNumberLength"), "4");
    QCOMPARE(common("Pin"), "9876");
    // oldestFirst is stored as plus; newestFirst was read from minus.
    QCOMPARE(common("VoiceMailOrder"), "plus");
    QCOMPARE(common("VoiceMailAutoDel"), "120");
    // Keys of other dialogs stay as they were.
    QCOMPARE(common("Message"), "SMS");
    QVERIFY(fixture_->messages().empty());
}

void SettingsDialogsTest::generalEnterConfirms() {
    // No files here, so Return confirms the defaults. The checks show that OK writes defaults even
    // when no settings file existed.
    GeneralSettingsDialog dialog(fixture_->paths());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Return in a line edit of a dialog activates the default push button, which accepts the
    // dialog here without any click on "ok".
    QTest::keyClick(child<QLineEdit>(dialog, "pin"), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The defaults written out: automatic identification unchecked becomes Manuell, and
    // oldestFirst becomes plus.
    QCOMPARE(common("Identifizierung"), "Manuell");
    QCOMPARE(common("VoiceMailOrder"), "plus");
}

void SettingsDialogsTest::generalRefusesValues_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // The PIN check looks at the whole text: it refuses fewer than four digits, letters, and more
    // than four digits rather than cutting them down to four.
    const QString pin = QStringLiteral("Die PIN muß 4-stellig sein!");
    // The length check refuses an empty field as well as 0 and 7; the accepted range is 1 to 5.
    const QString length =
        QStringLiteral("Die Länge der Voicemailnummern muß zwischen 1 und 5 liegen!");
    QTest::newRow("pin_of_three_digits") << "pin"
                                         << "123" << pin;
    QTest::newRow("pin_of_one_digit") << "pin"
                                      << "7" << pin;
    QTest::newRow("pin_with_letters") << "pin"
                                      << "12ab" << pin;
    QTest::newRow("pin_of_eight_digits_not_cut_to_four") << "pin"
                                                         << "98765432" << pin;
    QTest::newRow("length_zero") << "numberLength"
                                 << "0" << length;
    QTest::newRow("length_empty") << "numberLength"
                                  << "" << length;
    QTest::newRow("length_seven") << "numberLength"
                                  << "7" << length;
}

void SettingsDialogsTest::generalRefusesValues() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    writeFixture();
    const std::string before = fixture_->read("telvanta.ini");
    GeneralSettingsDialog dialog(fixture_->paths());
    // The dialog is shown first, so the isVisible check below means it stayed open rather than
    // never opened.
    dialog.show();
    // Changes a second value, StartAnsage from MSN to Zeit. If anything were written despite the
    // refusal, the byte compare of telvanta.ini would fail.
    click(dialog, "startByTimeProfile");
    // Set as a hand-edited file could hold it, past the field's character check.
    child<QLineEdit>(dialog, field.toUtf8().constData())->setText(value);
    click(dialog, "ok");

    // A refused value leaves the dialog open and unanswered: exactly one message box titled
    // "Fehler", the file byte for byte unchanged, and keyboard focus back on the refused field.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(fixture_->messages()[0].first), message);
    QCOMPARE(fixture_->messages()[0].second, "Fehler");
    QCOMPARE(fixture_->read("telvanta.ini"), before);
    QCOMPARE(dialog.focusWidget(), child<QLineEdit>(dialog, field.toUtf8().constData()));
}

void SettingsDialogsTest::generalAcceptsAnEmptyPin() {
    writeFixture();
    GeneralSettingsDialog dialog(fixture_->paths());
    // The empty text only clears the field; an empty PIN is allowed, and only a non-empty one must
    // have four digits.
    setText(dialog, "pin", "");
    click(dialog, "ok");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The empty PIN is stored as an empty value, not left out.
    QCOMPARE(common("PIN"), "");
}

// ---- Benachrichtigungen ------------------------------------------------------------------

void SettingsDialogsTest::notificationOpensWithTheInstallationsValues() {
    writeFixture();
    NotificationSettingsDialog dialog(fixture_->paths());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Benachrichtigungen"));
    // Message=SMS selects the sms radio button. The own number comes from EigeneMSN in the CAPI
    // section, not from Common, and CLIR=1 checks suppressOwnNumber.
    QVERIFY(child<QRadioButton>(dialog, "sms")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog, "number")->text(), QStringLiteral("01711234567"));
    QCOMPARE(child<QLineEdit>(dialog, "ownNumber")->text(), QStringLiteral("0301234"));
    QVERIFY(child<QCheckBox>(dialog, "suppressOwnNumber")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog, "wait")->text(), QStringLiteral("25"));
    QCOMPARE(child<QLineEdit>(dialog, "attempts")->text(), QStringLiteral("5"));
    QCOMPARE(child<QLineEdit>(dialog, "pause")->text(), QStringLiteral("15"));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!testing_support::saveWindowScreenshot(dialog, "benachrichtigungen").isEmpty());
}

void SettingsDialogsTest::notificationNumberOnlyWithAKind() {
    NotificationSettingsDialog dialog(fixture_->paths());
    // Defaults: no notification, the configuration program's pause of 60 minutes.
    QVERIFY(child<QRadioButton>(dialog, "none")->isChecked());
    // The number field is disabled while "none" is selected and follows the kind radio buttons
    // both ways.
    QVERIFY(!child<QLineEdit>(dialog, "number")->isEnabled());
    QCOMPARE(child<QLineEdit>(dialog, "wait")->text(), QStringLiteral("40"));
    QCOMPARE(child<QLineEdit>(dialog, "attempts")->text(), QStringLiteral("3"));
    QCOMPARE(child<QLineEdit>(dialog, "pause")->text(), QStringLiteral("60"));
    click(dialog, "voice");
    QVERIFY(child<QLineEdit>(dialog, "number")->isEnabled());
    click(dialog, "none");
    QVERIFY(!child<QLineEdit>(dialog, "number")->isEnabled());
}

void SettingsDialogsTest::notificationWrites_data() {
    // kind is the object name of the radio button to click, message is the value stored under
    // Message, and storedNumber is the value expected under MessageNummer.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedNumber");
    // A voice number may hold spaces and a slash; it is stored exactly as typed.
    QTest::newRow("call") << "voice"
                          << "030 / 98765"
                          << "Voice"
                          << "030 / 98765";
    // 0172 is a key of the fixture's smsc.ini, so this SMS number is accepted.
    QTest::newRow("sms_of_a_known_network") << "sms"
                                            << "0172 5550001"
                                            << "SMS"
                                            << "0172 5550001";
    // Switching notification off keeps the number for later.
    QTest::newRow("none_keeps_the_number") << "none"
                                           << ""
                                           << "No"
                                           << "01711234567";
}

void SettingsDialogsTest::notificationWrites() {
    QFETCH(QString, kind);
    QFETCH(QString, number);
    QFETCH(QString, message);
    QFETCH(QString, storedNumber);
    writeFixture();
    NotificationSettingsDialog dialog(fixture_->paths());
    click(dialog, kind.toUtf8().constData());
    // Typing is skipped for an empty number, which also avoids typing into the disabled field of
    // the "none" row.
    if (!number.isEmpty()) {
        setText(dialog, "number", number);
    }
    // Goes to EigeneMSN in the CAPI section of telvanta.ini, as the check below reads it.
    setText(dialog, "ownNumber", "0409999");
    // Turns the fixture's CLIR=1 into 0.
    click(dialog, "suppressOwnNumber");
    setText(dialog, "wait", "30");
    setText(dialog, "attempts", "2");
    setText(dialog, "pause", "120");
    click(dialog, "ok");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(common("Message")), message);
    QCOMPARE(QString::fromStdString(common("MessageNummer")), storedNumber);
    QCOMPARE(fixture_->key("telvanta.ini", "CAPI", "EigeneMSN"), "0409999");
    QCOMPARE(common("CLIR"), "0");
    QCOMPARE(common("VoiceCallWait"), "30");
    QCOMPARE(common("VoiceCallTrys"), "2");
    QCOMPARE(common("VoiceCallPause"), "120");
    QVERIFY(fixture_->messages().empty());
}

void SettingsDialogsTest::notificationRefusesNumbers_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    // An SMS number is refused when it begins with no prefix from smsc.ini (0891234567), when it
    // is the prefix alone (0171), or when it is empty. A voice number is refused when it holds
    // letters or is empty.
    const QString sms =
        QStringLiteral("Die eingetragene SMS-Benachrichtigungsnummer ist nicht korrekt.");
    const QString voice =
        QStringLiteral("Die eingetragene Sprach-Benachrichtigungsnummer ist nicht korrekt.");
    QTest::newRow("sms_of_no_network") << "sms"
                                       << "0891234567" << sms;
    QTest::newRow("sms_prefix_alone") << "sms"
                                      << "0171" << sms;
    QTest::newRow("sms_empty") << "sms"
                               << "" << sms;
    QTest::newRow("call_with_letters") << "voice"
                                       << "030abc" << voice;
    QTest::newRow("call_empty") << "voice"
                                << "" << voice;
}

void SettingsDialogsTest::notificationRefusesNumbers() {
    QFETCH(QString, kind);
    QFETCH(QString, number);
    QFETCH(QString, message);
    writeFixture();
    const std::string before = fixture_->read("telvanta.ini");
    NotificationSettingsDialog dialog(fixture_->paths());
    dialog.show();
    // For the sms rows this kind matches the fixture's Message=SMS; for the voice rows it differs
    // from the file.
    click(dialog, kind.toUtf8().constData());
    setText(dialog, "number", number);
    // A value that differs from the fixture's 25, so any write of the other fields would change
    // the file.
    setText(dialog, "wait", "99");
    click(dialog, "ok");

    QVERIFY(dialog.isVisible());
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(fixture_->messages()[0].first), message);
    QCOMPARE(fixture_->messages()[0].second, "Fehler");
    // Nothing is stored: not the kind, not the other fields, not the number.
    QCOMPARE(fixture_->read("telvanta.ini"), before);
    // Focus goes to the number field, the field that was refused.
    QCOMPARE(dialog.focusWidget(), child<QLineEdit>(dialog, "number"));
}

// ---- Vermittlungs-Optionen ---------------------------------------------------------------

void SettingsDialogsTest::transferOffersWhatTheControllerCan_data() {
    QTest::addColumn<QString>("services");
    // Row values are the text of the CAPI-Services section. Only the key 1 counts: 2=13 offers no
    // more than a missing section. In every row the last technique, S, is offered.
    QTest::addColumn<QString>("offered");  // one letter per technique: O A I E C S
    QTest::newRow("all_services_13") << "1=13"
                                     << "OAIECS";
    QTest::newRow("hold_and_conference_9") << "1=9"
                                           << "OAI__S";
    QTest::newRow("hold_and_transfer_5") << "1=5"
                                         << "__IECS";
    QTest::newRow("hold_alone_1") << "1=1"
                                  << "__I__S";
    QTest::newRow("conference_without_hold_8") << "1=8"
                                               << "_____S";
    QTest::newRow("none_0") << "1=0"
                            << "_____S";
    QTest::newRow("missing") << ""
                             << "_____S";
    QTest::newRow("other_controller_only") << "2=13"
                                           << "_____S";
}

void SettingsDialogsTest::transferOffersWhatTheControllerCan() {
    QFETCH(QString, services);
    QFETCH(QString, offered);
    // Only the CAPI-Services section is written; the "missing" row leaves just the section header
    // and an empty line.
    fixture_->write("telvanta.ini", "[CAPI-Services]\r\n" + services.toStdString() + "\r\n");
    TransferOptionsDialog dialog(fixture_->paths());
    QString shown;
    const QString letters = QStringLiteral("OAIECS");
    // The expected text has one letter per entry of kTransferTechniques, in that order. The
    // comparison assumes the same six techniques in the order of letters.
    for (std::size_t n = 0; n < config::kTransferTechniques.size(); ++n) {
        // Each offered technique's button is enabled and adds its letter; any other adds an
        // underscore. For 1=9, for example, the result is OAI__S.
        shown += dialog.techniqueButton(config::kTransferTechniques[n])->isEnabled()
                     ? letters[static_cast<int>(n)]
                     : QLatin1Char('_');
    }
    QCOMPARE(shown, offered);
}

void SettingsDialogsTest::transferReadsStoredValues_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("technique");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("limit");
    // The fixture's CallTransferTechnik=ECT, AfterLink=Mail and CallLimit=1 select techniqueECT,
    // afterMail and a checked limit box.
    QTest::newRow("fixture") << kFixtureSettings << "techniqueECT"
                             << "afterMail" << true;
    QTest::newRow("missing") << ""
                             << "technique3PTYONLINE"
                             << "afterRec" << false;
    // Stored values are matched without regard to case: suspend and pcm select techniqueSUSPEND
    // and afterPCM.
    QTest::newRow("other_case")
        << "[CAPI]\r\nCallTransferTechnik=suspend\r\n[Common]\r\nAfterLink=pcm\r\n"
        << "techniqueSUSPEND"
        << "afterPCM" << false;
    // An unknown technique falls back to 3PTYONLINE, like a missing one. An unknown AfterLink
    // gives afterHangup, whereas a missing one gives afterRec.
    QTest::newRow("unknown_values")
        << "[CAPI]\r\nCallTransferTechnik=XYZ\r\n[Common]\r\nAfterLink=Nix\r\n"
        << "technique3PTYONLINE"
        << "afterHangup" << false;
    QTest::newRow("hangup") << "[Common]\r\nAfterLink=Hangup\r\n"
                            << "technique3PTYONLINE"
                            << "afterHangup" << false;
}

void SettingsDialogsTest::transferReadsStoredValues() {
    QFETCH(QString, settings);
    QFETCH(QString, technique);
    QFETCH(QString, action);
    QFETCH(bool, limit);
    // The whole telvanta.ini is this row's text; the empty "missing" row gives an empty file.
    fixture_->write("telvanta.ini", settings.toStdString());
    TransferOptionsDialog dialog(fixture_->paths());
    QVERIFY(child<QRadioButton>(dialog, technique.toUtf8().constData())->isChecked());
    QVERIFY(child<QRadioButton>(dialog, action.toUtf8().constData())->isChecked());
    QCOMPARE(child<QCheckBox>(dialog, "oneCallPerController")->isChecked(), limit);
}

void SettingsDialogsTest::transferWritesTheChoice() {
    writeFixture();
    TransferOptionsDialog dialog(fixture_->paths());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Vermittlungs-Optionen"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!testing_support::saveWindowScreenshot(dialog, "vermittlungs_optionen").isEmpty());
    // ICT is offered here because the fixture's CAPI-Services value is 1=13.
    click(dialog, "techniqueICT");
    click(dialog, "afterPCM");
    // Clears the box the fixture's CallLimit=1 had checked, so the expected value is 0.
    click(dialog, "oneCallPerController");
    click(dialog, "ok");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The techniques and actions are written in upper case, whatever case they were read in.
    QCOMPARE(fixture_->key("telvanta.ini", "CAPI", "CallTransferTechnik"), "ICT");
    QCOMPARE(common("AfterLink"), "PCM");
    QCOMPARE(fixture_->key("telvanta.ini", "CAPI", "CallLimit"), "0");
}

// ---- SMS-Konfiguration -------------------------------------------------------------------

void SettingsDialogsTest::smsOpensWithTheInstallationsValues() {
    writeFixture();
    // A stored outside-line code of two characters shows as its first.
    fixture_->write("sms.ini", "[Telefon]\r\nAmt=09\r\nEigeneNummer=0301234\r\nMessage=Hallo\r\n");
    SmsSettingsDialog dialog(fixture_->paths());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("SMS-Konfiguration"));
    // Of the stored 09 only the 0 is shown.
    QCOMPARE(child<QLineEdit>(dialog, "outsideLine")->text(), QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(dialog, "ownNumber")->text(), QStringLiteral("0301234"));
    QCOMPARE(child<QLineEdit>(dialog, "header")->text(), QStringLiteral("Hallo"));
    QCOMPARE(child<QLineEdit>(dialog, "footer")->text(), QStringLiteral("Gruss"));
    QVERIFY(child<QCheckBox>(dialog, "startSender")->isChecked());
    QCOMPARE(dialog.networkRows(),
             (QStringList{"D1\t(0171)\t01712521002\tTAP", "D2\t(0172)\t01722278020\tUCP"}));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!testing_support::saveWindowScreenshot(dialog, "sms_konfiguration").isEmpty());

    // Stored back as that one character.
    click(dialog, "ok");
    // The second character is gone from the file as well.
    QCOMPARE(fixture_->key("sms.ini", "Telefon", "Amt"), "0");
}

void SettingsDialogsTest::smsListEndsAtAValueWithOneComma() {
    // The second entry has only two comma-separated parts. The list stops there, so the
    // well-formed 0172 entry after it is not shown.
    fixture_->write("smsc.ini",
                    "[Dienste]\r\n0171=01712521002,D1,TAP\r\n0160=0160,Eplus\r\n"
                    "0172=01722278020,D2,UCP\r\n");
    SmsSettingsDialog dialog(fixture_->paths());
    QCOMPARE(dialog.networkRows(), QStringList{"D1\t(0171)\t01712521002\tTAP"});
    // Without sms.ini and win.ini keys: the defaults.
    QCOMPARE(child<QLineEdit>(dialog, "outsideLine")->text(), QString());
    // Telvanta is the default header when sms.ini has no Message key.
    QCOMPARE(child<QLineEdit>(dialog, "header")->text(), QStringLiteral("Telvanta"));
    QVERIFY(!child<QCheckBox>(dialog, "startSender")->isChecked());
}

void SettingsDialogsTest::smsWritesBothFiles() {
    writeFixture();
    SmsSettingsDialog dialog(fixture_->paths());
    // A non-digit such as # is accepted as an outside-line code.
    setText(dialog, "outsideLine", "#");
    setText(dialog, "ownNumber", "0401111");
    // Typed key events carry Latin-1 only; the umlaut goes in as pasted text.
    child<QLineEdit>(dialog, "header")->setText(QStringLiteral("Neue Nachricht für Sie"));
    setText(dialog, "footer", "Ende");
    // Clears the box that win.ini's SMSEDITAUTOSTART=1 had checked, so 0 is stored.
    click(dialog, "startSender");
    click(dialog, "ok");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(fixture_->key("sms.ini", "Telefon", "Amt"), "#");
    QCOMPARE(fixture_->key("sms.ini", "Telefon", "EigeneNummer"), "0401111");
    // The header with its umlaut reaches sms.ini unchanged, as the byte compare with this UTF-8
    // literal shows.
    QCOMPARE(fixture_->key("sms.ini", "Telefon", "Message"), "Neue Nachricht für Sie");
    QCOMPARE(fixture_->key("win.ini", "Telvanta", "MessageFooter"), "Ende");
    QCOMPARE(fixture_->key("win.ini", "Telvanta", "SMSEDITAUTOSTART"), "0");
    // smsc.ini is only read.
    QCOMPARE(fixture_->read("smsc.ini"), kFixtureServices);
}

// ---- All dialogs -------------------------------------------------------------------------

void SettingsDialogsTest::cancelWritesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    // general types into its PIN field, notification and SMS into ownNumber. The transfer dialog
    // has no text field, so its empty field tells cancelWritesNothing to click a technique
    // instead.
    for (const char* kind : {"general", "notification", "sms"}) {
        QTest::newRow(kind) << kind << (QString(kind) == "general" ? "pin" : "ownNumber");
    }
    QTest::newRow("transfer") << "transfer"
                              << "";
}

void SettingsDialogsTest::cancelWritesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, field);
    writeFixture();
    // Snapshots of the three files a dialog can write; smsc.ini is only read.
    const std::string settings = fixture_->read("telvanta.ini");
    const std::string sms = fixture_->read("sms.ini");
    const std::string winIni = fixture_->read("win.ini");
    std::unique_ptr<ConfigurationDialog> dialog = create(kind);
    if (!field.isEmpty()) {
        // 4321 is also a valid PIN, so in the general row it is Cancel, not a refused value, that
        // keeps the file unchanged.
        setText(*dialog, field.toUtf8().constData(), "4321");
    } else {
        // SUSPEND is enabled because the fixture offers all techniques, and it differs from the
        // stored ECT.
        click(*dialog, "techniqueSUSPEND");
    }
    click(*dialog, "cancel");
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(fixture_->read("telvanta.ini"), settings);
    QCOMPARE(fixture_->read("sms.ini"), sms);
    QCOMPARE(fixture_->read("win.ini"), winIni);
}

void SettingsDialogsTest::unwritableFileKeepsTheDialogOpen() {
    // A directory where telvanta.ini belongs can be neither read nor replaced, whatever
    // rights the test runs with.
    QVERIFY(QDir().mkpath(QString::fromStdString(fixture_->paths().settingsFile)));
    // Opening with the directory in place already records one message, so the save error checked
    // below is the second.
    TransferOptionsDialog dialog(fixture_->paths());
    dialog.show();
    click(dialog, "ok");
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fixture_->messages().size(), std::size_t{2});
    QCOMPARE(
        fixture_->messages()[1].first,
        "Die Einstellungen konnten nicht gespeichert werden:\n" + fixture_->paths().settingsFile);
    QCOMPARE(fixture_->messages()[1].second, "Fehler");
    // The failed save left the directory in place rather than removing it.
    QVERIFY(QFileInfo(QString::fromStdString(fixture_->paths().settingsFile)).isDir());
}

void SettingsDialogsTest::unreadableFileOpensWithDefaultsAndSaysSo() {
    // A directory in place of telvanta.ini makes the file unreadable.
    QVERIFY(QDir().mkpath(QString::fromStdString(fixture_->paths().settingsFile)));
    GeneralSettingsDialog dialog(fixture_->paths());
    // The warning comes while the dialog is being constructed, before it is shown. Its title is
    // "Warnung", not the "Fehler" of refused values and failed saves.
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(fixture_->messages()[0].first,
             "Die Datei " + fixture_->paths().settingsFile +
                 " kann nicht gelesen werden.\nEs werden die Voreinstellungen angezeigt.");
    QCOMPARE(fixture_->messages()[0].second, "Warnung");
    // After the warning every control shows the same defaults as with no file at all.
    QCOMPARE(child<QLineEdit>(dialog, "pin")->text(), QString());
    QVERIFY(child<QRadioButton>(dialog, "startByTimeProfile")->isChecked());
}

void SettingsDialogsTest::placementAndHelp_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("topic");
    // Pixels below the screen centre: 30 for the notification and SMS dialogs, none for the other
    // two.
    QTest::addColumn<int>("belowCentre");
    QTest::newRow("general") << "general"
                             << "allg" << 0;
    QTest::newRow("notification") << "notification"
                                  << "benachrichtigung" << 30;
    QTest::newRow("transfer") << "transfer"
                              << "vermitteln" << 0;
    QTest::newRow("sms") << "sms"
                         << "sms" << 30;
}

void SettingsDialogsTest::placementAndHelp() {
    QFETCH(QString, kind);
    QFETCH(QString, topic);
    QFETCH(int, belowCentre);
    std::unique_ptr<ConfigurationDialog> dialog = create(kind);
    dialog->show();
    // F1 is a shortcut of the active window.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // The expected position centres a rectangle of the dialog's size on the available screen area,
    // with QRect's integer centre. For example, an 800x600 area at the origin has centre (399,
    // 299). A 300x200 dialog then goes to (250, 200), and the SMS dialog to (250, 230).
    QRect expected(QPoint(0, 0), dialog->size());
    expected.moveCenter(dialog->screen()->availableGeometry().center());
    QCOMPARE(dialog->pos(), expected.topLeft() + QPoint(0, belowCentre));

    // The topic is the row's name of the dialog's section in the help.
    QCOMPARE(QString::fromStdString(dialog->helpTopic()), topic);
    // Without the help file the names library says so, from the button and from F1.
    click(*dialog, "help");
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    // One message for the button and one for F1, so both reach the help.
    QCOMPARE(fixture_->messages().size(), std::size_t{2});
    // Only the text of each message is compared; titles are not checked here.
    for (const auto& [text, title] : fixture_->messages()) {
        QCOMPARE(text, "Hilfedatei wurde nicht gefunden.");
    }
}

// QTEST_MAIN creates the application object and runs every private slot of SettingsDialogsTest.
// The moc output included after it provides the slot table that QtTest needs.
QTEST_MAIN(SettingsDialogsTest)
#include "settings_dialogs_test.moc"
