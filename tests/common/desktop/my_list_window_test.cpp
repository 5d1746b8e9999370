// The multi-column list window on the offscreen platform: the three numberings of its rows,
// drawing (bands, empty cells, shortened texts), stored column widths and its reports.
#include "common/desktop/my_list_window.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "platform/profile_file.h"
#include "tests/support/temporary_directory.h"

using desktop::Banding;
using desktop::RowSelection;
using desktop::RowTexts;
using desktop::TMyListWindow;
using desktop::WidthStore;

namespace {

constexpr int kControlId = 18;
const QColor kWindowColour(255, 255, 255);
const QColor kAlternateColour(200, 200, 255);
const QColor kTextColour(0, 0, 0);

RowTexts texts(std::initializer_list<std::optional<QString>> present) {
    RowTexts row;
    std::copy(present.begin(), present.end(), row.begin());
    return row;
}

// Does any pixel of the area differ from the colour?
bool hasInk(const QImage& image, const QRect& area, const QColor& background) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != background) {
                return true;
            }
        }
    }
    return false;
}

// The leftmost column of pixels in the area that is not background, or -1.
int leftmostInk(const QImage& image, const QRect& area, const QColor& background) {
    for (int x = area.left(); x <= area.right(); ++x) {
        if (hasInk(image, QRect(x, area.top(), 1, area.height()), background)) {
            return x;
        }
    }
    return -1;
}

}  // namespace

class MyListWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void displayPositionIsTheKey_data();
    void displayPositionIsTheKey();
    void operationsTakeTheirOwnNumbering();
    void missingCellsAreDrawnEmpty();
    void bandsOfTwoRows_data();
    void bandsOfTwoRows();
    void colourCodesColourUnselectedText();
    void shortening_data();
    void shortening();
    void shortenedTextIsDrawnLeftAligned();
    void fittingColumnShowsItsSampleWhole();
    void restoresStoredWidths_data();
    void restoresStoredWidths();
    void storesWidths();
    void storesNothingWhenAllWidthsAreZero();
    void discardedWidthsAreNeitherReadNorWritten();
    void enterActivatesTheFirstSelectedRow_data();
    void enterActivatesTheFirstSelectedRow();
    void selectedRowIsReportedOnceWhenDrawn();
    void characterKeysReportAndNeverSearch();
    void rightButtonSelectsThenAsksForContext();
    void doubleClickActivates();
    void clearRowsForgetsTheReportedRow();
    void gainingTheFocusReportsSelect();

private:
    // A list with the channel view's columns (Kanal, Status, MSN, Gegenstelle, DTMF).
    std::unique_ptr<TMyListWindow> makeList(WidthStore widths = WidthStore::Save,
                                            Banding banding = Banding::Alternate);
    std::string winIni() const { return directory_->file("win.ini"); }
    QImage drawn(TMyListWindow& list) const { return list.viewport()->grab().toImage(); }

    std::unique_ptr<testing_support::TemporaryDirectory> directory_;
};

void MyListWindowTest::initTestCase() {
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

void MyListWindowTest::init() {
    directory_ = std::make_unique<testing_support::TemporaryDirectory>();
    qputenv("TELVANTA_WININI", QByteArray::fromStdString(winIni()));
}

void MyListWindowTest::cleanup() {
    qunsetenv("TELVANTA_WININI");
    directory_.reset();
}

std::unique_ptr<TMyListWindow> MyListWindowTest::makeList(WidthStore widths, Banding banding) {
    auto list = std::make_unique<TMyListWindow>(nullptr, kControlId, QStringLiteral("Telvanta"),
                                                widths, RowSelection::Single, banding);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, kWindowColour);
    palette.setColor(QPalette::AlternateBase, kAlternateColour);
    palette.setColor(QPalette::Text, kTextColour);
    list->setPalette(palette);
    list->insertColumn(0, QStringLiteral("Kanal"), 40, Qt::AlignRight);
    list->insertColumn(1, QStringLiteral("Status"), 100, Qt::AlignHCenter);
    list->insertColumn(2, QStringLiteral("MSN"), 70, Qt::AlignHCenter);
    list->insertColumn(3, QStringLiteral("Gegenstelle"), 70, Qt::AlignHCenter);
    list->insertColumn(4, QStringLiteral("DTMF"), 50, Qt::AlignHCenter);
    list->resize(400, 300);
    return list;
}

void MyListWindowTest::displayPositionIsTheKey_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("shown");  // column 0 by display index; row n says "rn"
    QTest::newRow("keys in order") << QList<int>{0, 1, 2} << QStringList{"r0", "r1", "r2"};
    QTest::newRow("keys beyond the count append")
        << QList<int>{5, 9, 7} << QStringList{"r0", "r1", "r2"};
    QTest::newRow("key 0 inserts at the top")
        << QList<int>{2, 0, 1} << QStringList{"r1", "r2", "r0"};
    QTest::newRow("keys out of order") << QList<int>{1, 0, 2} << QStringList{"r1", "r0", "r2"};
}

void MyListWindowTest::displayPositionIsTheKey() {
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, shown);
    auto list = makeList();
    QAbstractItemModelTester tester(list->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int n = 0; n < keys.size(); ++n) {
        QVERIFY(list->AddRow(keys[n], 0, texts({QStringLiteral("r%1").arg(n)})));
    }
    QStringList actual;
    for (int displayIndex = 0; displayIndex < keys.size(); ++displayIndex) {
        QString text;
        QVERIFY(list->GetCellText(displayIndex, 0, text));
        actual.append(text);
        QCOMPARE(list->model()->index(displayIndex, 0).data().toString(), text);
    }
    QCOMPARE(actual, shown);
    QString text;
    QVERIFY(!list->GetCellText(keys.size(), 0, text));
}

void MyListWindowTest::operationsTakeTheirOwnNumbering() {
    auto list = makeList();
    QAbstractItemModelTester tester(list->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // List positions 0, 1, 2 with keys 1, 0, 2: displayed as key 0, key 1, key 2.
    QVERIFY(list->AddRow(1, 2, texts({"x", "x1"})));
    QVERIFY(list->AddRow(0, 3, texts({"y", "y1"})));
    QVERIFY(list->AddRow(2, 0, texts({"z", "z1"})));
    QCOMPARE(list->FindRowByKey(0), 1);
    QCOMPARE(list->FindRowByKey(1), 0);
    QCOMPARE(list->FindRowByKey(7), -1);
    QCOMPARE(list->RowColour(1), 2);
    QCOMPARE(list->RowColour(7), 0);
    QCOMPARE(list->CellText(1, 1), QStringLiteral("y1"));
    QCOMPARE(list->CellText(3, 0), QString());
    QCOMPARE(list->CellText(0, 20), QString());

    list->selectDisplayRow(0);
    QCOMPARE(list->SelectedRowPosition(), 1);
    QCOMPARE(list->SelectedRowPosition(0), -1);
    QCOMPARE(list->GetSelectedItems(5), std::vector<int>{0});
    list->selectDisplayRow(-1);
    QCOMPARE(list->SelectedRowPosition(), -1);

    list->SetCellText(0, 1, QStringLiteral("changed"));
    QString text;
    QVERIFY(list->GetCellText(1, 1, text));
    QCOMPARE(text, QStringLiteral("changed"));
    list->SetCellText(0, 1, std::nullopt);
    QCOMPARE(list->CellText(0, 1), QString());
    list->SetCellText(5, 1, QStringLiteral("nowhere"));
    list->SetCellText(0, 20, QStringLiteral("nowhere"));
    QCOMPARE(list->CellText(0, 0), QStringLiteral("x"));

    QVERIFY(list->SetRowColour(2, 5));
    QCOMPARE(list->RowColour(2), 5);
    QVERIFY(!list->SetRowColour(3, 1));

    list->ClearRows();
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(list->CellText(0, 0), QString());
}

void MyListWindowTest::missingCellsAreDrawnEmpty() {
    auto list = makeList(WidthStore::Save, Banding::Plain);
    QVERIFY(list->AddRow(0, 0, texts({"1", std::nullopt, "4711"})));
    QVERIFY(list->AddRow(1, 0, texts({"2", "frei", "0815", "Anrufer", "123"})));
    const QImage image = drawn(*list);
    const QRect firstRow = list->visualRect(list->model()->index(0, 0));
    for (const int column : {1, 3, 4}) {
        const QRect cell(list->columnViewportPosition(column), firstRow.y(),
                         list->columnWidth(column), firstRow.height());
        QVERIFY2(!hasInk(image, cell, kWindowColour), qPrintable(QString::number(column)));
        QVERIFY(hasInk(image, cell.translated(0, firstRow.height()), kWindowColour));
    }
    QString text = QStringLiteral("old");
    QVERIFY(list->GetCellText(0, 1, text));
    QCOMPARE(text, QString());
}

void MyListWindowTest::bandsOfTwoRows_data() {
    QTest::addColumn<Banding>("banding");
    QTest::addColumn<QList<QColor>>("bands");
    const QColor a = kAlternateColour;
    const QColor w = kWindowColour;
    QTest::newRow("alternate") << Banding::Alternate << QList<QColor>{a, a, w, w, a, a, w};
    QTest::newRow("plain") << Banding::Plain << QList<QColor>{w, w, w, w, w, w, w};
}

void MyListWindowTest::bandsOfTwoRows() {
    QFETCH(Banding, banding);
    QFETCH(QList<QColor>, bands);
    auto list = makeList(WidthStore::Save, banding);
    for (int key = 0; key < bands.size(); ++key) {
        QVERIFY(list->AddRow(key, 0, texts({QString::number(key)})));
    }
    const QImage image = drawn(*list);
    for (int displayIndex = 0; displayIndex < bands.size(); ++displayIndex) {
        // The DTMF column is empty, so its middle shows the band.
        const QRect cell = list->visualRect(list->model()->index(displayIndex, 4));
        QCOMPARE(image.pixelColor(cell.center()), bands[displayIndex]);
        QCOMPARE(list->bandColour(displayIndex), bands[displayIndex]);
    }
}

void MyListWindowTest::colourCodesColourUnselectedText() {
    auto list = makeList(WidthStore::Save, Banding::Plain);
    QVERIFY(list->AddRow(0, 1, texts({"W", "WWWW"})));
    QVERIFY(list->AddRow(1, 2, texts({"W", "WWWW"})));
    QVERIFY(list->AddRow(2, 2, texts({"W", "WWWW"})));
    list->selectDisplayRow(2);
    const QImage image = drawn(*list);
    auto containsColour = [&](int displayIndex, const QColor& colour) {
        const QRect cell = list->visualRect(list->model()->index(displayIndex, 1));
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (image.pixelColor(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    };
    QVERIFY(containsColour(0, QColor(255, 0, 0)));
    QVERIFY(containsColour(1, QColor(0, 0, 255)));
    QVERIFY2(!containsColour(2, QColor(0, 0, 255)), "a selected row uses the highlight colours");
    QVERIFY(containsColour(2, list->palette().color(QPalette::Highlight)));
}

void MyListWindowTest::shortening_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("spare");  // pixels beyond the text's width plus 4; or
    QTest::addColumn<int>("width");  // a fixed width when spare is not used (width >= 0)
    QTest::addColumn<bool>("shortened");
    QTest::newRow("empty text") << QString() << 0 << 0 << false;
    QTest::newRow("fits exactly") << QStringLiteral("Anrufer") << 0 << -1 << false;
    QTest::newRow("one pixel short") << QStringLiteral("Anrufer") << -1 << -1 << true;
    QTest::newRow("half the width") << QStringLiteral("Gegenstelle 0815") << -40 << -1 << true;
    QTest::newRow("first character at the least")
        << QStringLiteral("Weiterverbinden") << 0 << 1 << true;
}

void MyListWindowTest::shortening() {
    QFETCH(QString, text);
    QFETCH(int, spare);
    QFETCH(int, width);
    QFETCH(bool, shortened);
    auto list = makeList();
    const QFontMetrics metrics = list->fontMetrics();
    const int columnWidth = width >= 0 ? width : metrics.horizontalAdvance(text) + 4 + spare;
    const QString result = list->shortenedText(text, columnWidth);
    if (!shortened) {
        QCOMPARE(result, text);
        return;
    }
    QVERIFY(result.endsWith(QStringLiteral("...")));
    const QString prefix = result.chopped(3);
    QVERIFY(!prefix.isEmpty());
    QVERIFY(text.startsWith(prefix));
    QVERIFY(prefix.size() < text.size());
    const int ellipsis = metrics.horizontalAdvance(QStringLiteral("..."));
    if (prefix.size() > 1) {
        QVERIFY(metrics.horizontalAdvance(prefix) + ellipsis + 4 <= columnWidth);
    }
    // The longest prefix that fits: one more character would not.
    QVERIFY(metrics.horizontalAdvance(text.left(prefix.size() + 1)) + ellipsis + 4 > columnWidth);
}

void MyListWindowTest::shortenedTextIsDrawnLeftAligned() {
    auto list = makeList(WidthStore::Save, Banding::Plain);
    const QString longText = QStringLiteral("11WWWWWW");
    QVERIFY(list->AddRow(0, 0, texts({"1"})));
    QVERIFY(list->AddRow(1, 0, texts({longText})));
    // The shortened text must leave room, or both alignments would look the same.
    const QString shortened = list->shortenedText(longText, list->columnWidth(0));
    QVERIFY(shortened != longText);
    QVERIFY(list->fontMetrics().horizontalAdvance(shortened) + 4 < list->columnWidth(0) - 4);
    const QImage image = drawn(*list);
    const QRect shortCell = list->visualRect(list->model()->index(0, 0));
    const QRect longCell = list->visualRect(list->model()->index(1, 0));
    QVERIFY2(leftmostInk(image, shortCell, kWindowColour) > shortCell.center().x(),
             "a text that fits keeps its right alignment");
    const int longInk = leftmostInk(image, longCell, kWindowColour);
    QVERIFY(longInk >= longCell.left() + 2);
    QVERIFY2(longInk <= longCell.left() + 3, "a shortened text starts at the left margin");
}

void MyListWindowTest::fittingColumnShowsItsSampleWhole() {
    auto list = makeList(WidthStore::Save, Banding::Plain);
    const QString date = QStringLiteral("00.00.0000 00:00:00");
    list->insertColumnFitting(5, QStringLiteral("Datum"), 30, date, Qt::AlignLeft);
    list->insertColumnFitting(6, QStringLiteral("Status"), 400, date, Qt::AlignLeft);
    QCOMPARE(list->shortenedText(date, list->columnWidth(5)), date);
    QCOMPARE(list->columnWidth(6), 400);
    // A narrow column with a longer title is as wide as its title.
    list->insertColumnFitting(7, QStringLiteral("Zielnummer des Rückrufs"), 20, QString(),
                              Qt::AlignLeft);
    QVERIFY(list->columnWidth(7) >= list->header()->sectionSizeHint(7));
    QVERIFY(list->columnWidth(7) >
            list->fontMetrics().horizontalAdvance(QStringLiteral("Zielnummer des Rückrufs")));
}

void MyListWindowTest::restoresStoredWidths_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("all values") << "41,101,71,72,51" << QList<int>{41, 101, 71, 72, 51};
    QTest::newRow("value 5 ignored") << "5,120,80" << QList<int>{40, 120, 80, 70, 50};
    QTest::newRow("10 ignored, 11 taken") << "10,11" << QList<int>{40, 11, 70, 70, 50};
    QTest::newRow("empty value") << "" << QList<int>{40, 100, 70, 70, 50};
    QTest::newRow("empty places") << ",,90" << QList<int>{40, 100, 90, 70, 50};
    QTest::newRow("more values than columns")
        << "60,60,60,60,60,60" << QList<int>{60, 60, 60, 60, 60};
}

void MyListWindowTest::restoresStoredWidths() {
    QFETCH(QString, stored);
    QFETCH(QList<int>, widths);
    directory_->write("win.ini", "[Telvanta]\r\n18=" + stored.toStdString() + "\r\n");
    auto list = makeList();
    list->RestoreColumnWidths();
    for (int column = 0; column < widths.size(); ++column) {
        QCOMPARE(list->columnWidth(column), widths[column]);
    }
}

void MyListWindowTest::storesWidths() {
    auto list = makeList();
    QVERIFY(list->AddRow(0, 0, texts({"1", "", "", "", ""})));
    QVERIFY(list->CanClose());
    QCOMPARE(platform::ProfileFile(winIni()).readString("Telvanta", "18", "none"),
             "40,100,70,70,50");

    // Without a section the widths go to "ListWinPos".
    TMyListWindow unnamed(nullptr, 12, QString(), WidthStore::Save, RowSelection::Multiple,
                          Banding::Plain);
    unnamed.insertColumn(0, QStringLiteral("Datum"), 80, Qt::AlignLeft);
    QVERIFY(unnamed.AddRow(0, 0, texts({"heute"})));
    QVERIFY(unnamed.CanClose());
    QCOMPARE(platform::ProfileFile(winIni()).readString("ListWinPos", "12", "none"), "80");
}

void MyListWindowTest::storesNothingWhenAllWidthsAreZero() {
    auto list = makeList();
    QVERIFY(list->AddRow(0, 0, texts({"1", "", "", "", ""})));
    for (int column = 0; column < 5; ++column) {
        list->setColumnWidth(column, 0);
    }
    QVERIFY(list->CanClose());
    QCOMPARE(platform::ProfileFile(winIni()).readString("Telvanta", "18", "none"), "none");
}

void MyListWindowTest::discardedWidthsAreNeitherReadNorWritten() {
    directory_->write("win.ini", "[Telvanta]\r\n18=90,90,90,90,90\r\n");
    auto list = makeList(WidthStore::Discard);
    list->RestoreColumnWidths();
    QCOMPARE(list->columnWidth(0), 40);
    QVERIFY(list->AddRow(0, 0, texts({"1", "", "", "", ""})));
    QVERIFY(list->CanClose());
    QCOMPARE(platform::ProfileFile(winIni()).readString("Telvanta", "18", ""), "90,90,90,90,90");
}

void MyListWindowTest::enterActivatesTheFirstSelectedRow_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("key");
    QTest::newRow("no selection") << -1 << int(Qt::Key_Return);
    QTest::newRow("row 2, Return") << 2 << int(Qt::Key_Return);
    QTest::newRow("row 1, keypad Enter") << 1 << int(Qt::Key_Enter);
}

void MyListWindowTest::enterActivatesTheFirstSelectedRow() {
    QFETCH(int, selected);
    QFETCH(int, key);
    auto list = makeList();
    for (int row = 0; row < 3; ++row) {
        QVERIFY(list->AddRow(row, 0, texts({QString::number(row)})));
    }
    list->selectDisplayRow(selected);
    QSignalSpy activated(list.get(), &TMyListWindow::activateNotified);
    QTest::keyClick(list.get(), Qt::Key(key));
    QCOMPARE(activated.count(), 0);  // posted, not yet delivered
    QTRY_COMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), kControlId);
    QCOMPARE(activated.at(0).at(1).toInt(), selected);
}

void MyListWindowTest::selectedRowIsReportedOnceWhenDrawn() {
    auto list = makeList();
    for (int row = 0; row < 4; ++row) {
        QVERIFY(list->AddRow(row, 0, texts({QString::number(row)})));
    }
    QSignalSpy selections(list.get(), &TMyListWindow::selectNotified);
    list->selectDisplayRow(1);
    drawn(*list);
    drawn(*list);
    QCOMPARE(selections.count(), 0);  // posted, not yet delivered
    QTRY_COMPARE(selections.count(), 1);
    QCOMPARE(selections.at(0).at(0).toInt(), kControlId);
    QCOMPARE(selections.at(0).at(1).toInt(), 1);
    list->selectDisplayRow(3);
    drawn(*list);
    QTRY_COMPARE(selections.count(), 2);
    QCOMPARE(selections.at(1).at(1).toInt(), 3);
    QTest::qWait(20);
    QCOMPARE(selections.count(), 2);
}

void MyListWindowTest::characterKeysReportAndNeverSearch() {
    auto list = makeList();
    QVERIFY(list->AddRow(0, 0, texts({"alpha"})));
    QVERIFY(list->AddRow(1, 0, texts({"beta"})));
    list->selectDisplayRow(0);
    drawn(*list);
    QSignalSpy selections(list.get(), &TMyListWindow::selectNotified);
    QTRY_COMPARE(selections.count(), 1);  // the drawn selection
    QTest::keyClick(list.get(), Qt::Key_B);
    QCOMPARE(selections.count(), 1);
    QTRY_COMPARE(selections.count(), 2);
    QCOMPARE(selections.at(1).at(1).toInt(), 0);
    QCOMPARE(list->currentIndex().row(), 0);  // no type-to-find
    QCOMPARE(list->GetSelectedItems(2), std::vector<int>{0});
}

void MyListWindowTest::rightButtonSelectsThenAsksForContext() {
    auto list = makeList();
    for (int row = 0; row < 3; ++row) {
        QVERIFY(list->AddRow(row, 0, texts({QString::number(row)})));
    }
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    std::vector<int> selectedAtContext{-2};
    QObject::connect(list.get(), &TMyListWindow::contextNotified, list.get(),
                     [&] { selectedAtContext = list->GetSelectedItems(3); });
    QSignalSpy contexts(list.get(), &TMyListWindow::contextNotified);
    const QPoint row2 = list->visualRect(list->model()->index(2, 1)).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, row2);
    QCOMPARE(contexts.count(), 0);
    QTRY_COMPARE(contexts.count(), 1);
    QCOMPARE(contexts.at(0).at(0).toInt(), kControlId);
    QCOMPARE(selectedAtContext, std::vector<int>{2});
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, row2);
}

void MyListWindowTest::doubleClickActivates() {
    auto list = makeList();
    for (int row = 0; row < 3; ++row) {
        QVERIFY(list->AddRow(row, 0, texts({QString::number(row)})));
    }
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    QSignalSpy activated(list.get(), &TMyListWindow::activateNotified);
    QSignalSpy selections(list.get(), &TMyListWindow::selectNotified);
    const QPoint row1 = list->visualRect(list->model()->index(1, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1);
    QTRY_VERIFY(selections.contains(QVariantList{kControlId, 0}));  // button released
    QCOMPARE(list->GetSelectedItems(3), std::vector<int>{1});
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row1);
    QTRY_COMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(1).toInt(), 1);
}

void MyListWindowTest::clearRowsForgetsTheReportedRow() {
    auto list = makeList();
    QVERIFY(list->AddRow(0, 0, texts({"0"})));
    QSignalSpy selections(list.get(), &TMyListWindow::selectNotified);
    list->selectDisplayRow(0);
    drawn(*list);
    QTRY_COMPARE(selections.count(), 1);
    list->ClearRows();
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(list->FindRowByKey(0), -1);
    QVERIFY(list->AddRow(0, 0, texts({"0"})));
    list->selectDisplayRow(0);
    drawn(*list);
    QTRY_COMPARE(selections.count(), 2);
    QCOMPARE(selections.at(1).at(1).toInt(), 0);
}

void MyListWindowTest::gainingTheFocusReportsSelect() {
    auto list = makeList();
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    QSignalSpy selections(list.get(), &TMyListWindow::selectNotified);
    list->setFocus(Qt::OtherFocusReason);
    QVERIFY(list->hasFocus());
    QCOMPARE(selections.count(), 0);
    QTRY_COMPARE(selections.count(), 1);
    QCOMPARE(selections.at(0), (QVariantList{kControlId, 0}));
}

QTEST_MAIN(MyListWindowTest)
#include "my_list_window_test.moc"
