// The one-line input dialog on the offscreen platform: what the field accepts and what
// "OK" gives back.
#include "common/desktop/t_rename.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/window_screenshot.h"

class TRenameTest : public QObject {
    Q_OBJECT

private slots:
    void fieldKeepsOnlyWhatTheSettingHolds_data();
    void fieldKeepsOnlyWhatTheSettingHolds();
    void helpButtonRunsTheTopic();
    void answererStandsInForTheUser();
};

void TRenameTest::fieldKeepsOnlyWhatTheSettingHolds_data() {
    QTest::addColumn<QString>("allowed");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits_and_semicolons") << "0-9;" << 59 << "12;x3"
                                           << "4a;5"
                                           << "12;34;5";
    QTest::newRow("any_text") << "" << 99 << "47"
                              << "11;A"
                              << "4711;A";
    QTest::newRow("cut_at_the_limit") << "0-9;" << 5 << "1234567"
                                      << "8"
                                      << "12345";
}

void TRenameTest::fieldKeepsOnlyWhatTheSettingHolds() {
    QFETCH(QString, allowed);
    QFETCH(int, maximum);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    desktop::TRename dialog(
        nullptr,
        {QStringLiteral("Usernummern"), QStringLiteral("Nummern:"), stored, maximum, allowed, {}});
    dialog.edit()->end(false);
    QTest::keyClicks(dialog.edit(), typed);
    QCOMPARE(dialog.text(), expected);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Usernummern"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("control362"))->text(),
             QStringLiteral("Nummern:"));
}

void TRenameTest::helpButtonRunsTheTopic() {
    int helped = 0;
    desktop::TRename dialog(nullptr, {QStringLiteral("Gesprächsübernahme"),
                                      QStringLiteral("Geben Sie bitte die Rufnummern (MSN) ein, "
                                                     "deren Rufe Sie auf dieser Workstation "
                                                     "sehen wollen.\n(Mehrere Nummern getrennt "
                                                     "durch ';'):"),
                                      QStringLiteral("4711"), 99, QString(), [&] { ++helped; }});
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Hilfe")) {
            button->click();
        }
    }
    QCOMPARE(helped, 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!testing_support::saveWindowScreenshot(dialog, "t_rename").isEmpty());
}

void TRenameTest::answererStandsInForTheUser() {
    desktop::setTextAnswerer([](const desktop::TextPrompt& prompt) -> std::optional<QString> {
        return prompt.value + QStringLiteral(";2");
    });
    QCOMPARE(desktop::askText(nullptr, {QString(), QString(), QStringLiteral("1"), 9, {}, {}}),
             std::optional<QString>(QStringLiteral("1;2")));
    desktop::setTextAnswerer({});
    // without a display nothing is asked
    QCOMPARE(desktop::askText(nullptr, {QString(), QString(), QStringLiteral("1"), 9, {}, {}}),
             std::nullopt);
}

QTEST_MAIN(TRenameTest)
#include "t_rename_test.moc"
