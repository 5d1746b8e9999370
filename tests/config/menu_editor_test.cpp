// tv_conf's information menus on the offscreen platform: the editor builds and edits a menu
// file as the voice server reads it (byte for byte), refuses what cannot be stored with its
// German message and the files unchanged, and "Abbruch" leaves the menu file alone; the
// overview creates, deletes and opens menus.
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "config/menu_access_dialog.h"
#include "config/menu_editor_dialog.h"
#include "config/menu_link_dialog.h"
#include "config/menu_links.h"
#include "config/menu_overview_dialog.h"
#include "dialog_fixture.h"
#include "names/telbook_record.h"
#include "platform/case_insensitive_path.h"
#include "tests/support/window_screenshot.h"

using config::LinkChoice;
using config::MenuEditorDialog;
using testing_support::DialogFixture;

namespace {

// A menu as the editor writes it: main node Haupt with three keys, node Preise locked.
const char* const kFixtureMenu =
    "[Verzweigung]\r\nhaupt=3:preise,4:&0891234,5:>00042,\r\npreise=0:preise\r\n\r\n"
    "[Start]\r\nstart=haupt\r\n\r\n[Folgeaktion Mail]\r\n00042=haupt\r\n\r\n"
    "[Zugangssperre]\r\npreise=1234\r\n";

}  // namespace

// Qt Test runs each private slot below as one test case and calls init before and cleanup after
// every one of them, so each case starts from a fresh fixture directory; a slot ending in _data
// supplies the rows that the slot of the same name reads with QFETCH.
class MenuEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buildsANewMenuAsTheServerReadsIt();
    void opensTheMenuWithItsCaptions();
    void modeSwitchKeepsTheLinksButWritesOnlyTheLastMode();
    void everyKeyDisabledIsWrittenAsReturn();
    void faxDocumentOfSeveralPagesIsStoredByItsName();
    void refusedValues_data();
    void refusedValues();
    void cancelLeavesTheMenuFileAlone();
    void renamingWritesTheNewFileAndDeletesTheOld();
    void failedSaveKeepsTheOldMenu();
    void linkDialogInFollowUpMode();
    void accessDialogGivesTheLock_data();
    void accessDialogGivesTheLock();
    void overviewListsCreatesAndDeletes();
    void overviewRefusesNames_data();
    void overviewRefusesNames();
    void captions_data();
    void captions();
    void captionButtonsPreview_data();
    void captionButtonsPreview();
    void helpFromTheButtonAndF1();
    void screenshots();

private:
    // Opens the editor on `menu` with every question answered by refusal, so a test only sees the
    // answers it installs itself.
    std::unique_ptr<MenuEditorDialog> editor(const std::string& menu);
    // Answers the next link dialog with `choice`.
    void answerLink(MenuEditorDialog& dialog, LinkChoice choice);
    // Makes the sound file chooser return the fixture path of `name`; the path is computed once,
    // when the answer is installed.
    void answerSoundFile(MenuEditorDialog& dialog, const std::string& name);
    // Builds the path of `name` inside the fixture directory; the case of `name` is kept as given.
    std::string file(const std::string& name) const { return fixture_->directory().file(name); }

    // Created anew in init and destroyed in cleanup, so files and recorded messages never carry
    // over from one test case to the next.
    std::unique_ptr<DialogFixture> fixture_;
};

// Every test case starts with the three announcements haupt, preise and ende and a phone book that
// knows user 00042.
void MenuEditorTest::init() {
    fixture_ = std::make_unique<DialogFixture>();
    for (const char* announcement : {"haupt.pcm", "preise.pcm", "ende.pcm"}) {
        // Each announcement is 800 bytes of one repeated byte value; only the existence of the
        // files matters to the captions and the playback rows.
        fixture_->write(announcement, std::string(800, '\x80'));
    }
    names::TelbookRecord anna;
    anna.name = "Anna Lindemann";
    anna.userNumber = "00042";
    // This record is what turns a mail link ">00042" into the caption "Mail: Anna Lindemann".
    fixture_->write("telbook.dat", names::encodeTelbookRecord(anna));
}

void MenuEditorTest::cleanup() {
    // Destroying the fixture here, not only in the next init, ends each test case with its files
    // gone.
    fixture_.reset();
}

std::unique_ptr<MenuEditorDialog> MenuEditorTest::editor(const std::string& menu) {
    // The menu name is passed in lower case, yet the name field later shows "Info", so the dialog
    // capitalises the name it displays.
    auto dialog = std::make_unique<MenuEditorDialog>(fixture_->paths(), menu);
    // No real dialog may open unanswered.
    dialog->questions().link = [](QWidget*, bool) { return std::nullopt; };
    // An empty string is the answer for "no TIFF file chosen".
    dialog->questions().tiffFile = [](QWidget*, const QString&, const QString&, const QString&) {
        return QString();
    };
    dialog->questions().user = [](QWidget*, std::string_view) { return std::nullopt; };
    dialog->questions().node = [](QWidget*, const std::vector<std::string>&) {
        return std::nullopt;
    };
    dialog->questions().number = [](QWidget*, const config::InputRequest&) { return std::nullopt; };
    dialog->questions().accessLock = [](QWidget*, const std::string&) { return std::nullopt; };
    // Returning false reports that no viewer could show the document.
    dialog->questions().showDocument = [](QWidget*, const QString&) { return false; };
    return dialog;
}

void MenuEditorTest::answerLink(MenuEditorDialog& dialog, LinkChoice choice) {
    // The choice is captured by value, so the answer stays valid after this call and applies to
    // every following link dialog until replaced.
    dialog.questions().link = [choice](QWidget*, bool) { return choice; };
}

void MenuEditorTest::answerSoundFile(MenuEditorDialog& dialog, const std::string& name) {
    // Replaces the sound file question of the editor's file chooser, which addNode, changeLink
    // with an announcement and the follow-up link all go through.
    dialog.soundFileChoice().setFileQuestion(
        [path = file(name)](QWidget*, const QString&, const QString&, const QStringList&) {
            return QString::fromStdString(path);
        });
}

// The example of a new menu from nothing: the first "OK" is refused, then the owner adds the
// main node, links key 3 to an announcement whose node does not exist yet, connects key 4,
// lets key 5 record for Anna with a follow-up node, and locks the new node.
void MenuEditorTest::buildsANewMenuAsTheServerReadsIt() {
    // No info.mnu exists yet, so the editor starts from an empty menu.
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    // Accepting an empty menu is refused with a message, and the check below shows that no menu
    // file is created by the attempt.
    dialog->accept();
    QCOMPARE(fixture_->messages().back().first,
             std::string("Dieses Infomenü ist noch nicht vollständig"));
    QVERIFY(!platform::resolveExistingPath(file("info.mnu")));

    // addNode takes its node name from the chosen announcement, so choosing haupt.pcm yields the
    // node shown as "Haupt".
    answerSoundFile(*dialog, "haupt.pcm");
    dialog->addNode();
    dialog->makeMainNode();
    QCOMPARE(dialog->nodeList()->currentItem()->text(), QStringLiteral("Haupt (Hauptknoten)"));

    answerLink(*dialog, LinkChoice::Announcement);
    // The answer is given in upper case and the file is also written under that spelling; the
    // saved menu still names both the key target and the new node "preise" in lower case.
    answerSoundFile(*dialog, "PREISE.PCM");
    fixture_->write("PREISE.PCM", "x");
    // Key 3 now points at preise, and the node preise appears with its own entry "0:preise"
    // although it was not added by hand.
    dialog->changeLink(3);
    answerLink(*dialog, LinkChoice::Connect);
    QString prompt;
    // The prompt is captured to check the wording; the answer is stored as "4:&0891234".
    dialog->questions().number = [&prompt](QWidget*, const config::InputRequest& request) {
        prompt = request.prompt;
        return std::optional<QString>("0891234");
    };
    dialog->changeLink(4);
    QCOMPARE(prompt,
             QStringLiteral("Mit welcher Nummer soll verbunden werden? (evt. Amts-O mit angeben)"));
    answerLink(*dialog, LinkChoice::VoiceMail);
    // The user answer becomes "5:>00042"; the node answer takes the first node offered, which the
    // expected file shows to be haupt under [Folgeaktion Mail].
    dialog->questions().user = [](QWidget*, std::string_view) {
        return std::optional<std::string>("00042");
    };
    dialog->questions().node = [](QWidget*, const std::vector<std::string>& nodes) {
        return nodes.empty() ? std::nullopt : std::optional<std::string>(nodes.front());
    };
    dialog->changeLink(5);
    // The follow-up question goes through the fixture, which records its text and its title
    // "Option".
    QCOMPARE(fixture_->questions().back().first,
             std::string("Soll nach der Aufnahme der Voicemail (Aufnahmeende mit der Taste #)\n"
                         "zu einem anderen Knoten gesprungen werden?\n\n(Ansonsten hört der "
                         "Anrufer die vorhergehende Ansage)"));
    QCOMPARE(fixture_->questions().back().second, std::string("Option"));

    dialog->selectNode("preise");
    // The lock 1234 is given only when the node has no lock yet; any other current lock is
    // answered with a refusal and would leave [Zugangssperre] empty.
    dialog->questions().accessLock = [](QWidget*, const std::string& lock) {
        return lock.empty() ? std::optional<std::string>("1234") : std::nullopt;
    };
    dialog->changeAccess();
    // Only this accept writes info.mnu; it must match kFixtureMenu byte for byte, CRLF line ends
    // and trailing commas included, and the working copy mnu.tmp is removed afterwards.
    dialog->accept();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(fixture_->read("info.mnu"), std::string(kFixtureMenu));
    QVERIFY(!platform::resolveExistingPath(file("mnu.tmp")));
}

// Opening reads the file back: the main node is listed first and marked, it is selected, and a
// node with several keys is shown in key mode.
void MenuEditorTest::opensTheMenuWithItsCaptions() {
    fixture_->write("info.mnu", kFixtureMenu);
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    QCOMPARE(dialog->nameField()->text(), QStringLiteral("Info"));
    QCOMPARE(dialog->nodeList()->count(), 2);
    QCOMPARE(dialog->nodeList()->item(0)->text(), QStringLiteral("Haupt (Hauptknoten)"));
    QCOMPARE(dialog->nodeList()->item(1)->text(), QStringLiteral("Preise"));
    QCOMPARE(dialog->nodeList()->currentRow(), 0);
    QVERIFY(dialog->keyMode());
    // Captions derive from the entries: "3:preise" is an announcement, "&" a number to connect,
    // ">" a user looked up in the phone book; key 1 has no entry and so no caption.
    QCOMPARE(dialog->caption(3), QStringLiteral("PCM: preise"));
    QCOMPARE(dialog->caption(4), QStringLiteral("Vermitteln: 0891234"));
    QCOMPARE(dialog->caption(5), QStringLiteral("Mail: Anna Lindemann"));
    QCOMPARE(dialog->caption(1), QString());
    // In key mode key 0 cannot be changed while key 9 can.
    QVERIFY(!dialog->findChild<QPushButton*>("change0")->isEnabled());
    QVERIFY(dialog->findChild<QPushButton*>("change9")->isEnabled());

    // Preise holds only "0:preise", so it opens in follow-up mode, where key 0 carries the caption
    // and key 1 cannot be changed.
    dialog->selectNode("preise");
    QVERIFY(!dialog->keyMode());
    QCOMPARE(dialog->caption(0), QStringLiteral("PCM: preise"));
    QVERIFY(!dialog->findChild<QPushButton*>("change1")->isEnabled());
}

// Switching modes rewrites the node in the working copy mnu.tmp at once, while the dialog keeps
// the links of the other mode for switching back.
void MenuEditorTest::modeSwitchKeepsTheLinksButWritesOnlyTheLastMode() {
    fixture_->write("info.mnu", kFixtureMenu);
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    dialog->findChild<QRadioButton*>("followUpMode")->click();
    QCOMPARE(dialog->caption(3), QStringLiteral("PCM: preise"));
    // In follow-up mode haupt has no follow-up link, so its entry is written as "Ruecksprung".
    QCOMPARE(fixture_->key("mnu.tmp", "Verzweigung", "haupt"), std::string("Ruecksprung"));
    dialog->findChild<QRadioButton*>("keyMode")->click();
    QCOMPARE(fixture_->key("mnu.tmp", "Verzweigung", "haupt"),
             std::string("3:preise,4:&0891234,5:>00042,"));
    // Linking the follow-up switches to follow-up mode and writes its entry alone.
    answerLink(*dialog, LinkChoice::Announcement);
    answerSoundFile(*dialog, "ende.pcm");
    // Changing key 0 while in key mode switches to follow-up mode; the entry becomes "0:ende,"
    // alone, and the new node ende gets "0:ende" without a trailing comma.
    dialog->changeLink(0);
    QVERIFY(!dialog->keyMode());
    QCOMPARE(fixture_->key("mnu.tmp", "Verzweigung", "haupt"), std::string("0:ende,"));
    QCOMPARE(fixture_->key("mnu.tmp", "Verzweigung", "ende"), std::string("0:ende"));
    // Key 3 is still remembered even though it is no longer written.
    QCOMPARE(dialog->caption(3), QStringLiteral("PCM: preise"));
    // The menu file itself is still the one opened.
    QCOMPARE(fixture_->read("info.mnu"), std::string(kFixtureMenu));
}

// A node whose only key is disabled has no links left, so it is written as "Ruecksprung" while the
// dialog stays in key mode.
void MenuEditorTest::everyKeyDisabledIsWrittenAsReturn() {
    fixture_->write("info.mnu", "[Verzweigung]\r\nhaupt=2:preise,\r\n[Start]\r\nstart=haupt\r\n");
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    answerLink(*dialog, LinkChoice::Disable);
    dialog->changeLink(2);
    QCOMPARE(dialog->caption(2), QString());
    QCOMPARE(fixture_->key("mnu.tmp", "Verzweigung", "haupt"), std::string("Ruecksprung"));
    QVERIFY(dialog->keyMode());
}

// The fax document consists of two pages, preise01.tif and preise02.tif.
void MenuEditorTest::faxDocumentOfSeveralPagesIsStoredByItsName() {
    fixture_->write("info.mnu", kFixtureMenu);
    fixture_->write("preise01.tif", "II*");
    fixture_->write("preise02.tif", "II*");
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    answerLink(*dialog, LinkChoice::FaxPolling);
    QString title;
    QString filter;
    // The chosen page is given as "Preise01.TIF"; the stored entry "6:*preise" drops the page
    // number and the extension and is in lower case.
    dialog->questions().tiffFile = [&, path = file("Preise01.TIF")](QWidget*, const QString& t,
                                                                    const QString&,
                                                                    const QString& f) {
        title = t;
        filter = f;
        return QString::fromStdString(path);
    };
    // Key 6 is appended after the existing keys 3, 4 and 5 in the written entry.
    dialog->changeLink(6);
    QCOMPARE(title, QStringLiteral("TIFF-Datei (Fax) verbinden"));
    QCOMPARE(filter, QStringLiteral("TIFF-Dateien (*.tif)"));
    QCOMPARE(dialog->caption(6), QStringLiteral("Fax: preise"));
    QCOMPARE(fixture_->key("mnu.tmp", "Verzweigung", "haupt"),
             std::string("3:preise,4:&0891234,5:>00042,6:*preise,"));
}

// Each row names an action that must be refused, with the expected message text and title.
void MenuEditorTest::refusedValues_data() {
    QTest::addColumn<int>("action");  // 0 name, 1 fax elsewhere, 2 fax no tiff, 3 main node
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty_name") << 0 << "Der obenstehende Name für dieses Infomenü ist ungültig"
                                << "Fehler";
    QTest::newRow("fax_outside_the_program_directory")
        << 1 << "Die TIFF-Datei muß sich im Hauptverzeichnis von Telvanta befinden!"
        << "Fehler";
    QTest::newRow("fax_no_tiff") << 2 << "Sie müssen eine TIFF-Datei wählen"
                                 << "Fehler";
    QTest::newRow("deleting_the_main_node")
        << 3
        << "Der Hauptknoten kann erst gelöscht werden, wenn er durch einen anderen ersetzt wurde."
        << "Hinweis";
}

// Whatever the action, the refusal leaves a message, keeps the dialog unaccepted and changes
// neither the working copy nor the menu file.
void MenuEditorTest::refusedValues() {
    QFETCH(int, action);
    QFETCH(QString, text);
    QFETCH(QString, title);
    fixture_->write("info.mnu", kFixtureMenu);
    fixture_->write("preise.doc", "x");
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    // Opening the menu already writes mnu.tmp; this snapshot is what the working copy must still
    // equal after the refusal.
    const std::string workingCopy = fixture_->read("mnu.tmp");
    answerLink(*dialog, LinkChoice::FaxPolling);
    // Row 1 chooses a path outside the fixture directory; rows 0, 2 and 3 choose preise.doc, which
    // exists but is no TIFF file.
    const std::string chosen = action == 1 ? "/nowhere/katalog.tif" : file("preise.doc");
    dialog->questions().tiffFile = [chosen](QWidget*, const QString&, const QString&,
                                            const QString&) {
        return QString::fromStdString(chosen);
    };
    switch (action) {
        case 0:
            // With the name cleared, accept must refuse instead of saving.
            dialog->nameField()->clear();
            dialog->accept();
            break;
        case 1:
        case 2:
            // Key 7 had no link, and a refused fax choice leaves it without a caption.
            dialog->changeLink(7);
            QCOMPARE(dialog->caption(7), QString());
            break;
        default:
            // The current node after opening is the main node haupt, which cannot be deleted while
            // it is the main node.
            dialog->deleteNode();
            break;
    }
    QVERIFY(!fixture_->messages().empty());
    QCOMPARE(QString::fromStdString(fixture_->messages().back().first), text);
    QCOMPARE(QString::fromStdString(fixture_->messages().back().second), title);
    // QDialog starts with result Rejected, so this holds in every row only if the refused accept
    // did not take effect.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(fixture_->read("mnu.tmp"), workingCopy);
    QCOMPARE(fixture_->read("info.mnu"), std::string(kFixtureMenu));
}

// Deleting and disabling edit only mnu.tmp; reject must leave info.mnu exactly as written.
void MenuEditorTest::cancelLeavesTheMenuFileAlone() {
    fixture_->write("info.mnu", kFixtureMenu);
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    dialog->selectNode("preise");
    // After preise is deleted the list keeps only the main node and selects it.
    dialog->deleteNode();
    QCOMPARE(dialog->nodeList()->count(), 1);
    QCOMPARE(dialog->nodeList()->currentItem()->text(), QStringLiteral("Haupt (Hauptknoten)"));
    answerLink(*dialog, LinkChoice::Disable);
    dialog->changeLink(3);
    // Disabling key 3 removes its entry; the remaining keys keep their order.
    QCOMPARE(fixture_->key("mnu.tmp", "Verzweigung", "haupt"), std::string("4:&0891234,5:>00042,"));
    dialog->reject();
    QCOMPARE(fixture_->read("info.mnu"), std::string(kFixtureMenu));
}

// The menu file is spelled "Info.mnu"; after renaming, the new file is written in lower case and
// no spelling of info.mnu remains, as the case-insensitive lookup shows.
void MenuEditorTest::renamingWritesTheNewFileAndDeletesTheOld() {
    fixture_->write("Info.mnu", kFixtureMenu);
    std::unique_ptr<MenuEditorDialog> dialog = editor("Info");
    dialog->nameField()->setText(QStringLiteral("Tarife"));
    dialog->accept();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(fixture_->read("tarife.mnu"), std::string(kFixtureMenu));
    QVERIFY(!platform::resolveExistingPath(file("info.mnu")));
}

// The new file cannot be written (a directory holds its name): the editor stays open and
// the menu it was opened with is still there.
void MenuEditorTest::failedSaveKeepsTheOldMenu() {
    // The old menu must survive a rename that cannot be written.
    fixture_->write("info.mnu", kFixtureMenu);
    // Creates tarife.mnu as a directory with a subdirectory inside it, so that name is taken by
    // something other than a file.
    QVERIFY(QDir().mkpath(QString::fromStdString(file("tarife.mnu/inhalt"))));
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    dialog->nameField()->setText(QStringLiteral("Tarife"));
    dialog->accept();
    // A failed save keeps the dialog open, reports a message and does not delete the old menu.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!fixture_->messages().empty());
    QCOMPARE(fixture_->read("info.mnu"), std::string(kFixtureMenu));
}

// The link dialog is built for both modes; only the label of the disable button depends on the
// mode.
void MenuEditorTest::linkDialogInFollowUpMode() {
    for (const bool followUp : {false, true}) {
        config::MenuLinkDialog dialog(nullptr, followUp);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Neue Verknüpfung zuweisen"));
        QCOMPARE(dialog.findChild<QPushButton*>("disable")->text(),
                 followUp ? QStringLiteral("Rücksprung") : QStringLiteral("Taste deaktivieren"));
        // Room monitoring is offered but disabled in both modes.
        QVERIFY(!dialog.findChild<QPushButton*>("roomMonitoring")->isEnabled());
        dialog.findChild<QPushButton*>("connect")->click();
        // Clicking a button sets the dialog's choice to the matching LinkChoice.
        QCOMPARE(dialog.choice(), std::optional(LinkChoice::Connect));
    }
}

// Each row gives the lock the dialog opens with, the radio button clicked, the digits typed and
// the lock expected back.
void MenuEditorTest::accessDialogGivesTheLock_data() {
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("written");
    QTest::newRow("free") << "1234"
                          << "free"
                          << ""
                          << "";
    QTest::newRow("voice_mail") << ""
                                << "voiceMail"
                                << ""
                                << "VoiceMail";
    QTest::newRow("number") << "VoiceMail"
                            << "number"
                            << "987654321"
                            << "987654321";
    // Ten digits are typed and nine are kept.
    QTest::newRow("number_too_long_is_cut") << ""
                                            << "number"
                                            << "1234567890"
                                            << "123456789";
    // Letters are dropped and the digits before them kept.
    QTest::newRow("letters_are_not_taken") << ""
                                           << "number"
                                           << "12ab"
                                           << "12";
    // Choosing a number but typing none gives an empty lock, the same as "free".
    QTest::newRow("empty_number_is_free") << "55"
                                          << "number"
                                          << ""
                                          << "";
}

void MenuEditorTest::accessDialogGivesTheLock() {
    QFETCH(QString, lock);
    QFETCH(QString, button);
    QFETCH(QString, digits);
    QFETCH(QString, written);
    // The dialog starts with the row's lock, which the clicked button and the typed digits must
    // replace.
    config::MenuAccessDialog dialog(nullptr, lock.toStdString());
    dialog.findChild<QRadioButton*>(button)->click();
    auto* field = dialog.findChild<QLineEdit*>("digits");
    // The field is cleared first so that digits of the starting lock cannot mix with the typed
    // ones.
    field->clear();
    // The digits are typed as key events, so the field's own input rules act on each character, as
    // the rows for too many digits and for letters need.
    QTest::keyClicks(field, digits);
    QCOMPARE(QString::fromStdString(dialog.lock()), written);
}

// The overview lists menu files whatever the case of their extension and shows each name
// capitalised: "info.mnu" as "Info", "Tarife.MNU" as "Tarife".
void MenuEditorTest::overviewListsCreatesAndDeletes() {
    fixture_->write("info.mnu", kFixtureMenu);
    fixture_->write("Tarife.MNU", kFixtureMenu);
    config::MenuOverviewDialog overview(fixture_->paths());
    QCOMPARE(overview.windowTitle(), QStringLiteral("Infomenü - Übersicht"));
    QCOMPARE(overview.menuList()->count(), 2);
    QCOMPARE(overview.menuList()->item(0)->text(), QStringLiteral("Info"));
    QCOMPARE(overview.menuList()->item(1)->text(), QStringLiteral("Tarife"));
    std::string opened;
    overview.setEditor([&](QWidget*, const std::string& name) { opened = name; });
    // The name is given only when the prompt states the limit of eight characters, so a different
    // prompt would leave the editor unopened.
    overview.setNameQuestion([](QWidget*, const config::InputRequest& request) {
        return request.prompt.contains("(max. 8 Zeichen)") ? std::optional<QString>("Neu")
                                                           : std::nullopt;
    });
    // Creating "Neu" opens the editor with the name in lower case and accepts the overview.
    overview.createMenu();
    QCOMPARE(opened, std::string("neu"));
    QCOMPARE(overview.result(), int(QDialog::Accepted));

    config::MenuOverviewDialog again(fixture_->paths());
    again.setEditor([&](QWidget*, const std::string& name) { opened = name; });
    again.menuList()->setCurrentRow(1);
    // Row 1 is Tarife; deleting it removes Tarife.MNU from disk and from the list.
    again.deleteMenu();
    QVERIFY(!platform::resolveExistingPath(file("tarife.mnu")));
    QCOMPARE(again.menuList()->count(), 1);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // The list must be shown and exposed before mouse events reach the item at its centre.
    const QPoint item = again.menuList()->visualItemRect(again.menuList()->item(0)).center();
    QTest::mouseClick(again.menuList()->viewport(), Qt::LeftButton, {}, item);
    // A double click opens the editor on the clicked menu, again by its lower-case name.
    QTest::mouseDClick(again.menuList()->viewport(), Qt::LeftButton, {}, item);
    QCOMPARE(opened, std::string("info"));
}

// Each name must be refused: nine characters, a name already listed in another case, and a path
// that leaves the directory.
void MenuEditorTest::overviewRefusesNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("longer_than_8") << "Neunzehn9";
    QTest::newRow("already_listed") << "INFO";
    QTest::newRow("directory") << "../neu";
}

// A refused name opens no editor, reports "Falsche Eingabe, bitte wiederholen" and leaves the
// existing menu file untouched.
void MenuEditorTest::overviewRefusesNames() {
    QFETCH(QString, name);
    fixture_->write("info.mnu", kFixtureMenu);
    config::MenuOverviewDialog overview(fixture_->paths());
    bool opened = false;
    overview.setEditor([&](QWidget*, const std::string&) { opened = true; });
    overview.setNameQuestion(
        [name](QWidget*, const config::InputRequest&) { return std::optional<QString>(name); });
    overview.createMenu();
    QVERIFY(!opened);
    QCOMPARE(
        fixture_->messages().back(),
        std::make_pair(std::string("Falsche Eingabe, bitte wiederholen"), std::string("Fehler")));
    QCOMPARE(fixture_->read("info.mnu"), std::string(kFixtureMenu));
}

// The character after "1:" selects the kind of link and so the caption; an entry without such a
// character is an announcement.
void MenuEditorTest::captions_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("announcement") << "1:preise,"
                                  << "PCM: preise";
    QTest::newRow("fax") << "1:*katalog,"
                         << "Fax: katalog";
    QTest::newRow("mail") << "1:>00042,"
                          << "Mail: Anna Lindemann";
    QTest::newRow("connect") << "1:&0891234,"
                             << "Vermitteln: 0891234";
    // The board name comes from telvanta.ini's [Bretter] section, key 7_name.
    QTest::newRow("board") << "1:#7,"
                           << "Brett: Neuigkeiten";
    QTest::newRow("pickup") << "1:@kasse,"
                            << "GÜ: kasse";
    QTest::newRow("external") << "1:~prog,"
                              << "Extern: prog";
    // A room entry shows the microphone's name from [WaveIn]; a room without a name there shows
    // "?".
    QTest::newRow("room") << "1:<mikro,"
                          << "Mikrofon Flur";
    QTest::newRow("room_unnamed") << "1:<line,"
                                  << "?";
    // A prize draw caption shows the name with "\*.pcm" appended.
    QTest::newRow("prize_draw") << "1:/lose,"
                                << "Verlosung: lose\\*.pcm";
}

void MenuEditorTest::captions() {
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    // Provides the board 7 and the microphone mikro that the board and room rows look up.
    fixture_->write(
        "telvanta.ini",
        "[Bretter]\r\n7=omdt\r\n7_name=Neuigkeiten\r\n[WaveIn]\r\nmikro=Mikrofon Flur\r\n");
    // Each row's entry is made key 1 of the only node, which is the start node.
    fixture_->write("info.mnu", "[Verzweigung]\r\nhaupt=" + entry.toStdString() +
                                    "\r\n[Start]\r\nstart=haupt\r\n");
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    QCOMPARE(dialog->caption(1), caption);
}

// Each row gives an entry for key 1, a file to write first, whether a viewer exists, the expected
// playback result, the document expected to be shown and the expected message.
void MenuEditorTest::captionButtonsPreview_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("written");  // a file written before; empty: none
    QTest::addColumn<bool>("viewer");      // does the desktop have a viewer for TIF files?
    QTest::addColumn<int>("played");       // platform::PlayResult
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    const int started = int(platform::PlayResult::Started);
    const int missing = int(platform::PlayResult::FileMissing);
    QTest::newRow("announcement") << "1:preise,"
                                  << "" << true << started << ""
                                  << "";
    // "Preise" still plays, since preise.pcm is found regardless of case.
    QTest::newRow("announcement in other case") << "1:Preise,"
                                                << "" << true << started << ""
                                                << "";
    QTest::newRow("missing announcement") << "1:fehlt,"
                                          << "" << true << missing << ""
                                          << "";
    // "~ende" starts playback, and init wrote ende.pcm.
    QTest::newRow("external program") << "1:~ende,"
                                      << "" << true << started << ""
                                      << "";
    // A mail link plays the user's recorded name from MAIL/ID00042.pcm; without that file the file
    // counts as missing.
    QTest::newRow("user's name") << "1:>00042,"
                                 << "MAIL/ID00042.pcm" << true << started << ""
                                 << "";
    QTest::newRow("user without name") << "1:>00042,"
                                       << "" << true << missing << ""
                                       << "";
    // A number to connect has no announcement, so the result is FileMissing.
    QTest::newRow("connect plays nothing") << "1:&0891234,"
                                           << "" << true << missing << ""
                                           << "";
    // For a fax link nothing is played; the document found, here written as KATALOG.TIF, is handed
    // to the viewer.
    QTest::newRow("fax document") << "1:*katalog,"
                                  << "KATALOG.TIF" << true << missing << "KATALOG.TIF"
                                  << "";
    // Without a written file the path shown is built in lower case from the entry, and a missing
    // viewer gives one message.
    QTest::newRow("fax without viewer") << "1:*katalog,"
                                        << "" << false << missing << "katalog.tif"
                                        << "Keine Applikation zur Anzeige von TIF-Dateien gefunden";
}

// A caption button plays its key's announcement, or shows its fax document.
void MenuEditorTest::captionButtonsPreview() {
    QFETCH(QString, entry);
    QFETCH(QString, written);
    QFETCH(bool, viewer);
    QFETCH(int, played);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    // MAIL must exist in every row so the user's name can be written into it.
    QVERIFY(QDir().mkpath(QString::fromStdString(file("MAIL"))));
    if (!written.isEmpty()) {
        fixture_->write(written.toStdString(), std::string(800, '\x80'));
    }
    fixture_->write("info.mnu", "[Verzweigung]\r\nhaupt=" + entry.toStdString() +
                                    "\r\n[Start]\r\nstart=haupt\r\n");
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    QString documentShown;
    // Records the path handed to the viewer and answers with the row's viewer flag.
    dialog->questions().showDocument = [&](QWidget*, const QString& path) {
        documentShown = path;
        return viewer;
    };
    // The caption button of key 1 triggers the preview.
    QTest::mouseClick(dialog->findChild<QPushButton*>("caption1"), Qt::LeftButton);
    QCOMPARE(int(dialog->lastPlayResult()), played);
    // An empty "shown" means the viewer is never asked, so the recorded path must stay empty.
    QCOMPARE(documentShown,
             shown.isEmpty() ? QString() : QString::fromStdString(file(shown.toStdString())));
    if (message.isEmpty()) {
        QVERIFY(fixture_->messages().empty());
    } else {
        QCOMPARE(fixture_->messages().size(), std::size_t{1});
        QCOMPARE(fixture_->messages().front().first, message.toStdString());
    }
}

// Both the help button and F1 look up the topic "info"; the fixture has no help file, so each
// reports the same message.
void MenuEditorTest::helpFromTheButtonAndF1() {
    fixture_->write("info.mnu", kFixtureMenu);
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    QCOMPARE(dialog->helpTopic(), std::string("info"));
    dialog->show();
    // F1 is a shortcut of the active window.
    dialog->activateWindow();
    // Waiting until the window is active ensures that the F1 key click reaches the dialog's
    // shortcut.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QTest::mouseClick(dialog->findChild<QPushButton*>("help"), Qt::LeftButton);
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    // Exactly two messages, one from the button and one from F1.
    QCOMPARE(fixture_->messages().size(), std::size_t{2});
    for (const auto& [text, title] : fixture_->messages()) {
        QCOMPARE(text, std::string("Hilfedatei wurde nicht gefunden."));
    }
}

// Saves screenshots of the editor, the overview, the link dialog and the access dialog; a
// non-empty result is taken as success.
void MenuEditorTest::screenshots() {
    fixture_->write("info.mnu", kFixtureMenu);
    std::unique_ptr<MenuEditorDialog> dialog = editor("info");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The editor is captured only after its window has been exposed, so the screenshot shows the
    // drawn dialog.
    QVERIFY(!testing_support::saveWindowScreenshot(*dialog, "infomenue_konfiguration").isEmpty());
    config::MenuOverviewDialog overview(fixture_->paths());
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    QVERIFY(!testing_support::saveWindowScreenshot(overview, "infomenue_uebersicht").isEmpty());
    config::MenuLinkDialog link(nullptr, false);
    link.show();
    QVERIFY(QTest::qWaitForWindowExposed(&link));
    QVERIFY(!testing_support::saveWindowScreenshot(link, "neue_verknuepfung").isEmpty());
    config::MenuAccessDialog access(nullptr, "1234");
    access.show();
    QVERIFY(QTest::qWaitForWindowExposed(&access));
    QVERIFY(!testing_support::saveWindowScreenshot(access, "zugangskontrolle").isEmpty());
}

// QTEST_MAIN supplies main, creating the application and running every test slot; the .moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MenuEditorTest)
#include "menu_editor_test.moc"
