// tv_conf's LCR dialogs on the offscreen platform: the time table, the table list, the table
// editor, the provider assignment and the two-field input, against a private installation
// with LCR.INI and the names library's provider list; LCR.INI as the dialogs leave it.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "config/config_lcr.h"
#include "config/edit_lcr_tabelle.h"
#include "config/input2.h"
#include "config/select_lcr_tabelle.h"
#include "config/select_provider.h"
#include "dialog_fixture.h"
#include "tests/support/window_screenshot.h"

using config::ConfigLCR;
using config::EditLCRTabelle;
using config::ProviderAssignment;
using config::SelectLCRTabelle;
using testing_support::DialogFixture;

namespace {

const std::string kProviders = "[Provider]\r\n01019=Arcor\r\n01013=Tele2\r\n01070=Vodafone\r\n";

const std::string kTables = "[LCR-Tabellen]\r\nTag=1\r\nNacht=1\r\n";
const std::string kTag = "[LCRTAB Tag]\r\n0=01013\r\n089=01019\r\n";
const std::string kNacht = "[LCRTAB Nacht]\r\n0=01070\r\n";
const std::string kWorkdays = "[Werktage]\r\n00:00-08:00 Uhr=Nacht\r\n08:00-24:00 Uhr=Tag\r\n";
const std::string kWeekend = "[Wochenende]\r\n00:00-24:00 Uhr=Nacht\r\n";
const std::string kLocalCalls =
    "[Ortsgespraeche]\r\nProvider=01019\r\n030=Berlin\r\nPrivat=Potsdam\r\n";

// Files compared as QString, so that a failure shows them.
QString text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

QStringList rows(const QTreeWidget& list) {
    QStringList shown;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        shown << list.topLevelItem(row)->text(0) + "\t" + list.topLevelItem(row)->text(1);
    }
    return shown;
}

template <typename Widget>
Widget* child(QWidget& dialog, const char* name) {
    auto* found = dialog.findChild<Widget*>(QString::fromUtf8(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}

void click(QWidget& dialog, const char* name) {
    QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
}

}  // namespace

class LcrTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void timeTableRoundTrip();
    void timeTableOpensWithTheStoredSettings();
    void boundariesAsInTheDayEditor_data();
    void boundariesAsInTheDayEditor();
    void missingDayTypeListsNothingAndTakesNoBoundary();
    void otherTableWithoutSelectionBeepsAndWritesNothing();
    void emptyDayTypeTakesTheWholeDayFromAChosenTable();
    void cancelKeepsThePeriodsButNotTheProvider();
    void twoFieldInputClosesOnlyWhenBothAreFilled_data();
    void twoFieldInputClosesOnlyWhenBothAreFilled();
    void twoFieldInputTakesOnlyDigitsWhereAsked();
    void providerAssignmentClosesOnlyWithAnAreaCode();
    void tableEditorWritesAtOnce_data();
    void tableEditorWritesAtOnce();
    void tableEditorCancelledEditKeepsTheEntry();
    void newTableCopiesOnYes_data();
    void newTableCopiesOnYes();
    void newTableCancelledDeletesItsSection();
    void newTableUnderAListedNameIsRefused();
    void deleteTableRemovesSectionAndEntry();
    void assignNeedsASelection();
    void helpFromTheButtonAndF1_data();
    void helpFromTheButtonAndF1();
    void screenshots();

private:
    std::unique_ptr<ConfigLCR> timeTable();
    QString lcrFile() const { return text(fixture_->read("LCR.INI")); }
    void writeLcr(const std::string& content) const { fixture_->write("LCR.INI", content); }

    std::unique_ptr<DialogFixture> fixture_;
    int boundaryQuestions_ = 0;
};

void LcrTest::init() {
    fixture_ = std::make_unique<DialogFixture>();
    fixture_->write("provider.ini", kProviders);
    fixture_->write("telvanta.ini", "[Common]\r\nLCR=0\r\n");
    writeLcr(kTables + kTag + kNacht + kWorkdays + kWeekend + kLocalCalls);
    boundaryQuestions_ = 0;
}

void LcrTest::cleanup() {
    fixture_.reset();
}

std::unique_ptr<ConfigLCR> LcrTest::timeTable() {
    auto dialog = std::make_unique<ConfigLCR>(fixture_->paths());
    // No real dialog may open unanswered.
    dialog->periods()->setBoundaryQuestion([this](QWidget*, const config::InputRequest&) {
        ++boundaryQuestions_;
        return std::nullopt;
    });
    dialog->questions().table = [](QWidget*, std::string_view) { return std::nullopt; };
    dialog->questions().localArea = [](QWidget*, const config::Input2Request&) {
        return std::nullopt;
    };
    return dialog;
}

// The owner splits the workdays at 18:00, gives the evening the night table, adds Potsdam's
// area code as local, removes Berlin's, chooses the standard provider for local calls and
// switches LCR on.
void LcrTest::timeTableRoundTrip() {
    const auto dialog = timeTable();
    config::InputRequest boundaryRequest;
    dialog->periods()->setBoundaryQuestion([&](QWidget*, const config::InputRequest& request) {
        boundaryRequest = request;
        return std::optional<QString>("18:00");
    });
    click(*dialog, "newBoundary");
    QCOMPARE(
        boundaryRequest.prompt,
        QStringLiteral("Bitte geben Sie jetzt eine neue Zeitgrenze ein!  (Format 08:00 für 8Uhr)"));
    QCOMPARE(boundaryRequest.helpTopic, std::string("lcr"));
    dialog->periods()->setCurrentItem(dialog->periods()->topLevelItem(2));
    std::string preselected;
    dialog->questions().table = [&](QWidget*, std::string_view preselect) {
        preselected = preselect;
        return std::optional<std::string>("Nacht");
    };
    click(*dialog, "otherTable");
    QCOMPARE(preselected, std::string("Tag"));
    config::Input2Request localRequest;
    dialog->questions().localArea = [&](QWidget*, const config::Input2Request& request) {
        localRequest = request;
        return std::optional(std::pair<QString, QString>("Potsdam", "0331"));
    };
    click(*dialog, "addLocal");
    QCOMPARE(localRequest.firstLabel, QStringLiteral("&Ortsname: "));
    QCOMPARE(localRequest.secondLabel, QStringLiteral("&Vorwahl: "));
    QVERIFY(localRequest.secondCharacters == config::InputCharacters::Digits);
    dialog->localAreaCodes()->setCurrentItem(dialog->localAreaCodes()->topLevelItem(0));
    click(*dialog, "deleteLocal");
    QCOMPARE(rows(*dialog->localAreaCodes()), QStringList{"0331\tPotsdam"});
    dialog->localCallProvider()->setCurrentText("<Standard>");
    dialog->lcrActive()->setChecked(true);
    click(*dialog, "ok");

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(lcrFile(), text(kTables + kTag + kNacht +
                             "[Werktage]\r\n00:00-08:00 Uhr=Nacht\r\n08:00-18:00 Uhr=Tag\r\n"
                             "18:00-24:00 Uhr=Nacht\r\n" +
                             kWeekend +
                             "[Ortsgespraeche]\r\nProvider=\r\nPrivat=Potsdam\r\n"
                             "0331=Potsdam\r\n"));
    QCOMPARE(text(fixture_->read("telvanta.ini")), text("[Common]\r\nLCR=1\r\n"));
}

void LcrTest::timeTableOpensWithTheStoredSettings() {
    fixture_->write("telvanta.ini", "[Common]\r\nLCR=1\r\n");
    const auto dialog = timeTable();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("LCR-Zeittafel"));
    QVERIFY(dialog->dayType() == ConfigLCR::DayType::Workdays);
    QCOMPARE(rows(*dialog->periods()),
             (QStringList{"00:00-08:00 Uhr\tNacht", "08:00-24:00 Uhr\tTag"}));
    QCOMPARE(dialog->periods()->headerItem()->text(1), QStringLiteral("LCR-Tabelle"));
    QVERIFY(dialog->lcrActive()->isChecked());
    QCOMPARE(dialog->localCallProvider()->currentText(), QStringLiteral("Arcor"));
    QCOMPARE(dialog->localCallProvider()->itemText(0), QStringLiteral("<Standard>"));
    // "Privat" begins with 'P': stored, not listed.
    QCOMPARE(rows(*dialog->localAreaCodes()), QStringList{"030\tBerlin"});
    click(*dialog, "weekend");
    QVERIFY(dialog->dayType() == ConfigLCR::DayType::Weekend);
    QCOMPARE(rows(*dialog->periods()), QStringList{"00:00-24:00 Uhr\tNacht"});
}

void LcrTest::boundariesAsInTheDayEditor_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("deleteRow");  // -1: none
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");
    const QString whole = "00:00-24:00 Uhr=Nacht\r\n";
    QTest::newRow("split") << whole << "12:00" << -1 << ""
                           << "00:00-12:00 Uhr=Nacht\r\n12:00-24:00 Uhr=Nacht\r\n";
    QTest::newRow("exists") << whole << "24:00" << -1 << "Zeitgrenze existiert schon!" << whole;
    QTest::newRow("format") << whole << "8:00" << -1 << "Formatfehler bei der Zeitangabe" << whole;
    QTest::newRow("split without a table")
        << "00:00-24:00 Uhr=\r\n"
        << "06:00" << -1 << ""
        << "00:00-06:00 Uhr=Standard\r\n06:00-24:00 Uhr=Standard\r\n";
    QTest::newRow("merge into the first") << "00:00-06:00 Uhr=Nacht\r\n06:00-24:00 Uhr=Tag\r\n"
                                          << "" << 0 << ""
                                          << "00:00-24:00 Uhr=Tag\r\n";
    QTest::newRow("merge into the first without a table")
        << "00:00-06:00 Uhr=Nacht\r\n06:00-24:00 Uhr=\r\n"
        << "" << 0 << ""
        << "00:00-24:00 Uhr=standard\r\n";
    QTest::newRow("merge into the one before") << "00:00-06:00 Uhr=Nacht\r\n06:00-24:00 Uhr=Tag\r\n"
                                               << "" << 1 << ""
                                               << "00:00-24:00 Uhr=Nacht\r\n";
}

// The time table shares the day editor's split and merge: its prompt, checks and messages,
// with "Standard" for a split period without a table and "standard" for a merge into the
// first period.
void LcrTest::boundariesAsInTheDayEditor() {
    QFETCH(QString, before);
    QFETCH(QString, entered);
    QFETCH(int, deleteRow);
    QFETCH(QString, message);
    QFETCH(QString, after);
    writeLcr(kWeekend + "[Werktage]\r\n" + before.toStdString());
    const auto dialog = timeTable();
    if (!entered.isEmpty()) {
        dialog->periods()->setBoundaryQuestion(
            [entered](QWidget*, const config::InputRequest&) { return std::optional(entered); });
        click(*dialog, "newBoundary");
    }
    if (deleteRow >= 0) {
        dialog->periods()->setCurrentItem(dialog->periods()->topLevelItem(deleteRow));
        click(*dialog, "deletePeriod");
    }
    QCOMPARE(lcrFile(), text(kWeekend + "[Werktage]\r\n" + after.toStdString()));
    QCOMPARE(fixture_->messages(), testing_support::expectedErrorBox(message));
}

void LcrTest::missingDayTypeListsNothingAndTakesNoBoundary() {
    const std::string withoutWorkdays = kTables + kWeekend + kLocalCalls;
    writeLcr(withoutWorkdays);
    const auto dialog = timeTable();
    QCOMPARE(dialog->periods()->topLevelItemCount(), 0);
    click(*dialog, "newBoundary");
    dialog->periods()->addBoundary("12:00");
    QCOMPARE(boundaryQuestions_, 0);
    QVERIFY(fixture_->messages().empty());
    QCOMPARE(lcrFile(), text(withoutWorkdays));
}

void LcrTest::otherTableWithoutSelectionBeepsAndWritesNothing() {
    const auto dialog = timeTable();
    bool asked = false;
    dialog->questions().table = [&](QWidget*, std::string_view) {
        asked = true;
        return std::optional<std::string>("Nacht");
    };
    dialog->periods()->setCurrentItem(nullptr);
    click(*dialog, "otherTable");
    QVERIFY(!asked);
    QCOMPARE(fixture_->errorTones(), 1);
    QCOMPARE(lcrFile(), text(kTables + kTag + kNacht + kWorkdays + kWeekend + kLocalCalls));
}

// A day type without periods gets its first, the whole day, from the table the owner
// chooses with "Andere LCR-Tabelle"; "Neue Zeitgrenze" then splits it as usual.
void LcrTest::emptyDayTypeTakesTheWholeDayFromAChosenTable() {
    const std::string withoutWorkdays = kTables + kWeekend + kLocalCalls;
    writeLcr(withoutWorkdays);
    const auto dialog = timeTable();
    std::optional<std::string> answer;
    std::vector<std::string> preselected;
    dialog->questions().table = [&](QWidget*, std::string_view preselect) {
        preselected.emplace_back(preselect);
        return answer;
    };
    click(*dialog, "otherTable");
    QCOMPARE(lcrFile(), text(withoutWorkdays));
    QCOMPARE(dialog->periods()->topLevelItemCount(), 0);

    answer = "Tag";
    click(*dialog, "otherTable");
    QCOMPARE(preselected, (std::vector<std::string>{"", ""}));
    QCOMPARE(rows(*dialog->periods()), QStringList{"00:00-24:00 Uhr\tTag"});
    QCOMPARE(dialog->periods()->currentItem(), dialog->periods()->topLevelItem(0));
    dialog->periods()->setBoundaryQuestion(
        [](QWidget*, const config::InputRequest&) { return std::optional<QString>("08:00"); });
    click(*dialog, "newBoundary");
    QCOMPARE(lcrFile(), text(withoutWorkdays +
                             "\r\n[Werktage]\r\n00:00-08:00 Uhr=Tag\r\n08:00-24:00 Uhr=Tag\r\n"));
    QCOMPARE(fixture_->errorTones(), 0);
    QVERIFY(fixture_->messages().empty());
}

void LcrTest::cancelKeepsThePeriodsButNotTheProvider() {
    const auto dialog = timeTable();
    dialog->periods()->addBoundary("20:00");
    dialog->localCallProvider()->setCurrentText("Tele2");
    dialog->lcrActive()->setChecked(true);
    click(*dialog, "cancel");
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(fixture_->key("LCR.INI", "Werktage", "20:00-24:00 Uhr"), std::string("Tag"));
    QCOMPARE(fixture_->key("LCR.INI", "Ortsgespraeche", "Provider"), std::string("01019"));
    QCOMPARE(text(fixture_->read("telvanta.ini")), text("[Common]\r\nLCR=0\r\n"));
}

void LcrTest::twoFieldInputClosesOnlyWhenBothAreFilled_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<bool>("closes");
    QTest::newRow("both") << "Potsdam"
                          << "0331" << true;
    QTest::newRow("no place") << ""
                              << "0331" << false;
    QTest::newRow("no area code") << "Potsdam"
                                  << "" << false;
    QTest::newRow("neither") << ""
                             << "" << false;
}

void LcrTest::twoFieldInputClosesOnlyWhenBothAreFilled() {
    QFETCH(QString, place);
    QFETCH(QString, areaCode);
    QFETCH(bool, closes);
    config::Input2 dialog(nullptr, {"Ortsgespräche", "&Ortsname: ", config::InputCharacters::Any,
                                    "&Vorwahl: ", config::InputCharacters::Digits});
    dialog.firstField()->setText(place);
    dialog.secondField()->setText(areaCode);
    dialog.show();
    click(dialog, "ok");
    QCOMPARE(!dialog.isVisible(), closes);
    QCOMPARE(dialog.result() == QDialog::Accepted, closes);
}

void LcrTest::twoFieldInputTakesOnlyDigitsWhereAsked() {
    config::Input2 dialog(nullptr, {"Ortsgespräche", "&Ortsname: ", config::InputCharacters::Any,
                                    "&Vorwahl: ", config::InputCharacters::Digits});
    QTest::keyClicks(dialog.firstField(), "Bad 2a");
    QTest::keyClicks(dialog.secondField(), "03a3-1 1");
    QCOMPARE(dialog.firstField()->text(), QStringLiteral("Bad 2a"));
    QCOMPARE(dialog.secondField()->text(), QStringLiteral("03311"));
    QCOMPARE(dialog.firstField()->maxLength(), 99);
    QCOMPARE(dialog.secondField()->maxLength(), 99);
}

void LcrTest::providerAssignmentClosesOnlyWithAnAreaCode() {
    config::SelectProvider dialog(nullptr, {"<Standard>", "Arcor", "Tele2"}, {"", "Tele2"});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Zuweisung eines Providers zu einer Vorwahl"));
    QCOMPARE(dialog.providerList()->currentText(), QStringLiteral("Tele2"));
    dialog.show();
    click(dialog, "ok");
    QVERIFY(dialog.isVisible());
    QTest::keyClicks(dialog.areaCodeField(), "0x89");
    click(dialog, "ok");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.assignment().areaCode, std::string("089"));
    QCOMPARE(dialog.assignment().providerName, std::string("Tele2"));
}

void LcrTest::tableEditorWritesAtOnce_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("table");
    QTest::newRow("add") << "add"
                         << "0711"
                         << "Vodafone"
                         << "[LCRTAB Tag]\r\n0=01013\r\n089=01019\r\n0711=01070\r\n";
    QTest::newRow("add standard") << "add"
                                  << "0711"
                                  << "<Standard>"
                                  << "[LCRTAB Tag]\r\n0=01013\r\n089=01019\r\n0711=\r\n";
    QTest::newRow("edit provider") << "edit"
                                   << "089"
                                   << "Tele2"
                                   << "[LCRTAB Tag]\r\n0=01013\r\n089=01013\r\n";
    QTest::newRow("edit area code") << "edit"
                                    << "0891"
                                    << "Arcor"
                                    << "[LCRTAB Tag]\r\n0=01013\r\n0891=01019\r\n";
    QTest::newRow("delete") << "delete"
                            << ""
                            << ""
                            << "[LCRTAB Tag]\r\n0=01013\r\n";
}

void LcrTest::tableEditorWritesAtOnce() {
    QFETCH(QString, action);
    QFETCH(QString, areaCode);
    QFETCH(QString, provider);
    QFETCH(QString, table);
    EditLCRTabelle editor(fixture_->paths(), "Tag");
    QCOMPARE(editor.windowTitle(), QStringLiteral("LCR-Tabelle <Tag>"));
    QCOMPARE(rows(*editor.entries()), (QStringList{"0\tTele2", "089\tArcor"}));
    std::optional<ProviderAssignment> preset;
    editor.setProviderQuestion([&](QWidget*, const ProviderAssignment& shown) {
        preset = shown;
        return std::optional(ProviderAssignment{areaCode.toStdString(), provider.toStdString()});
    });
    editor.entries()->setCurrentItem(editor.entries()->topLevelItem(1));
    click(editor, action.toUtf8().constData());
    if (action == "edit") {
        QVERIFY(preset.has_value());
        QCOMPARE(preset->areaCode, std::string("089"));
        QCOMPARE(preset->providerName, std::string("Arcor"));
    }
    QCOMPARE(lcrFile(),
             text(kTables + table.toStdString() + kNacht + kWorkdays + kWeekend + kLocalCalls));
}

void LcrTest::tableEditorCancelledEditKeepsTheEntry() {
    EditLCRTabelle editor(fixture_->paths(), "Tag");
    editor.setProviderQuestion([](QWidget*, const ProviderAssignment&) { return std::nullopt; });
    editor.entries()->setCurrentItem(editor.entries()->topLevelItem(1));
    click(editor, "edit");
    QCOMPARE(lcrFile(), text(kTables + kTag + kNacht + kWorkdays + kWeekend + kLocalCalls));
    QCOMPARE(editor.entries()->topLevelItemCount(), 2);
}

void LcrTest::newTableCopiesOnYes_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("section");
    QTest::newRow("Ja") << true << "\r\n[LCRTAB Feiertag]\r\n0=01013\r\n089=01019\r\n";
    QTest::newRow("Nein") << false << "";
}

void LcrTest::newTableCopiesOnYes() {
    QFETCH(bool, answer);
    QFETCH(QString, section);
    fixture_->setAnswer(answer);
    SelectLCRTabelle dialog(fixture_->paths(), "Tag");
    QCOMPARE(dialog.tableList()->currentItem()->text(), QStringLiteral("Tag"));
    config::InputRequest asked;
    dialog.setNameQuestion([&](QWidget*, const config::InputRequest& request) {
        asked = request;
        return std::optional<QString>("Feiertag");
    });
    std::string edited;
    dialog.setEditor([&](QWidget*, const std::string& table) {
        edited = table;
        return true;
    });
    click(dialog, "new");
    QCOMPARE(asked.prompt,
             QStringLiteral("Bitte geben Sie einen Namen für die neue LCR-Tabelle ein:"));
    QCOMPARE(asked.helpTopic, std::string("lcr"));
    QCOMPARE(fixture_->questions().size(), std::size_t{1});
    QCOMPARE(fixture_->questions().front(),
             (std::pair<std::string, std::string>{
                 "Soll die Tabelle <Tag> als Ausgangsbasis verwendet werden?", "Frage:"}));
    QCOMPARE(edited, std::string("Feiertag"));
    QCOMPARE(dialog.selection(), std::optional<std::string>("Feiertag"));
    QCOMPARE(lcrFile(), text("[LCR-Tabellen]\r\nTag=1\r\nNacht=1\r\nFeiertag=1\r\n" + kTag +
                             kNacht + kWorkdays + kWeekend + kLocalCalls + section.toStdString()));
}

void LcrTest::newTableCancelledDeletesItsSection() {
    SelectLCRTabelle dialog(fixture_->paths(), "Nacht");
    dialog.setNameQuestion(
        [](QWidget*, const config::InputRequest&) { return std::optional<QString>("Neu"); });
    dialog.setEditor([](QWidget*, const std::string&) { return false; });
    click(dialog, "new");
    QCOMPARE(fixture_->questions().size(), std::size_t{1});
    // The copy went into a section of its own, which goes again; its blank line stays.
    QCOMPARE(lcrFile(),
             text(kTables + kTag + kNacht + kWorkdays + kWeekend + kLocalCalls + "\r\n"));
    QCOMPARE(dialog.tableList()->count(), 2);
}

// A new table under a listed name would lose that table's entries on "Abbruch".
void LcrTest::newTableUnderAListedNameIsRefused() {
    SelectLCRTabelle dialog(fixture_->paths(), "");
    dialog.setNameQuestion(
        [](QWidget*, const config::InputRequest&) { return std::optional<QString>("tag"); });
    bool edited = false;
    dialog.setEditor([&](QWidget*, const std::string&) { return edited = true; });
    click(dialog, "new");
    QVERIFY(!edited);
    QCOMPARE(fixture_->messages().size(), std::size_t{1});
    QCOMPARE(fixture_->messages().front().second, std::string("Fehler"));
    QCOMPARE(lcrFile(), text(kTables + kTag + kNacht + kWorkdays + kWeekend + kLocalCalls));
}

void LcrTest::deleteTableRemovesSectionAndEntry() {
    SelectLCRTabelle dialog(fixture_->paths(), "Tag");
    click(dialog, "delete");
    QCOMPARE(lcrFile(),
             text("[LCR-Tabellen]\r\nNacht=1\r\n" + kNacht + kWorkdays + kWeekend + kLocalCalls));
    QCOMPARE(dialog.tableList()->count(), 1);
    QVERIFY(fixture_->questions().empty());
}

void LcrTest::assignNeedsASelection() {
    SelectLCRTabelle dialog(fixture_->paths(), "");
    QCOMPARE(dialog.windowTitle(), QStringLiteral("LCR-Tabellen"));
    dialog.show();
    click(dialog, "assign");
    QVERIFY(dialog.isVisible());
    QCOMPARE(fixture_->errorTones(), 1);
    dialog.tableList()->setCurrentRow(1);
    click(dialog, "assign");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.selection(), std::optional<std::string>("Nacht"));
}

void LcrTest::helpFromTheButtonAndF1_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("topic");
    QTest::newRow("Zeittafel") << "ConfigLCR"
                               << "lcr";
    QTest::newRow("Tabellen") << "SelectLCRTabelle"
                              << "lcrselect";
    QTest::newRow("Tabelle") << "EditLCRTabelle"
                             << "lcredit";
}

void LcrTest::helpFromTheButtonAndF1() {
    QFETCH(QString, dialog);
    QFETCH(QString, topic);
    std::unique_ptr<config::ConfigurationDialog> shown;
    if (dialog == "ConfigLCR") {
        shown = timeTable();
    } else if (dialog == "SelectLCRTabelle") {
        shown = std::make_unique<SelectLCRTabelle>(fixture_->paths(), "");
    } else {
        shown = std::make_unique<EditLCRTabelle>(fixture_->paths(), "Tag");
    }
    QCOMPARE(QString::fromStdString(shown->helpTopic()), topic);
    shown->show();
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown.get()));
    click(*shown, "help");
    QTest::keyClick(shown.get(), Qt::Key_F1);
    QCOMPARE(fixture_->messages().size(), std::size_t{2});
    for (const auto& [message, title] : fixture_->messages()) {
        QCOMPARE(message, std::string("Hilfedatei wurde nicht gefunden."));
    }
}

void LcrTest::screenshots() {
    const auto dialog = timeTable();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(!testing_support::saveWindowScreenshot(*dialog, "lcr_zeittafel").isEmpty());
    SelectLCRTabelle tables(fixture_->paths(), "Tag");
    tables.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tables));
    QVERIFY(!testing_support::saveWindowScreenshot(tables, "lcr_tabellen").isEmpty());
    EditLCRTabelle editor(fixture_->paths(), "Tag");
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(!testing_support::saveWindowScreenshot(editor, "lcr_tabelle").isEmpty());
    config::SelectProvider provider(nullptr, {"<Standard>", "Arcor", "Tele2"}, {"089", "Arcor"});
    provider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&provider));
    QVERIFY(!testing_support::saveWindowScreenshot(provider, "provider_zuweisung").isEmpty());
    config::Input2 input(nullptr, {"Ortsgespräche", "&Ortsname: ", config::InputCharacters::Any,
                                   "&Vorwahl: ", config::InputCharacters::Digits});
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    QVERIFY(!testing_support::saveWindowScreenshot(input, "ortsgespraech").isEmpty());
}

QTEST_MAIN(LcrTest)
#include "lcr_test.moc"
