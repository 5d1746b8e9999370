// The start screen, the about box and the help window on the offscreen platform.
#include "names/desktop/names_dialogs.h"

#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/desktop/message_box.h"
#include "names/desktop/about_dialog.h"
#include "names/desktop/help_window.h"
#include "names/desktop/splash_screen.h"
#include "names/names_context.h"
#include "platform/program_information.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/window_screenshot.h"

using names_desktop::AboutDialog;
using names_desktop::currentSplash;
using names_desktop::SplashScreen;

namespace {

// Looks up the label by object name. When no such label exists, it returns a placeholder that
// contains the name, so a failing QCOMPARE shows which field is absent instead of an empty string.
QString labelText(QWidget* window, const char* name) {
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("<kein Feld %1>").arg(name);
}

// Builds the expected version label from platform::projectVersion(), so the tests follow the
// build's version rather than a fixed text.
QString versionLine() {
    return QStringLiteral("Version ") + QString::fromUtf8(platform::projectVersion());
}

}  // namespace

class NamesDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void splashShowsProductAndVersionWithoutBlocking();
    void splashClosesByItselfOrWhenClicked_data();
    void splashClosesByItselfOrWhenClicked();
    void aboutBoxNamesProductProgramAndVersion();
    void aboutBoxClosesWithEnterAndEscape_data();
    void aboutBoxClosesWithEnterAndEscape();
    void aboutBoxRunsModally();
    void helpReportsWhatIsMissing_data();
    void helpReportsWhatIsMissing();
    void helpShowsThePageAtTheTopicWithoutABrowser();
    void helpFollowsLinksBetweenThePages();
    void helpPageHasEveryTopic_data();
    void helpPageHasEveryTopic();
    void helpPageLinksLeadSomewhere_data();
    void helpPageLinksLeadSomewhere();

private:
    // Makes `directory` the only place where programs are looked for.
    void searchProgramsOnlyIn(const std::string& directory);

    // One temporary directory serves as all three directories passed to names::initializeNames and
    // also holds the settings file; `programs` stays empty and is used as the only PATH entry, so
    // no external program can be found there.
    testing_support::TemporaryDirectory installation;
    testing_support::TemporaryDirectory programs;
    // PATH as it was before the test, or an empty string when it was unset; cleanup writes it
    // back.
    std::string savedPath;
    // Each message box the code under test would have shown, captured by the sink as "title:
    // text", e.g. "Hinweis: Hilfedatei wurde nicht gefunden.".
    std::vector<std::string> messages;
};

// Qt Test calls init before every test function, so each test sees only the messages it caused
// itself.
void NamesDialogsTest::init() {
    messages.clear();
    names::initializeNames(installation.path(), installation.path(), installation.path(),
                           installation.file("telvanta.ini"));
    // The sink takes the place of real message boxes so no test blocks on a modal box; it captures
    // `this`, which is why cleanup resets it.
    desktop::setMessageBoxSink([this](const std::string& text, const std::string& title) {
        messages.push_back(title + ": " + text);
    });
    // Saved before any test calls searchProgramsOnlyIn, so cleanup can undo the change.
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
}

// Undoes what init and the tests changed: the sink, PATH and the headless flag set in
// helpReportsWhatIsMissing.
void NamesDialogsTest::cleanup() {
    desktop::setMessageBoxSink({});
    setenv("PATH", savedPath.c_str(), 1);
    unsetenv("TELVANTA_HEADLESS");
    // Closes any help window or start screen still open; QTRY_VERIFY keeps processing events until
    // the current-window accessors report none, so the next test does not find this test's window.
    if (names_desktop::HelpWindow* help = names_desktop::currentHelpWindow()) {
        help->close();
    }
    QTRY_VERIFY(names_desktop::currentHelpWindow() == nullptr);
    if (SplashScreen* splash = currentSplash()) {
        splash->close();
    }
    QTRY_VERIFY(currentSplash() == nullptr);
}

void NamesDialogsTest::searchProgramsOnlyIn(const std::string& directory) {
    setenv("PATH", directory.c_str(), 1);
}

// showSplash must return while the screen is still shown, and a second call must not open another
// one.
void NamesDialogsTest::splashShowsProductAndVersionWithoutBlocking() {
    names_desktop::showSplash();  // returns: it does not wait for the screen to close
    SplashScreen* splash = currentSplash();
    QVERIFY(splash != nullptr);
    QVERIFY(splash->isVisible());
    QCOMPARE(labelText(splash, "product"), QStringLiteral("Telvanta"));
    QCOMPARE(labelText(splash, "version"), versionLine());

    // The second call must hand back the same screen, and exactly one visible SplashScreen may
    // exist among the top-level widgets.
    names_desktop::showSplash();
    QCOMPARE(currentSplash(), splash);
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        shown += qobject_cast<SplashScreen*>(widget) != nullptr && widget->isVisible() ? 1 : 0;
    }
    QCOMPARE(shown, 1);
    // A non-empty result means a screenshot file was written.
    QVERIFY(!testing_support::saveWindowScreenshot(*splash, "names_splash").isEmpty());
}

// Each row names one way the start screen may close: its timer running out, a mouse click, or a
// key press.
void NamesDialogsTest::splashClosesByItselfOrWhenClicked_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("timer") << QStringLiteral("timer");
    QTest::newRow("click") << QStringLiteral("click");
    QTest::newRow("key") << QStringLiteral("key");
}

// A QPointer turns null once the widget is destroyed, so waiting on splash.isNull() checks that
// the screen is deleted and not only hidden.
void NamesDialogsTest::splashClosesByItselfOrWhenClicked() {
    QFETCH(QString, how);
    names_desktop::showSplash();
    QPointer<SplashScreen> splash = currentSplash();
    QVERIFY(splash != nullptr);
    // The screen's own timer must already be running with SplashScreen::kShowMilliseconds as its
    // interval.
    auto* timer = splash->findChild<QTimer*>();
    QVERIFY(timer != nullptr);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), SplashScreen::kShowMilliseconds);
    if (how == QLatin1String("timer")) {
        // Emitting timeout through the meta-object closes the screen at once, without waiting for
        // the full interval.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    } else if (how == QLatin1String("click")) {
        QTest::mouseClick(splash, Qt::LeftButton);
    } else {
        QTest::keyClick(splash, Qt::Key_Space);
    }
    QTRY_VERIFY(splash.isNull());
    QVERIFY(currentSplash() == nullptr);
}

// The window title is built from the product name, while the program line shows the second
// argument as given.
void NamesDialogsTest::aboutBoxNamesProductProgramAndVersion() {
    AboutDialog dialog(nullptr, QStringLiteral("Telvanta"), QStringLiteral("Telvanta - Protokoll"));
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Info über Telvanta"));
    QCOMPARE(labelText(&dialog, "product"), QStringLiteral("Telvanta"));
    QCOMPARE(labelText(&dialog, "program"), QStringLiteral("Telvanta - Protokoll"));
    QCOMPARE(labelText(&dialog, "version"), versionLine());
    QVERIFY(!testing_support::saveWindowScreenshot(dialog, "names_about").isEmpty());
}

void NamesDialogsTest::aboutBoxClosesWithEnterAndEscape_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

// Setting the result to -1 first means that Accepted or Rejected can only come from the key press.
// The key goes to the focused widget when there is one, otherwise to the dialog itself.
void NamesDialogsTest::aboutBoxClosesWithEnterAndEscape() {
    QFETCH(int, key);
    QFETCH(int, result);
    AboutDialog dialog(nullptr, QStringLiteral("Telvanta"), QStringLiteral("Telvanta - Anrufe"));
    dialog.setResult(-1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog,
                    static_cast<Qt::Key>(key));
    // The test needs the dialog hidden straight after the key event, with no further pass through
    // the event loop.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
}

// showAboutDialog blocks until its dialog is closed. The zero-delay timer fires inside that modal
// loop, reads the program label and presses okButton to end it. If no AboutDialog is the active
// modal widget, seenProgram stays empty and the comparison fails.
void NamesDialogsTest::aboutBoxRunsModally() {
    QString seenProgram;
    QTimer::singleShot(0, this, [&seenProgram] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* about = qobject_cast<AboutDialog*>(modal)) {
            seenProgram = labelText(about, "program");
            about->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        }
    });
    names_desktop::showAboutDialog(nullptr, QStringLiteral("Telvanta"),
                                   QStringLiteral("Telvanta - Konfiguration"));
    QCOMPARE(seenProgram, QStringLiteral("Telvanta - Konfiguration"));
}

// Row one has no help file but a display, so the file message is expected; row two has the file
// but no display, so the browser message is expected.
void NamesDialogsTest::helpReportsWhatIsMissing_data() {
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << false << true
                             << QStringLiteral("Hinweis: Hilfedatei wurde nicht gefunden.");
    QTest::newRow("no display") << true << false
                                << QStringLiteral("Hinweis: Kein HTML-Browser gefunden.");
}

// The help directory is local to this function, and the file is written only for the row that
// needs it.
void NamesDialogsTest::helpReportsWhatIsMissing() {
    QFETCH(bool, fileExists);
    QFETCH(bool, display);
    QFETCH(QString, message);
    testing_support::TemporaryDirectory help;
    if (fileExists) {
        help.write("TELVANTA.HTM", "<html></html>");
    }
    // TELVANTA_HEADLESS stands for a session without a display; cleanup removes it again.
    if (!display) {
        setenv("TELVANTA_HEADLESS", "1", 1);
    }
    names_desktop::showHtmlHelp(nullptr, QString::fromStdString(help.path()),
                                QStringLiteral("TELVANTA.HTM"), QStringLiteral("conf"),
                                QStringLiteral("Kein HTML-Browser gefunden."),
                                QStringLiteral("Hilfedatei wurde nicht gefunden."));
    // In both cases showHtmlHelp reports exactly one message and opens no help window.
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(messages.front()), message);
    QVERIFY(names_desktop::currentHelpWindow() == nullptr);
}

// With PATH holding only the empty `programs` directory no browser is found, so the page must open
// in the built-in help window, not through a message.
void NamesDialogsTest::helpShowsThePageAtTheTopicWithoutABrowser() {
    searchProgramsOnlyIn(programs.path());  // holds no browser
    names_desktop::showHtmlHelp(nullptr, QStringLiteral(TELVANTA_HELP_PAGE_DIRECTORY),
                                QStringLiteral("TELVANTA.HTM"), QStringLiteral("lcredit"),
                                QStringLiteral("Kein HTML-Browser gefunden."),
                                QStringLiteral("Hilfedatei wurde nicht gefunden."));
    QVERIFY(messages.empty());
    names_desktop::HelpWindow* window = names_desktop::currentHelpWindow();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Telvanta - Hilfe"));
    QTextBrowser* page = window->browser();
    QCOMPARE(page->source().fileName(), QStringLiteral("TELVANTA.HTM"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("Eine LCR-Tabelle bearbeiten")));
    // The topic's heading is at the top of the view, far down the page.
    QTRY_VERIFY(page->verticalScrollBar()->value() > 0);
    const QTextBlock heading = page->document()
                                   ->find(QStringLiteral("Eine LCR-Tabelle bearbeiten"), 0,
                                          QTextDocument::FindCaseSensitively)
                                   .block();
    const int headingTop =
        static_cast<int>(page->document()->documentLayout()->blockBoundingRect(heading).top());
    QVERIFY2(qAbs(page->verticalScrollBar()->value() - headingTop) < 30,
             qPrintable(
                 QStringLiteral("%1 %2").arg(page->verticalScrollBar()->value()).arg(headingTop)));
    QVERIFY(!testing_support::saveWindowScreenshot(*window, "names_help").isEmpty());

    // A second request reuses the window and moves to the new topic.
    names_desktop::showHtmlHelp(nullptr, QStringLiteral(TELVANTA_HELP_PAGE_DIRECTORY),
                                QStringLiteral("TELVANTA.HTM"), QStringLiteral("conf"),
                                QStringLiteral("Kein HTML-Browser gefunden."),
                                QStringLiteral("Hilfedatei wurde nicht gefunden."));
    // The same window comes back, and the page pointer taken earlier still belongs to it, so its
    // fragment shows the new topic.
    QCOMPARE(names_desktop::currentHelpWindow(), window);
    QCOMPARE(page->source().fragment(), QStringLiteral("conf"));
}

// The files are written in lower case but requested as "TV32.HTM" and linked as "TELVANTA.HTM", so
// both opening and following links must find file names regardless of case.
void NamesDialogsTest::helpFollowsLinksBetweenThePages() {
    testing_support::TemporaryDirectory help;
    // Written in lower case, as a copy from another system may be, and linked in capitals.
    help.write("tv32.htm",
               "<html><body><p>Start</p><p><a href=\"TELVANTA.HTM#zwei\">weiter</a></p>"
               "</body></html>");
    // 200 filler paragraphs before the heading push it far enough down that reaching the anchor
    // needs a scroll position above zero; the filler after it keeps the page long enough to scroll
    // that far.
    std::string filler;
    for (int paragraph = 0; paragraph < 200; ++paragraph) {
        filler += "<p>Text " + std::to_string(paragraph) + "</p>";
    }
    help.write("telvanta.htm", "<html><body>" + filler + "<h2 id=\"zwei\">Zweite Seite</h2>" +
                                   filler + "</body></html>");
    names_desktop::showHtmlHelp(nullptr, QString::fromStdString(help.path()),
                                QStringLiteral("TV32.HTM"), QString(),
                                QStringLiteral("Kein HTML-Browser gefunden."),
                                QStringLiteral("Hilfedatei wurde nicht gefunden."));
    names_desktop::HelpWindow* window = names_desktop::currentHelpWindow();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTextBrowser* page = window->browser();
    QVERIFY(page->toPlainText().contains(QStringLiteral("Start")));
    // Click the link where it is drawn.
    QTextCursor link = page->document()->find(QStringLiteral("weiter"));
    QVERIFY(!link.isNull());
    // The cursor returned by find selects the whole word; moving it two characters into "weiter"
    // and taking the centre of its cursor rectangle gives a point inside the drawn link text to
    // click.
    link.setPosition(link.selectionStart() + 2);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->cursorRect(link).center());
    QTRY_VERIFY(page->toPlainText().contains(QStringLiteral("Zweite Seite")));
    QCOMPARE(page->source().fragment(), QStringLiteral("zwei"));
    QTRY_VERIFY(page->verticalScrollBar()->value() > 0);
    // After following a link, the button named "back" must be enabled and must bring back the
    // start page.
    auto* back = window->findChild<QPushButton*>(QStringLiteral("back"));
    QVERIFY(back != nullptr);
    QVERIFY(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_VERIFY(page->toPlainText().contains(QStringLiteral("Start")));
    QVERIFY(messages.empty());
}

namespace {

// Reads a help page from TELVANTA_HELP_PAGE_DIRECTORY, joined to the file name with no separator
// added. An unreadable or missing file gives an empty string, which the link test treats as a link
// leading nowhere.
QString helpPage(const QString& file) {
    QFile page(QStringLiteral(TELVANTA_HELP_PAGE_DIRECTORY) + file);
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

}  // namespace

// Each row is one anchor id that must exist in TELVANTA.HTM.
void NamesDialogsTest::helpPageHasEveryTopic_data() {
    QTest::addColumn<QString>("topic");
    // The topics the programs' "Hilfe" buttons and prompts open, and the administration's own.
    for (const char* topic :
         {"conf",       "anrufprofile", "zeitprofile", "info",      "allg",    "benachrichtigung",
          "vermitteln", "sonst",        "lcr",         "lcrselect", "lcredit", "sms",
          "verart",     "eigvm",        "popmsn",      "stdakt",    "anh",     "vmanh",
          "vmkontr",    "uml",          "benutzer"}) {
        QTest::newRow(topic) << QString::fromLatin1(topic);
    }
}

// A plain text search for id="topic" in the raw HTML; the page is not parsed.
void NamesDialogsTest::helpPageHasEveryTopic() {
    QFETCH(QString, topic);
    QVERIFY(
        helpPage(QStringLiteral("TELVANTA.HTM")).contains(QStringLiteral("id=\"%1\"").arg(topic)));
}

void NamesDialogsTest::helpPageLinksLeadSomewhere_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("TELVANTA.HTM") << QStringLiteral("TELVANTA.HTM");
    QTest::newRow("TV32.HTM") << QStringLiteral("TV32.HTM");
}

// Each page must be German and must contain at least one link. Group 1 of the pattern is the file
// and group 2 the fragment: href="TV32.HTM#conf" gives "TV32.HTM" and "conf", while href="#lcr"
// gives an empty file, so the page itself is searched for id="lcr". A link without '#' only has to
// name a readable page.
void NamesDialogsTest::helpPageLinksLeadSomewhere() {
    QFETCH(QString, file);
    const QString page = helpPage(file);
    QVERIFY(page.contains(QStringLiteral("<html lang=\"de\">")));
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]*)#?([^\"]*)\""));
    int links = 0;
    for (const QRegularExpressionMatch& match : link.globalMatch(page)) {
        const QString target = match.captured(1).isEmpty() ? page : helpPage(match.captured(1));
        QVERIFY2(!target.isEmpty(), qPrintable(match.captured(0)));
        if (!match.captured(2).isEmpty()) {
            QVERIFY2(target.contains(QStringLiteral("id=\"%1\"").arg(match.captured(2))),
                     qPrintable(match.captured(0)));
        }
        ++links;
    }
    QVERIFY(links > 0);
}

QTEST_MAIN(NamesDialogsTest)
#include "names_dialogs_test.moc"
