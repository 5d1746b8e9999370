// The user and phone-book administration on the offscreen platform: the lists of a fixture
// telbook.dat, adding, changing and deleting written exactly (read back through the names
// library), Abbruch and "Nein" writing nothing, refused input with its message, "Nummer
// lernen" and the keyboard.
#include "names/desktop/names_administration.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "common/desktop/message_box.h"
#include "names/desktop/names_dialogs.h"
#include "names/desktop/record_editor.h"
#include "names/mail_addresses.h"
#include "names/names_context.h"
#include "names/record_checks.h"
#include "names/telbook_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/window_screenshot.h"

using names::NotificationKind;
using names::TelbookRecord;
using names_desktop::NamesAdministration;
using names_desktop::RecordEditor;

namespace {

TelbookRecord anna() {
    TelbookRecord record;
    record.name = "Anna Adler";
    record.userNumber = "00042";
    record.pin = "98765432";
    record.telephone = "0301234567";
    record.notificationNumber = "0171555";
    record.notificationKind = NotificationKind::Sms;
    return record;
}

TelbookRecord bert() {
    TelbookRecord record;
    record.name = "Bert Bauer";
    record.telephone = "0891234";
    record.secondTelephone = "01729999";
    record.timeProfileShortcut = "622";
    return record;
}

TelbookRecord cleo() {
    TelbookRecord record;
    record.name = "Cleo Conrad";
    record.telephone = "0404444";
    return record;
}

QString cell(QTableView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
}

// Types a value into the field of that name as a person would leave it: text for a line,
// the item with that text for a list, "1" or "0" for a check box.
void setField(QWidget* editor, const QString& name, const QString& value) {
    QWidget* field = editor->findChild<QWidget*>(name);
    QVERIFY2(field != nullptr, qPrintable(name));
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(value);
    } else if (auto* list = qobject_cast<QComboBox*>(field)) {
        const int index = list->findText(value);
        QVERIFY2(index >= 0, qPrintable(value));
        list->setCurrentIndex(index);
    } else if (auto* box = qobject_cast<QCheckBox*>(field)) {
        box->setChecked(value == QLatin1String("1"));
    }
}

void click(QWidget* window, const char* button) {
    auto* found = window->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY2(found != nullptr, button);
    QVERIFY2(found->isEnabled(), button);
    found->click();
}

}  // namespace

class NamesAdministrationTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsShowTheFixtureWithoutPins();
    void newUserIsWrittenWithEveryField();
    void newPhoneBookEntryIsWritten();
    void userWithoutPinIsShownWithTheHint();
    void changeRewritesOnlyThatRecord();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void badInputIsRefusedWithItsMessage_data();
    void badInputIsRefusedWithItsMessage();
    void changeByAnotherProgramIsNotOverwritten();
    void learningANumberOpensItsEntry_data();
    void learningANumberOpensItsEntry();
    void administrationRunsModally();
    void keyboardOpensAndDeletesTheSelectedRow();
    void editorTabOrderFollowsTheFields();
    void everyLabelLeadsToItsField();

private:
    std::string telbookBytes() const { return installation.read("telbook.dat"); }
    std::vector<TelbookRecord> records() const {
        return names::TelbookFile(installation.file("telbook.dat")).records();
    }
    RecordEditor* openEditor(NamesAdministration& administration, int tab, const char* button);
    void fillValidUser(RecordEditor* editor);

    testing_support::TemporaryDirectory installation;
    std::vector<std::string> messages;
};

void NamesAdministrationTest::init() {
    messages.clear();
    names::initializeNames(installation.path(), installation.path(), installation.path(),
                           installation.file("telvanta.ini"));
    installation.write("telvanta.ini",
                       "[Common]\r\nVoiceMailNumberLength=3\r\n"
                       "[Time-Profiles]\r\nUrlaub=urlaub\r\nNacht=nacht\r\n");
    installation.write("telbook.dat", names::encodeTelbookRecord(anna()) +
                                          names::encodeTelbookRecord(bert()) +
                                          names::encodeTelbookRecord(cleo()));
    installation.write("mailadr.ini", "");
    desktop::setMessageBoxSink([this](const std::string& text, const std::string& title) {
        messages.push_back(title + ": " + text);
    });
}

void NamesAdministrationTest::cleanup() {
    desktop::setMessageBoxSink({});
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->close();
    }
}

RecordEditor* NamesAdministrationTest::openEditor(NamesAdministration& administration, int tab,
                                                  const char* button) {
    administration.findChild<QTabWidget*>()->setCurrentIndex(tab);
    administration.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    auto* editor = administration.findChild<RecordEditor*>();
    return editor != nullptr && editor->isVisible() ? editor : nullptr;
}

void NamesAdministrationTest::fillValidUser(RecordEditor* editor) {
    setField(editor, "userNumber", "043");
    setField(editor, "name", "Dora Dietz");
    setField(editor, "telephone", "030 / 77 88");
    setField(editor, "secondTelephone", "0160-1234");
    setField(editor, "pin", "1234");
    setField(editor, "pinRepeated", "1234");
    setField(editor, "notificationKind", "E-Mail");
    setField(editor, "notificationNumber", "0171 333");
    setField(editor, "mailAddress", "dora@example.org");
    setField(editor, "notificationsOff", "1");
    setField(editor, "timeProfile", "Urlaub (875)");
}

void NamesAdministrationTest::listsShowTheFixtureWithoutPins() {
    NamesAdministration administration(nullptr);
    administration.show();
    auto* users = administration.findChild<QTableView*>("userList");
    auto* phoneBook = administration.findChild<QTableView*>("phoneBookList");
    QCOMPARE(users->model()->rowCount(), 1);
    const QStringList userRow{cell(users, 0, 0), cell(users, 0, 1), cell(users, 0, 2),
                              cell(users, 0, 3), cell(users, 0, 4), cell(users, 0, 5)};
    QCOMPARE(userRow,
             (QStringList{"00042", "Anna Adler", "0301234567", "SMS an 0171555", "gesetzt", ""}));
    QCOMPARE(phoneBook->model()->rowCount(), 2);
    QCOMPARE((QStringList{cell(phoneBook, 0, 0), cell(phoneBook, 0, 1), cell(phoneBook, 0, 2),
                          cell(phoneBook, 0, 3)}),
             (QStringList{"Bert Bauer", "0891234", "01729999", "Nacht (622)"}));
    QCOMPARE(cell(phoneBook, 1, 0), QStringLiteral("Cleo Conrad"));
    QVERIFY(!testing_support::saveWindowScreenshot(administration, "names_administration_users")
                 .isEmpty());
    administration.findChild<QTabWidget*>()->setCurrentIndex(1);
    QVERIFY(
        !testing_support::saveWindowScreenshot(administration, "names_administration_phone_book")
             .isEmpty());
}

void NamesAdministrationTest::newUserIsWrittenWithEveryField() {
    NamesAdministration administration(nullptr);
    administration.show();
    RecordEditor* editor = openEditor(administration, 0, "newButton");
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Neuer Voice-Mail-Benutzer"));
    fillValidUser(editor);
    QVERIFY(!testing_support::saveWindowScreenshot(*editor, "names_user_editor").isEmpty());
    click(editor, "okButton");
    QCOMPARE(messages, std::vector<std::string>{});
    QVERIFY(!editor->isVisible());

    TelbookRecord dora;
    dora.name = "Dora Dietz";
    dora.userNumber = "00043";
    dora.pin = "1234";
    dora.telephone = "0307788";
    dora.secondTelephone = "01601234";
    dora.notificationNumber = "0171333";
    dora.notificationKind = NotificationKind::Mail;
    dora.notificationsOff = true;
    dora.timeProfileShortcut = "875";
    QCOMPARE(records(), (std::vector<TelbookRecord>{anna(), bert(), cleo(), dora}));
    QCOMPARE(names::mailAddressOf("00043"), std::string("dora@example.org"));
    QVERIFY(administration.saved());
    QCOMPARE(administration.findChild<QTableView*>("userList")->model()->rowCount(), 2);
}

void NamesAdministrationTest::newPhoneBookEntryIsWritten() {
    NamesAdministration administration(nullptr);
    administration.show();
    RecordEditor* editor = openEditor(administration, 1, "newButton");
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Neuer Telefonbucheintrag"));
    QVERIFY(editor->findChild<QLineEdit*>("pin") == nullptr);
    setField(editor, "name", "Emil Ernst");
    setField(editor, "telephone", "(089) 55 66");
    setField(editor, "timeProfile", "Nacht (622)");
    QVERIFY(!testing_support::saveWindowScreenshot(*editor, "names_entry_editor").isEmpty());
    click(editor, "okButton");
    QCOMPARE(messages, std::vector<std::string>{});

    TelbookRecord emil;
    emil.name = "Emil Ernst";
    emil.telephone = "0895566";
    emil.timeProfileShortcut = "622";
    QCOMPARE(records(), (std::vector<TelbookRecord>{anna(), bert(), cleo(), emil}));
}

void NamesAdministrationTest::userWithoutPinIsShownWithTheHint() {
    const QString hint = QString::fromUtf8(names::kNoPinHint.data(), names::kNoPinHint.size());
    NamesAdministration administration(nullptr);
    administration.show();
    auto* listHint = administration.findChild<QLabel*>("pinHint");
    QVERIFY(listHint != nullptr);
    QVERIFY2(!listHint->isVisible(), "every user has a PIN");
    RecordEditor* editor = openEditor(administration, 0, "newButton");
    QVERIFY(editor != nullptr);
    auto* editorHint = editor->findChild<QLabel*>("pinHint");
    QVERIFY(editorHint != nullptr);
    QCOMPARE(editorHint->text(), hint);
    QVERIFY2(editorHint->isVisible(), "a new user has no PIN yet");
    fillValidUser(editor);
    QVERIFY(!editorHint->isVisible());
    setField(editor, "pin", "");
    setField(editor, "pinRepeated", "");
    QVERIFY(editorHint->isVisible());
    QVERIFY(
        !testing_support::saveWindowScreenshot(*editor, "names_user_editor_without_pin").isEmpty());
    click(editor, "okButton");
    QCOMPARE(messages, std::vector<std::string>{});
    QCOMPARE(records().back().pin, std::string());

    QVERIFY(listHint->isVisible());
    QCOMPARE(listHint->text(), "Benutzer ohne PIN: 00043. " + hint);
    QVERIFY(!testing_support::saveWindowScreenshot(administration, "names_administration_pin_hint")
                 .isEmpty());
    administration.findChild<QTabWidget*>()->setCurrentIndex(1);
    QVERIFY2(!listHint->isVisible(), "the phone book has no PINs");
    administration.findChild<QTabWidget*>()->setCurrentIndex(0);
    administration.findChild<QTableView*>("userList")->selectRow(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
    editor = openEditor(administration, 0, "editButton");
    QVERIFY(editor != nullptr);
    QVERIFY2(!editor->findChild<QLabel*>("pinHint")->isVisible(), "Anna has a PIN");
}

void NamesAdministrationTest::changeRewritesOnlyThatRecord() {
    const std::string before = telbookBytes();
    NamesAdministration administration(nullptr);
    administration.show();
    administration.findChild<QTabWidget*>()->setCurrentIndex(1);
    administration.findChild<QTableView*>("phoneBookList")->selectRow(0);
    RecordEditor* editor = openEditor(administration, 1, "editButton");
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->findChild<QLineEdit*>("name")->text(), QStringLiteral("Bert Bauer"));
    QCOMPARE(editor->findChild<QComboBox*>("timeProfile")->currentText(),
             QStringLiteral("Nacht (622)"));
    setField(editor, "name", "Bert Brandt");
    setField(editor, "secondTelephone", "");
    setField(editor, "timeProfile", "kein eigenes Zeitprofil");
    click(editor, "okButton");

    TelbookRecord changed = bert();
    changed.name = "Bert Brandt";
    changed.secondTelephone.clear();
    changed.timeProfileShortcut.clear();
    const std::string after = telbookBytes();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.substr(0, 128), before.substr(0, 128));
    QCOMPARE(after.substr(256), before.substr(256));
    QCOMPARE(names::decodeTelbookRecord(after.substr(128, 128)), changed);
    QVERIFY(administration.saved());
}

void NamesAdministrationTest::deleteAsksFirst_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("removed");
    QTest::newRow("user, yes") << 0 << "yesButton"
                               << "Soll der Voice-Mail-Benutzer 00042 (Anna Adler) gelöscht "
                                  "werden?"
                               << true;
    QTest::newRow("entry, yes") << 1 << "yesButton"
                                << "Soll der Telefonbucheintrag „Bert Bauer“ gelöscht werden?"
                                << true;
    QTest::newRow("entry, no") << 1 << "noButton"
                               << "Soll der Telefonbucheintrag „Bert Bauer“ gelöscht werden?"
                               << false;
}

void NamesAdministrationTest::deleteAsksFirst() {
    QFETCH(int, tab);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(bool, removed);
    const std::string before = telbookBytes();
    NamesAdministration administration(nullptr);
    administration.show();
    administration.findChild<QTabWidget*>()->setCurrentIndex(tab);
    click(&administration, "deleteButton");
    auto* box = administration.findChild<QMessageBox*>("deleteQuestion");
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), question);
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
    QVERIFY(telbookBytes() == before);  // nothing happens before the answer
    box->button(answer == "yesButton" ? QMessageBox::Yes : QMessageBox::No)->click();

    if (!removed) {
        QVERIFY(telbookBytes() == before);
        QVERIFY(!administration.saved());
        return;
    }
    const std::vector<TelbookRecord> expected = tab == 0
                                                    ? std::vector<TelbookRecord>{bert(), cleo()}
                                                    : std::vector<TelbookRecord>{anna(), cleo()};
    QCOMPARE(records(), expected);
    QVERIFY(administration.saved());
}

void NamesAdministrationTest::cancelWritesNothing_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("escape");
    QTest::newRow("new user, Abbruch") << 0 << "newButton" << false;
    QTest::newRow("changed user, Escape") << 0 << "editButton" << true;
    QTest::newRow("changed entry, Abbruch") << 1 << "editButton" << false;
}

void NamesAdministrationTest::cancelWritesNothing() {
    QFETCH(int, tab);
    QFETCH(QString, button);
    QFETCH(bool, escape);
    const std::string before = telbookBytes();
    NamesAdministration administration(nullptr);
    administration.show();
    RecordEditor* editor = openEditor(administration, tab, qPrintable(button));
    QVERIFY(editor != nullptr);
    if (tab == 0) {
        fillValidUser(editor);
        if (button == "editButton") {
            setField(editor, "userNumber", "042");  // read-only when changing
        }
    } else {
        setField(editor, "name", "Niemand");
        setField(editor, "telephone", "0111");
    }
    if (escape) {
        QTest::keyClick(editor->focusWidget(), Qt::Key_Escape);
    } else {
        click(editor, "cancelButton");
    }
    QVERIFY(!editor->isVisible());
    QVERIFY(telbookBytes() == before);
    QCOMPARE(installation.read("mailadr.ini"), std::string());
    QVERIFY(!administration.saved());
}

void NamesAdministrationTest::badInputIsRefusedWithItsMessage_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("short user number") << 0 << "userNumber"
                                       << "43"
                                       << "Fehler: Die Benutzernummer muss aus 3 Ziffern bestehen.";
    QTest::newRow("user number taken") << 0 << "userNumber"
                                       << "042"
                                       << "Fehler: Die Benutzernummer 00042 ist schon vergeben.";
    QTest::newRow("empty name") << 0 << "name"
                                << ""
                                << "Fehler: Der Name ist leer oder enthält ungültige Zeichen.";
    QTest::newRow("name beyond 29 bytes") << 0 << "name" << QString(15, QChar(0xE4))
                                          << "Fehler: Der Name ist zu lang (höchstens 29 Zeichen).";
    QTest::newRow("telephone with letters")
        << 0 << "telephone"
        << "0171-ABC"
        << "Fehler: Die Telefonnummer ist keine gültige Rufnummer.";
    QTest::newRow("PIN with letters")
        << 0 << "pin"
        << "12ab"
        << "Fehler: Die PIN darf nur aus höchstens 8 Ziffern bestehen.";
    QTest::newRow("PIN typed differently")
        << 0 << "pinRepeated"
        << "1235"
        << "Fehler: Die beiden PIN-Eingaben stimmen nicht überein.";
    QTest::newRow("bad address") << 0 << "mailAddress"
                                 << "dora at example"
                                 << "Fehler: Die E-Mail-Adresse dora at example ist ungültig.";
    QTest::newRow("e-mail without address")
        << 0 << "mailAddress"
        << ""
        << "Fehler: Für die Benachrichtigung fehlt die E-Mail-Adresse.";
    QTest::newRow("entry without number") << 1 << "telephone"
                                          << ""
                                          << "Fehler: Die Telefonnummer fehlt.";
    QTest::newRow("entry with a number in use") << 1 << "telephone"
                                                << "040 4444"
                                                << "Fehler: Die Nummer steht schon im Telefonbuch.";
}

void NamesAdministrationTest::badInputIsRefusedWithItsMessage() {
    QFETCH(int, tab);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const std::string before = telbookBytes();
    NamesAdministration administration(nullptr);
    administration.show();
    RecordEditor* editor = openEditor(administration, tab, "newButton");
    QVERIFY(editor != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(editor));
    if (tab == 0) {
        fillValidUser(editor);
    } else {
        setField(editor, "name", "Emil Ernst");
        setField(editor, "telephone", "0895566");
    }
    setField(editor, field, value);
    click(editor, "okButton");

    QCOMPARE(messages, std::vector<std::string>{message.toStdString()});
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->focusWidget(), editor->findChild<QWidget*>(field));
    QVERIFY(telbookBytes() == before);
    QCOMPARE(installation.read("mailadr.ini"), std::string());
    QVERIFY(!administration.saved());
}

void NamesAdministrationTest::changeByAnotherProgramIsNotOverwritten() {
    NamesAdministration administration(nullptr);
    administration.show();
    RecordEditor* editor = openEditor(administration, 0, "editButton");
    QVERIFY(editor != nullptr);
    setField(editor, "name", "Anna Albers");
    // Meanwhile the user switches her notifications off by telephone.
    names::TelbookFile file(installation.file("telbook.dat"));
    QCOMPARE(file.update(names::withUserNumber("00042"),
                         [](TelbookRecord& record) { record.notificationsOff = true; }),
             names::TelbookChange::Done);
    const std::string before = telbookBytes();
    click(editor, "okButton");

    QCOMPARE(messages.size(), std::size_t{1});
    QVERIFY(messages.front().find("inzwischen von einem anderen Programm") != std::string::npos);
    QVERIFY(!editor->isVisible());
    QVERIFY(telbookBytes() == before);
    QCOMPARE(administration.findChild<QTableView*>("userList")->model()->index(0, 3).data(),
             QVariant(QStringLiteral("SMS an 0171555 (ausgeschaltet)")));
}

void NamesAdministrationTest::learningANumberOpensItsEntry_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownName");
    QTest::newRow("new number") << "089 / 5555"
                                << "Frieda Fuchs"
                                << "Neuer Telefonbucheintrag"
                                << "Frieda Fuchs";
    QTest::newRow("number of an entry") << "01729999"
                                        << ""
                                        << "Telefonbucheintrag ändern"
                                        << "Bert Bauer";
    QTest::newRow("number of a user") << "0301234567"
                                      << "Anna Adler"
                                      << "Voice-Mail-Benutzer ändern"
                                      << "Anna Adler";
}

void NamesAdministrationTest::learningANumberOpensItsEntry() {
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, shownName);
    QString seenTitle;
    QString seenName;
    QTimer::singleShot(0, this, [&] {
        auto* editor = qobject_cast<RecordEditor*>(QApplication::activeModalWidget());
        if (editor == nullptr) {
            return;
        }
        seenTitle = editor->windowTitle();
        seenName = editor->findChild<QLineEdit*>("name")->text();
        setField(editor, "name", "Gelernt");
        click(editor, "okButton");
        if (editor->isVisible()) {
            editor->reject();  // a refusal fails the test below instead of waiting for ever
        }
    });
    QVERIFY(names_desktop::runNamesAdministration(nullptr, number, name));
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenName, shownName);
    QCOMPARE(messages, std::vector<std::string>{});
    const auto learned = names::TelbookFile(installation.file("telbook.dat"))
                             .find(names::withTelephone(number.toStdString()));
    QVERIFY(learned.has_value());
    QCOMPARE(learned->name, std::string("Gelernt"));
    QCOMPARE(records().size(), std::size_t{title.startsWith("Neu") ? 4u : 3u});
}

void NamesAdministrationTest::administrationRunsModally() {
    int users = -1;
    QTimer::singleShot(0, this, [&users] {
        auto* administration =
            qobject_cast<NamesAdministration*>(QApplication::activeModalWidget());
        if (administration == nullptr) {
            return;
        }
        users = administration->findChild<QTableView*>("userList")->model()->rowCount();
        QTest::keyClick(administration->focusWidget(), Qt::Key_Escape);
        if (administration->isVisible()) {
            users = -2;
            administration->reject();
        }
    });
    QVERIFY(!names_desktop::runNamesAdministration(nullptr));
    QCOMPARE(users, 1);
}

void NamesAdministrationTest::keyboardOpensAndDeletesTheSelectedRow() {
    NamesAdministration administration(nullptr);
    administration.show();
    QVERIFY(QTest::qWaitForWindowActive(&administration));
    QTest::keyClick(&administration, Qt::Key_T, Qt::AltModifier);  // "&Telefonbuch"
    auto* phoneBook = administration.findChild<QTableView*>("phoneBookList");
    QVERIFY(phoneBook->isVisible());
    phoneBook->setFocus();
    phoneBook->selectRow(1);
    QTest::keyClick(phoneBook, Qt::Key_Return);
    auto* editor = administration.findChild<RecordEditor*>();
    QVERIFY(editor != nullptr && editor->isVisible());
    QCOMPARE(editor->findChild<QLineEdit*>("name")->text(), QStringLiteral("Cleo Conrad"));
    QVERIFY(administration.isVisible());  // Enter opened the row and did not close the window
    editor->reject();
    QTRY_VERIFY(administration.findChild<RecordEditor*>() == nullptr);

    phoneBook->setFocus();
    QTest::keyClick(phoneBook, Qt::Key_Delete);
    auto* box = administration.findChild<QMessageBox*>("deleteQuestion");
    QVERIFY(box != nullptr);
    QVERIFY(box->text().contains("Cleo Conrad"));
    box->button(QMessageBox::Yes)->click();
    QCOMPARE(records(), (std::vector<TelbookRecord>{anna(), bert()}));
}

void NamesAdministrationTest::editorTabOrderFollowsTheFields() {
    NamesAdministration administration(nullptr);
    administration.show();
    RecordEditor* editor = openEditor(administration, 0, "newButton");
    QVERIFY(editor != nullptr);
    const QStringList expected{"userNumber",
                               "name",
                               "telephone",
                               "secondTelephone",
                               "pin",
                               "pinRepeated",
                               "notificationKind",
                               "notificationNumber",
                               "mailAddress",
                               "notificationsOff",
                               "timeProfile",
                               "okButton",
                               "cancelButton",
                               "helpButton"};
    QStringList chain;
    QWidget* widget = editor->findChild<QWidget*>(expected.front());
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName())) {
            chain << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != editor->findChild<QWidget*>(expected.front()));
    QCOMPARE(chain, expected);
    QCOMPARE(editor->focusWidget(), editor->findChild<QWidget*>("userNumber"));
}

void NamesAdministrationTest::everyLabelLeadsToItsField() {
    NamesAdministration administration(nullptr);
    administration.show();
    RecordEditor* editor = openEditor(administration, 0, "newButton");
    QVERIFY(editor != nullptr);
    QStringList mnemonics;
    for (QLabel* label : editor->findChildren<QLabel*>()) {
        const qsizetype at = label->text().indexOf('&');
        if (at < 0) {
            continue;
        }
        QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
        mnemonics << label->text().mid(at + 1, 1).toLower();
    }
    mnemonics << "g"
              << "h";  // the check box and "Hilfe"
    QCOMPARE(mnemonics.size(), 12);
    QCOMPARE(QSet<QString>(mnemonics.begin(), mnemonics.end()).size(), mnemonics.size());
}

QTEST_MAIN(NamesAdministrationTest)
#include "names_administration_test.moc"
