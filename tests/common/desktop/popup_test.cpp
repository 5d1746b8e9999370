// The announcement popup on the offscreen platform: one popup per program, refreshing, the
// close timer, "Start" and every way of closing.
#include "common/desktop/popup.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "common/settings/program_titles.h"
#include "platform/window_presence.h"
#include "tests/support/temporary_directory.h"

using desktop::currentPopup;
using desktop::PopupModality;
using desktop::showOrRefreshPopup;
using desktop::TPopup;

namespace {

QString labelText(TPopup* popup, const char* name) {
    return popup->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

QPushButton* button(TPopup* popup, const char* name) {
    return popup->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Sends a mouse event to the popup at a point of it (global coordinates follow the popup).
void sendMouse(TPopup* popup, QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), QPointF(popup->mapToGlobal(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(popup, &event);
}

int openPopups() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        count += qobject_cast<TPopup*>(widget) != nullptr && widget->isVisible() ? 1 : 0;
    }
    return count;
}

}  // namespace

class PopupTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void showsTheAnnouncement();
    void startsWithTheResourceTexts();
    void refreshKeepsOneWindowAndRestartsTheTimer();
    void startNeedsAnAction_data();
    void startNeedsAnAction();
    void timerClosesAndClearsThePopup();
    void closingClearsThePopup_data();
    void closingClearsThePopup();
    void startRunsTheActionAndCloses();
    void modalPopupRunsUntilClosed();
    void edgesFormASizingFrame_data();
    void edgesFormASizingFrame();
    void sizingFrameStopsAtTheMinimumSize();
    void noPopupsWhileTheVoiceServerRunsHere();
    void automaticCallActionStartsAtOnce_data();
    void automaticCallActionStartsAtOnce();
};

void PopupTest::cleanup() {
    if (TPopup* popup = currentPopup()) {
        popup->reject();
    }
    QTRY_COMPARE(openPopups(), 0);
}

void PopupTest::showsTheAnnouncement() {
    showOrRefreshPopup(nullptr, QStringLiteral("Anruf für Büro (4711)"),
                       QStringLiteral("Müller (0815)"), QString());
    TPopup* popup = currentPopup();
    QVERIFY(popup != nullptr);
    QVERIFY(popup->isVisible());
    QCOMPARE(labelText(popup, "line1"), QStringLiteral("Anruf für Büro (4711)"));
    QCOMPARE(labelText(popup, "line2"), QStringLiteral("Müller (0815)"));
    QCOMPARE(button(popup, "closeButton")->text(), QStringLiteral("Schließen"));
    QVERIFY(button(popup, "closeButton")->isDefault());
    QCOMPARE(popup->closeTimer().interval(), TPopup::kOpenTime);
    QVERIFY(popup->closeTimer().isActive());
    QVERIFY(popup->windowFlags().testFlag(Qt::FramelessWindowHint));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(popup->y(), area.top() + area.height() / 2);
    QCOMPARE(popup->x(), area.left() + (area.width() - popup->width()) / 2);
}

void PopupTest::startsWithTheResourceTexts() {
    TPopup popup(nullptr);
    QCOMPARE(labelText(&popup, "line1"), QStringLiteral("MSN"));
    QCOMPARE(labelText(&popup, "line2"), QStringLiteral("Nummer,Name"));
    QCOMPARE(button(&popup, "startButton")->text(), QStringLiteral("Start"));
    QCOMPARE(currentPopup(), &popup);
    popup.setAttribute(Qt::WA_DeleteOnClose, false);
    popup.reject();
    QCOMPARE(currentPopup(), nullptr);
}

void PopupTest::refreshKeepsOneWindowAndRestartsTheTimer() {
    showOrRefreshPopup(nullptr, QStringLiteral("Anruf für 4711"), QStringLiteral("A (1)"),
                       QString());
    TPopup* first = currentPopup();
    QTest::qWait(300);
    const int remainingBefore = first->closeTimer().remainingTime();
    QVERIFY(remainingBefore <= TPopup::kOpenTime - 250);
    showOrRefreshPopup(nullptr, QStringLiteral("Anruf für 4712"), QStringLiteral("B (2)"),
                       QStringLiteral("touch x"));
    QCOMPARE(currentPopup(), first);
    QCOMPARE(openPopups(), 1);
    QCOMPARE(labelText(first, "line1"), QStringLiteral("Anruf für 4712"));
    QCOMPARE(labelText(first, "line2"), QStringLiteral("B (2)"));
    QVERIFY(first->closeTimer().remainingTime() > remainingBefore + 200);
}

void PopupTest::startNeedsAnAction_data() {
    QTest::addColumn<QString>("firstAction");
    QTest::addColumn<QString>("secondAction");
    QTest::newRow("none, then none") << QString() << QString();
    QTest::newRow("none, then one") << QString() << QStringLiteral("xdg-open x");
    QTest::newRow("one, then none") << QStringLiteral("xdg-open x") << QString();
}

void PopupTest::startNeedsAnAction() {
    QFETCH(QString, firstAction);
    QFETCH(QString, secondAction);
    showOrRefreshPopup(nullptr, QStringLiteral("1"), QStringLiteral("2"), firstAction);
    QPushButton* start = button(currentPopup(), "startButton");
    QCOMPARE(start->isEnabled(), !firstAction.isEmpty());
    showOrRefreshPopup(nullptr, QStringLiteral("1"), QStringLiteral("2"), secondAction);
    QCOMPARE(start->isEnabled(), !secondAction.isEmpty());
}

void PopupTest::timerClosesAndClearsThePopup() {
    showOrRefreshPopup(nullptr, QStringLiteral("1"), QStringLiteral("2"), QString());
    QPointer<TPopup> popup = currentPopup();
    popup->closeTimer().setInterval(50);
    QTest::qWait(20);
    QVERIFY(currentPopup() != nullptr);
    QTRY_COMPARE(currentPopup(), nullptr);
    QTRY_VERIFY(popup.isNull());
    showOrRefreshPopup(nullptr, QStringLiteral("3"), QStringLiteral("4"), QString());
    QVERIFY(currentPopup() != nullptr);
    QCOMPARE(labelText(currentPopup(), "line1"), QStringLiteral("3"));
}

void PopupTest::closingClearsThePopup_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Schließen") << false;
    QTest::newRow("Escape") << true;
}

void PopupTest::closingClearsThePopup() {
    QFETCH(bool, byEscape);
    showOrRefreshPopup(nullptr, QStringLiteral("1"), QStringLiteral("2"), QString());
    QPointer<TPopup> popup = currentPopup();
    if (byEscape) {
        QTest::keyClick(popup.data(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(button(popup, "closeButton"), Qt::LeftButton);
    }
    QCOMPARE(currentPopup(), nullptr);
    QTRY_VERIFY(popup.isNull());
}

void PopupTest::startRunsTheActionAndCloses() {
    testing_support::TemporaryDirectory directory;
    const QString marker = QString::fromStdString(directory.file("started"));
    showOrRefreshPopup(nullptr, QStringLiteral("1"), QStringLiteral("2"),
                       QStringLiteral("touch \"%1\"").arg(marker));
    QPointer<TPopup> popup = currentPopup();
    QTest::mouseClick(button(popup, "startButton"), Qt::LeftButton);
    QCOMPARE(currentPopup(), nullptr);
    QTRY_VERIFY(QFileInfo::exists(marker));
    QTRY_VERIFY(popup.isNull());
}

void PopupTest::modalPopupRunsUntilClosed() {
    bool wasModal = false;
    QTimer::singleShot(0, this, [&wasModal] {
        wasModal = currentPopup() != nullptr && currentPopup()->isModal();
        // A further announcement while the modal popup runs refreshes it.
        showOrRefreshPopup(nullptr, QStringLiteral("neu"), QStringLiteral("2"), QString());
        QCOMPARE(labelText(currentPopup(), "line1"), QStringLiteral("neu"));
        currentPopup()->closeTimer().setInterval(10);
    });
    showOrRefreshPopup(nullptr, QStringLiteral("1"), QStringLiteral("2"), QString(),
                       PopupModality::Modal);
    QVERIFY(wasModal);
    QCOMPARE(currentPopup(), nullptr);
}

void PopupTest::edgesFormASizingFrame_data() {
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPoint>("pull");   // outwards
    QTest::addColumn<QRect>("growth");  // left, top, right, bottom edge moves
    QTest::newRow("right") << "right" << int(Qt::SizeHorCursor) << QPoint(40, 0)
                           << QRect(QPoint(0, 0), QPoint(40, 0));
    QTest::newRow("left") << "left" << int(Qt::SizeHorCursor) << QPoint(-30, 0)
                          << QRect(QPoint(-30, 0), QPoint(0, 0));
    QTest::newRow("bottom") << "bottom" << int(Qt::SizeVerCursor) << QPoint(0, 25)
                            << QRect(QPoint(0, 0), QPoint(0, 25));
    QTest::newRow("top_left") << "top_left" << int(Qt::SizeFDiagCursor) << QPoint(-10, -20)
                              << QRect(QPoint(-10, -20), QPoint(0, 0));
}

void PopupTest::edgesFormASizingFrame() {
    QFETCH(QString, edge);
    QFETCH(int, shape);
    QFETCH(QPoint, pull);
    QFETCH(QRect, growth);
    showOrRefreshPopup(nullptr, QStringLiteral("1"), QStringLiteral("2"), QString());
    TPopup* popup = currentPopup();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    const QRect before = popup->geometry();
    const QPoint inside(popup->width() / 2, popup->height() / 2);
    QPoint grip = inside;
    if (edge.contains(QStringLiteral("left"))) {
        grip.setX(1);
    } else if (edge.contains(QStringLiteral("right"))) {
        grip.setX(popup->width() - 2);
    }
    if (edge.contains(QStringLiteral("top"))) {
        grip.setY(1);
    } else if (edge.contains(QStringLiteral("bottom"))) {
        grip.setY(popup->height() - 2);
    }

    sendMouse(popup, QEvent::MouseMove, grip, Qt::NoButton);
    QCOMPARE(int(popup->cursor().shape()), shape);
    sendMouse(popup, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    sendMouse(popup, QEvent::MouseMove, grip + pull, Qt::LeftButton);
    sendMouse(popup, QEvent::MouseButtonRelease, grip + pull, Qt::NoButton);
    const QRect after = popup->geometry();
    QCOMPARE(after.left() - before.left(), growth.left());
    QCOMPARE(after.top() - before.top(), growth.top());
    QCOMPARE(after.right() - before.right(), growth.right());
    QCOMPARE(after.bottom() - before.bottom(), growth.bottom());
}

void PopupTest::sizingFrameStopsAtTheMinimumSize() {
    showOrRefreshPopup(nullptr, QStringLiteral("1"), QStringLiteral("2"), QString());
    TPopup* popup = currentPopup();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    const QPoint rightEdge(popup->width() - 1, popup->height() / 2);
    sendMouse(popup, QEvent::MouseButtonPress, rightEdge, Qt::LeftButton);
    sendMouse(popup, QEvent::MouseMove, rightEdge - QPoint(1000, 0), Qt::LeftButton);
    sendMouse(popup, QEvent::MouseButtonRelease, rightEdge, Qt::NoButton);
    QCOMPARE(popup->width(), popup->minimumSize().expandedTo(popup->minimumSizeHint()).width());
    QVERIFY(popup->width() > 0);

    // Away from the edges the mouse neither resizes nor shows a resize cursor.
    const QRect before = popup->geometry();
    const QPoint inside(popup->width() / 2, popup->height() / 2);
    sendMouse(popup, QEvent::MouseMove, inside, Qt::NoButton);
    QCOMPARE(popup->cursor().shape(), Qt::ArrowCursor);
    sendMouse(popup, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    sendMouse(popup, QEvent::MouseMove, inside + QPoint(50, 50), Qt::LeftButton);
    sendMouse(popup, QEvent::MouseButtonRelease, inside, Qt::NoButton);
    QCOMPARE(popup->geometry(), before);
}

void PopupTest::noPopupsWhileTheVoiceServerRunsHere() {
    const testing_support::TemporaryDirectory runtime;
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path()));
    QVERIFY(desktop::popupsAllowedHere());
    {
        const std::unique_ptr<platform::WindowTitleSocket> server =
            platform::WindowTitleSocket::listen(settings::kVoiceServerTitle);
        QVERIFY(server != nullptr);
        QVERIFY(!desktop::popupsAllowedHere());
    }
    QVERIFY(desktop::popupsAllowedHere());
    qputenv("XDG_RUNTIME_DIR", before);
}

void PopupTest::automaticCallActionStartsAtOnce_data() {
    QTest::addColumn<QString>("automatic");
    QTest::addColumn<bool>("startsAtOnce");
    QTest::newRow("AnrufAktionAuto=1") << QStringLiteral("1") << true;
    QTest::newRow("AnrufAktionAuto=0") << QStringLiteral("0") << false;
    QTest::newRow("missing") << QString() << false;
}

void PopupTest::automaticCallActionStartsAtOnce() {
    QFETCH(QString, automatic);
    QFETCH(bool, startsAtOnce);
    const testing_support::TemporaryDirectory directory;
    const QByteArray before = qgetenv("TELVANTA_WININI");
    qputenv("TELVANTA_WININI", QByteArray::fromStdString(directory.file("win.ini")));
    directory.write("win.ini",
                    automatic.isNull()
                        ? std::string("[Telvanta]\r\n")
                        : "[Telvanta]\r\nAnrufAktionAuto=" + automatic.toStdString() + "\r\n");
    const QString marker = QString::fromStdString(directory.file("started"));
    const QString action = QStringLiteral("touch \"%1\"").arg(marker);

    const QString offered = desktop::startAutomaticCallAction(action);
    QCOMPARE(offered, startsAtOnce ? QString() : action);
    if (startsAtOnce) {
        QTRY_VERIFY(QFileInfo::exists(marker));
    }
    QCOMPARE(desktop::startAutomaticCallAction(QString()), QString());
    qputenv("TELVANTA_WININI", before);
}

QTEST_MAIN(PopupTest)
#include "popup_test.moc"
