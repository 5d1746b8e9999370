// The transfer dialog on the offscreen platform: what the number field accepts, when "OK"
// closes, and where the dialog appears.
#include "server/program/transfer_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using server::TransferDialog;

// Each test builds its own dialog, with either an empty or a stored number, and drives it only
// through QTest key and mouse events on children found by object name.
class TransferDialogTest : public QObject {
    Q_OBJECT

private:
    // Looks the field up by its object name "number" and returns null if no such child exists,
    // which the first test checks before typing into it.
    static QLineEdit* numberEdit(TransferDialog& dialog) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("number"));
    }
    // Looks a button up by object name; the tests use "ok" and "cancel".
    static QPushButton* button(TransferDialog& dialog, const char* name) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }

private slots:
    // Each row pairs the keys typed with the text that must remain: non-digits are dropped one by
    // one, so "+49 30*#-1" keeps 4, 9, 3, 0, 1 as "49301", and 35 sevens keep only the first 29.
    void typedTextKeepsDigitsOnly_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << "0301234567"
                                << "0301234567";
        QTest::newRow("letters_refused") << "12ab3"
                                         << "123";
        QTest::newRow("signs_refused") << "+49 30*#-1"
                                       << "49301";
        QTest::newRow("at_most_29")
            << QString(35, QLatin1Char('7')) << QString(29, QLatin1Char('7'));
    }

    // keyClicks sends one key event per character, so the field's input rule judges every
    // character on its own.
    void typedTextKeepsDigitsOnly() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TransferDialog dialog(nullptr, QString());
        QLineEdit* edit = numberEdit(dialog);
        QVERIFY(edit != nullptr);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }

    void showsItsTexts() {
        TransferDialog dialog(nullptr, QString());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Gespräch vermitteln"));
        QVERIFY(button(dialog, "ok") != nullptr);
        QCOMPARE(button(dialog, "ok")->text(), QStringLiteral("OK"));
        QCOMPARE(button(dialog, "cancel")->text(), QStringLiteral("Abbruch"));
    }

    // The constructor's second argument fills the field, and number() returns it before any edit.
    void prefilledWithTheLastNumber() {
        TransferDialog dialog(nullptr, QStringLiteral("4711"));
        QCOMPARE(numberEdit(dialog)->text(), QStringLiteral("4711"));
        QCOMPARE(dialog.number(), QStringLiteral("4711"));
    }

    // An empty field makes OK do nothing: the dialog stays visible and its result keeps QDialog's
    // initial Rejected. After "21" is typed, the same click closes it as Accepted.
    void okWithAnEmptyNumberStaysOpen() {
        TransferDialog dialog(nullptr, QString());
        dialog.show();
        QTest::mouseClick(button(dialog, "ok"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        QTest::keyClicks(numberEdit(dialog), "21");
        QTest::mouseClick(button(dialog, "ok"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.number(), QStringLiteral("21"));
    }

    // "12-34" comes in through the constructor and so is not filtered by typing; OK still refuses
    // it, so the check on OK needs all digits, not only a non-empty field.
    void storedNumberThatIsNotAllDigitsIsNotTaken() {
        TransferDialog dialog(nullptr, QStringLiteral("12-34"));
        dialog.show();
        QTest::mouseClick(button(dialog, "ok"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
    }

    // Cancel rejects even when the field holds a valid number.
    void cancelRejects() {
        TransferDialog dialog(nullptr, QStringLiteral("21"));
        dialog.show();
        QTest::mouseClick(button(dialog, "cancel"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The owner sits small in the top-left corner, so a dialog centred on its owner would fail
    // here; the dialog must centre on the screen's available area.
    void centredOnTheScreen() {
        QWidget owner;
        owner.setGeometry(0, 0, 100, 80);
        owner.show();
        TransferDialog dialog(&owner, QString());
        dialog.show();
        // Waiting for exposure lets the frame geometry show where the window was actually placed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint screenCentre = dialog.screen()->availableGeometry().center();
        const QPoint dialogCentre = dialog.frameGeometry().center();
        // A Manhattan tolerance of 2 allows for rounding when a size is odd; on failure both
        // centres are printed.
        QVERIFY2((dialogCentre - screenCentre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("dialog centre %1,%2, screen centre %3,%4")
                                .arg(dialogCentre.x())
                                .arg(dialogCentre.y())
                                .arg(screenCentre.x())
                                .arg(screenCentre.y())));
    }
};

QTEST_MAIN(TransferDialogTest)
#include "transfer_dialog_test.moc"
