// The channel view on the offscreen platform, against the engine on the simulated exchange:
// row texts and colours, the DTMF column, the row menu, transfer, disconnect, listen-in and
// the settings written at closing.
#include "server/program/t_main.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "names/telbook_record.h"
#include "server/channel/transfer_codes.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/program/transfer_dialog.h"
#include "tests/server/engine_fixture.h"

// Registers both types with Qt's meta-type system so data tables can carry them in columns and
// QFETCH can read them back.
Q_DECLARE_METATYPE(server::DialogueState)
Q_DECLARE_METATYPE(server::DialogueStep)

namespace {

// The server tests' engine on the simulated line, set up afresh for each Qt test function.
class EngineOnLine : public testing_support::EngineFixture {
public:
    void TestBody() override {}
    void setUp() { SetUp(); }
    void tearDown() { TearDown(); }
    // Starts the engine and reports whether it became ready, so callers can fail early.
    bool startServer() {
        start();
        return engine().ready();
    }
    // Runs the engine and the Qt events (the list's reports are queued) until the condition
    // holds.
    bool eventuallyWithEvents(const std::function<bool()>& condition, int seconds = 10) {
        return eventually(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            seconds);
    }
    // The condition never holds, so this always runs for the full time, and the result of
    // eventually is dropped.
    void runFor(int seconds) {
        eventuallyWithEvents([] { return false; }, seconds);
    }
    using EngineFixture::channel;
    using EngineFixture::engine;
    using EngineFixture::onExchange;
    using EngineFixture::placeIncomingCall;
    // Lets tests write files into the fixture's installation and read what the notices recorded.
    testing_support::TemporaryDirectory& installation() { return installation_; }
    testing_support::RecordingNotices& notices() { return notices_; }
};

// Column 0 holds the channel number and needs no name.
enum Column { kStatus = 1, kMsn = 2, kRemote = 3, kDtmf = 4 };

}  // namespace

class TMainTest : public QObject {
    Q_OBJECT

private:
    // line_ is declared before view_, and cleanup destroys view_ first, because the view is built
    // on the engine that the line owns.
    std::unique_ptr<EngineOnLine> line_;
    std::unique_ptr<server::TMain> view_;

    desktop::TMyListWindow& list() { return view_->listWindow(); }
    server::ChannelRecord& channel() { return line_->channel(); }
    // The text of row 0, the only row these tests use.
    QString cell(int column) { return list().CellText(0, column); }
    QCheckBox* check(const char* name) {
        return view_->findChild<QCheckBox*>(QString::fromLatin1(name));
    }
    // The engine's settings file, where tests set values before building rows and look for what
    // closing wrote.
    platform::ProfileFile settingsFile() { return line_->engine().settings(); }
    server::ListenIn& listenIn() { return line_->engine().listenIn(); }

    // One row without a line: enough for what the view does with a channel record.
    void setUpOneChannel() {
        // Only the count changes and no server starts, so the row exists without a call and tests
        // fill the record by hand.
        line_->engine().channels().setChannelCount(1);
        view_->setUpChannels();
    }

    // The server on the line with its rows, and a call from `from` being recorded.
    bool startAndConnect(const std::string& from = "0301234567") {
        if (!line_->startServer()) {
            return false;
        }
        view_->setUpChannels();
        line_->placeIncomingCall(from);
        return line_->eventuallyWithEvents(
            [&] { return channel().state == server::DialogueState::Recording; });
    }

    // Answers the next transfer dialog: types `number` over the prefilled one (which it
    // keeps in `prefilled`) and presses the button.
    void answerTransferDialog(const QString& number, const char* button, QString& prefilled) {
        // A zero-time single shot runs once the event loop turns, which happens inside the modal
        // dialog's own loop after transferSelected opens it. So this must be queued before that
        // call, and prefilled must outlive the dialog because it is captured by reference. A
        // failing QVERIFY here leaves only the lambda.
        QTimer::singleShot(0, this, [number, button, &prefilled] {
            auto* dialog = qobject_cast<server::TransferDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("number"));
            prefilled = edit->text();
            edit->clear();
            QTest::keyClicks(edit, number);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)),
                              Qt::LeftButton);
        });
    }

private slots:
    // Each test gets a fresh engine on the simulated line and a view built on it before any rows
    // exist.
    void init() {
        line_ = std::make_unique<EngineOnLine>();
        line_->setUp();
        view_ = std::make_unique<server::TMain>(line_->engine());
        view_->resize(400, 200);
    }

    void cleanup() {
        view_.reset();
        line_->tearDown();
        line_.reset();
    }

    // Each column must be at least its first width and wide enough for its title. A ten-digit
    // number must fit the remote column without shortening. The one free row shows 1, frei and
    // colour 0.
    void columnsAndOneRowPerChannel() {
        setUpOneChannel();
        const QStringList titles = {"Kanal", "Status", "MSN", "Gegenstelle", "DTMF"};
        const QList<int> widths = {40, 100, 70, 70, 50};
        for (int column = 0; column < titles.size(); ++column) {
            QCOMPARE(list().model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
            // The first widths, wider where today's font needs it for the title.
            QVERIFY(list().columnWidth(column) >= widths[column]);
            QVERIFY(list().columnWidth(column) >= list().header()->sectionSizeHint(column));
        }
        const QString number = QStringLiteral("0301234567");
        QCOMPARE(list().shortenedText(number, list().columnWidth(kRemote)), number);
        QCOMPARE(list().model()->rowCount(), 1);
        QCOMPARE(cell(0), QStringLiteral("1"));
        QCOMPARE(cell(kStatus), QStringLiteral("frei"));
        QCOMPARE(list().RowColour(0), 0);
    }

    // The widths are stored as one comma list under the key "18" and read when the view is built,
    // which is why a new view is made here. Column 0's value of 44 is not checked.
    void storedColumnWidthsAreRestored() {
        QVERIFY(platform::ProfileFile::winIni().writeString("Telvanta", "18", "44,120,5,90,60"));
        view_ = std::make_unique<server::TMain>(line_->engine());
        QCOMPARE(list().columnWidth(1), 120);
        QCOMPARE(list().columnWidth(2), 70);  // 10 pixels or less keep the initial width
        QCOMPARE(list().columnWidth(4), 60);
    }

    // The list starts two check box heights below the top of the popup box. It keeps the box's x
    // as its margin left and right and the box's y as its margin at the bottom. E.g. a box at (8,
    // 8) that is 20 high, in a 420 by 260 client, gives a list at (8, 48) of 404 by 204.
    void listFillsTheClientBelowTheCheckBoxes() {
        view_->show();
        view_->resize(420, 260);
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        const QRect box = check("popupCheck")->geometry();
        const QRect expected(box.x(), box.y() + 2 * box.height(), 420 - 2 * box.x(),
                             260 - 2 * box.y() - 2 * box.height());
        QCOMPARE(list().geometry(), expected);
        QVERIFY(!check("listenCheck")->geometry().intersects(list().geometry()));
        QCOMPARE(check("popupCheck")->text(), QStringLiteral("Anrufe auf diesem Rechner melden"));
        QCOMPARE(check("listenCheck")->text(), QStringLiteral("Mithören"));
    }

    // The frame is sized from the rows: it is wider than all five columns together and taller than
    // one row plus a check box. Going from one channel to none takes exactly one row height off
    // the height and leaves the width as it was.
    void frameIsSizedToTheRows() {
        setUpOneChannel();
        int columns = 0;
        for (int column = 0; column < 5; ++column) {
            columns += list().columnWidth(column);
        }
        QVERIFY(view_->width() > columns);
        QVERIFY(view_->height() > list().sizeHintForRow(0) + check("popupCheck")->height());
        // Every row is in sight below the header.
        view_->show();
        QVERIFY(list().viewport()->height() >= list().sizeHintForRow(0));
        QVERIFY(list().visualRect(list().model()->index(0, 0)).bottom() <
                list().viewport()->height());
        const QSize oneRow = view_->size();
        const int rowHeight = list().sizeHintForRow(0);
        line_->engine().channels().setChannelCount(0);
        view_->setUpChannels();
        QCOMPARE(view_->width(), oneRow.width());
        QCOMPARE(view_->height(), oneRow.height() - rowHeight);
    }

    void statusTextAndColourOfTheState_data() {
        QTest::addColumn<bool>("hasCall");
        QTest::addColumn<server::DialogueState>("state");
        QTest::addColumn<server::DialogueStep>("step");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("colour");
        using server::DialogueState;
        using server::DialogueStep;
        QTest::newRow("idle") << false << DialogueState::Idle << DialogueStep() << "frei" << 0;
        QTest::newRow("ringing") << true << DialogueState::Ringing << DialogueStep() << "Klingeln"
                                 << 0;
        QTest::newRow("remote_query")
            << true << DialogueState::VoiceMail
            << DialogueStep(server::MessageSource::AnsweringMachine) << "Fernabfrage" << 0;
        QTest::newRow("takeover") << true << DialogueState::TakeOver << DialogueStep()
                                  << "Übernahmewunsch!" << 1;
        QTest::newRow("connecting_onward")
            << true << DialogueState::ConnectingOnward
            << DialogueStep(server::TransferStep::DialTarget) << "Weiterverbinden" << 1;
        QTest::newRow("call_back")
            << true << DialogueState::CallBack << DialogueStep() << "Rückruf" << 2;
        QTest::newRow("unknown") << true << DialogueState::ReturnToMailbox << DialogueStep()
                                 << "???" << 0;
    }

    // The record is filled by hand and the row is refreshed. The DTMF column shows the digits only
    // while the channel has a call.
    void statusTextAndColourOfTheState() {
        QFETCH(bool, hasCall);
        QFETCH(server::DialogueState, state);
        QFETCH(server::DialogueStep, step);
        QFETCH(QString, status);
        QFETCH(int, colour);
        setUpOneChannel();
        channel().inUse = hasCall;
        channel().state = state;
        channel().step = step;
        channel().dtmfDisplay = "12";
        view_->RefreshChannelRow(0);
        QCOMPARE(cell(kStatus), status);
        QCOMPARE(list().RowColour(0), colour);
        QCOMPARE(cell(kDtmf), hasCall ? QStringLiteral("12") : QString());
    }

    void realCallShowsItsStateAndParties_data() {
        QTest::addColumn<bool>("inPhoneBook");
        QTest::addColumn<QString>("remote");
        QTest::newRow("caller_not_in_phone_book") << false << "0301234567";
        QTest::newRow("caller_in_phone_book") << true << "Anna Beispiel";
    }

    // The phone book is written before the server starts. With a record for the caller's number,
    // the remote column shows the name; otherwise it shows the number. After the hang-up the
    // channel is freed and the row's MSN and remote cells are empty.
    void realCallShowsItsStateAndParties() {
        QFETCH(bool, inPhoneBook);
        QFETCH(QString, remote);
        if (inPhoneBook) {
            names::TelbookRecord anna;
            anna.name = "Anna Beispiel";
            anna.telephone = "0301234567";
            line_->installation().write("telbook.dat", names::encodeTelbookRecord(anna));
        }
        QVERIFY(startAndConnect());
        view_->RefreshChannelRow(0);
        QCOMPARE(cell(kStatus), QStringLiteral("Aufnahme"));
        QCOMPARE(cell(kMsn), QStringLiteral("4711"));
        QCOMPARE(cell(kRemote), remote);

        // After the caller hung up the row shows the free channel again.
        line_->engine().control().hangUp(0);
        QVERIFY(line_->eventuallyWithEvents([&] { return !channel().inUse; }));
        view_->RefreshChannelRow(0);
        QCOMPARE(cell(kStatus), QStringLiteral("frei"));
        QCOMPARE(cell(kMsn), QString());
        QCOMPARE(cell(kRemote), QString());
    }

    // With fifty digits, the cell shows the longest tail that fits the column. That tail fits
    // without shortening, while one more leading digit would need shortening. After the column is
    // halved and a 7 is added, the next refresh gives a shorter tail that ends in that 7 and fits
    // the narrower width.
    void dtmfColumnShowsTheTrailingDigitsThatFit() {
        setUpOneChannel();
        channel().inUse = true;
        channel().state = server::DialogueState::Announcement;
        const QString digits = QStringLiteral("0123456789").repeated(5);
        channel().dtmfDisplay = digits.toStdString();
        view_->RefreshChannelRow(0);
        const QString wide = cell(kDtmf);
        QVERIFY(!wide.isEmpty());
        QVERIFY(wide.size() < digits.size());
        QVERIFY(digits.endsWith(wide));
        const int width = list().columnWidth(kDtmf);
        QCOMPARE(list().shortenedText(wide, width), wide);
        const QString oneMore = digits.right(wide.size() + 1);
        QVERIFY2(list().shortenedText(oneMore, width) != oneMore, "the most digits that fit");

        // A narrower column shortens the text at the next digit.
        list().setColumnWidth(kDtmf, width / 2);
        channel().dtmfDisplay += "7";
        view_->RefreshChannelRow(0);
        const QString narrow = cell(kDtmf);
        QVERIFY(!narrow.isEmpty());
        QVERIFY(narrow.size() < wide.size());
        QVERIFY(narrow.endsWith(QLatin1Char('7')));
        QCOMPARE(list().shortenedText(narrow, width / 2), narrow);
    }

    // Three characters fit, so they are shown as they are, stars included.
    void fewDigitsAreShownWhole() {
        setUpOneChannel();
        channel().inUse = true;
        channel().dtmfDisplay = "1**";
        view_->RefreshChannelRow(0);
        QCOMPARE(cell(kDtmf), QStringLiteral("1**"));
    }

    // Transfer is offered only in an announcement with a services value of 1. Ringing, connecting
    // onward and call back grey it out, and so do a services value of 14 or no value. Disconnect
    // is offered whenever the channel has a call.
    void rowMenuGreysWhatTheChannelCannotDo_data() {
        QTest::addColumn<bool>("hasCall");
        QTest::addColumn<server::DialogueState>("state");
        QTest::addColumn<QString>("services");  // null: no [CAPI-Services] "1"
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<bool>("disconnect");
        using server::DialogueState;
        QTest::newRow("announcement") << true << DialogueState::Announcement << "1" << true << true;
        QTest::newRow("ringing") << true << DialogueState::Ringing << "1" << false << true;
        QTest::newRow("connecting_onward")
            << true << DialogueState::ConnectingOnward << "15" << false << true;
        QTest::newRow("call_back") << true << DialogueState::CallBack << "1" << false << true;
        QTest::newRow("no_call") << false << DialogueState::Idle << "1" << false << false;
        QTest::newRow("services_even")
            << true << DialogueState::Announcement << "14" << false << true;
        QTest::newRow("services_missing")
            << true << DialogueState::Announcement << QString() << false << true;
    }

    // In every case here the menu for the selected row has three entries: transfer, a separator
    // and disconnect, each carrying its command number as data.
    void rowMenuGreysWhatTheChannelCannotDo() {
        QFETCH(bool, hasCall);
        QFETCH(server::DialogueState, state);
        QFETCH(QString, services);
        QFETCH(bool, transfer);
        QFETCH(bool, disconnect);
        if (!services.isNull()) {
            QVERIFY(settingsFile().writeString("CAPI-Services", "1", services.toStdString()));
        }
        setUpOneChannel();
        channel().inUse = hasCall;
        channel().state = state;
        list().selectDisplayRow(0);

        const std::unique_ptr<QMenu> menu = view_->buildRowMenu();
        QVERIFY(menu != nullptr);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("&Vermitteln..."));
        QCOMPARE(actions[0]->data().toInt(), server::kCommandTransfer);
        QCOMPARE(actions[0]->isEnabled(), transfer);
        QVERIFY(actions[1]->isSeparator());
        QCOMPARE(actions[2]->text(), QStringLiteral("&Trennen..."));
        QCOMPARE(actions[2]->data().toInt(), server::kCommandDisconnect);
        QCOMPARE(actions[2]->isEnabled(), disconnect);
    }

    // With a call but no selected row there is no menu at all.
    void noRowMenuWithoutSelection() {
        setUpOneChannel();
        channel().inUse = true;
        QVERIFY(view_->buildRowMenu() == nullptr);
    }

    // A file at intern/TVwait.pcm, the last number 42 in win.ini and a recorded call are set up
    // first. The queued answer replaces 42 with 0815 and presses OK. The channel then dials 0815,
    // which becomes the new last number; it is read back under the other spelling of section and
    // key, so letter case is expected not to matter.
    void transferAsksAndConnectsOnward() {
        line_->installation().write("intern/TVwait.pcm", "PCMa?????" + std::string(4096, 'U'));
        QVERIFY(platform::ProfileFile::winIni().writeString("TELVANTA", "LRUNUMBER", "42"));
        QVERIFY(startAndConnect());
        list().selectDisplayRow(0);
        QString prefilled;
        answerTransferDialog(QStringLiteral("0815"), "ok", prefilled);
        view_->transferSelected();
        QCOMPARE(prefilled, QStringLiteral("42"));
        QCOMPARE(channel().state, server::DialogueState::ConnectingOnward);
        QVERIFY(server::isStep(channel().step, server::TransferStep::DialTarget));
        QCOMPARE(channel().targetNumber, std::string("0815"));
        QCOMPARE(platform::ProfileFile::winIni().lookup("Telvanta", "LRUNumber"),
                 std::optional<std::string>("0815"));
        // The exchange joins the caller with the target; the server stays in the conference.
        QVERIFY(line_->eventuallyWithEvents(
            [&] { return channel().transferState == server::transfer::kPhaseDone; }));
        QCOMPARE(line_->onExchange([](sim::Exchange& exchange) {
            return exchange.call(exchange.callNumbers().front())->transferredBy;
        }),
                 std::string("3PTY"));
        QCOMPARE(channel().state, server::DialogueState::ConnectingOnward);
        QVERIFY(channel().activityList.find(">_0815: ok,") != std::string::npos);
    }

    // Cancel leaves the call recording, sets no target and keeps 42 as the last number.
    void cancelledTransferChangesNothing() {
        QVERIFY(platform::ProfileFile::winIni().writeString("Telvanta", "LRUNumber", "42"));
        QVERIFY(startAndConnect());
        list().selectDisplayRow(0);
        QString prefilled;
        answerTransferDialog(QStringLiteral("0815"), "cancel", prefilled);
        view_->transferSelected();
        QCOMPARE(channel().state, server::DialogueState::Recording);
        QCOMPARE(channel().targetNumber, std::string());
        QCOMPARE(platform::ProfileFile::winIni().lookup("Telvanta", "LRUNumber"),
                 std::optional<std::string>("42"));
    }

    // No dialog answer is queued, so disconnecting has to clear the call without opening one; the
    // test waits until the channel is free.
    void disconnectClearsTheCallWithoutAsking() {
        QVERIFY(startAndConnect());
        list().selectDisplayRow(0);
        view_->disconnectSelected();
        QVERIFY(line_->eventuallyWithEvents([&] { return !channel().inUse; }));
    }

    // Clicking the box with nothing selected selects row 0. With no call on that row, listen-in is
    // switched on but hears no channel.
    void checkingListenInWithoutSelectionSelectsTheFirstRow() {
        setUpOneChannel();
        QCOMPARE(listenIn().listenChannel(), server::kListenInOff);
        QVERIFY(list().GetSelectedItems(1).empty());
        check("listenCheck")->click();
        QCOMPARE(list().GetSelectedItems(1), std::vector<int>{0});
        QCOMPARE(listenIn().listenChannel(), server::kListenInNoChannel);  // no call to hear
    }

    // The status text depends on whether the audio output could be opened on the test machine, so
    // either text is accepted. Clicking again switches listen-in off, closes the output and clears
    // the selection.
    void listenInFollowsTheSelectedCall() {
        QVERIFY(startAndConnect());
        check("listenCheck")->click();
        QCOMPARE(listenIn().listenChannel(), 0);
        const std::vector<std::string>& texts = line_->notices().statusTexts;
        QVERIFY(!texts.empty());
        QVERIFY(texts.back() == "Mithören aktiviert" || texts.back() == "Audio-Hardware belegt");

        check("listenCheck")->click();  // off again
        QCOMPARE(listenIn().listenChannel(), server::kListenInOff);
        QVERIFY(!listenIn().isOpen());
        QVERIFY(list().GetSelectedItems(1).empty());
    }

    // With HearEnable=1 the engine takes up the call by itself and selects its row. After the
    // hang-up it deselects the row and falls back to listening with no channel, with the output
    // closed.
    void listenInTakesUpAndLetsGoOfACallByItself() {
        QVERIFY(settingsFile().writeString("Common", "HearEnable", "1"));
        QVERIFY(startAndConnect());
        QCOMPARE(listenIn().listenChannel(), 0);
        QCOMPARE(line_->notices().rowSelections, std::vector<std::string>{"select 0"});
        line_->engine().control().hangUp(0);
        QVERIFY(line_->eventuallyWithEvents([&] { return !channel().inUse; }));
        QCOMPARE(listenIn().listenChannel(), server::kListenInNoChannel);
        QVERIFY(!listenIn().isOpen());
        QCOMPARE(line_->notices().rowSelections,
                 (std::vector<std::string>{"select 0", "deselect 0"}));
    }

    // Selecting and deselecting from the engine's side changes the list's selection directly.
    void heardRowIsSelectedAndDeselected() {
        setUpOneChannel();
        view_->selectChannelRow(0);
        QCOMPARE(list().GetSelectedItems(1), std::vector<int>{0});
        view_->deselectChannelRow(0);
        QVERIFY(list().GetSelectedItems(1).empty());
    }

    // The mode before selecting and the mode expected afterwards; 0 is the call's channel.
    void selectingARowWithACall_data() {
        QTest::addColumn<int>("modeBefore");
        QTest::addColumn<int>("modeAfter");
        QTest::newRow("listen_in_off_stays_off") << server::kListenInOff << server::kListenInOff;
        QTest::newRow("listen_in_on_hears_the_call") << server::kListenInNoChannel << 0;
    }

    // The window is shown and exposed first, and then the engine and events run for one second so
    // the list has time to report. A mode of off stays off, while on without a channel takes up
    // the call on channel 0.
    void selectingARowWithACall() {
        QFETCH(int, modeBefore);
        QFETCH(int, modeAfter);
        QVERIFY(startAndConnect());
        listenIn().setListenChannel(modeBefore);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        list().selectDisplayRow(0);  // the list reports the selected row once it drew it
        line_->runFor(1);
        QCOMPARE(listenIn().listenChannel(), modeAfter);
    }

    // A missing key checks the popup box and leaves the listen box clear; any value other than 0
    // checks a box.
    void checkBoxesFollowTheSettings_data() {
        QTest::addColumn<QString>("popupEnable");  // null: missing
        QTest::addColumn<QString>("hearEnable");
        QTest::addColumn<bool>("popupChecked");
        QTest::addColumn<bool>("listenChecked");
        QTest::newRow("defaults") << QString() << QString() << true << false;
        QTest::newRow("both_off") << "0"
                                  << "0" << false << false;
        QTest::newRow("both_on") << "1"
                                 << "1" << true << true;
        QTest::newRow("anything_but_zero") << "ja"
                                           << "yes" << true << true;
    }

    // The settings are written before the rows are set up. reportsCallsHere and the listen-in mode
    // are then expected to agree with the boxes.
    void checkBoxesFollowTheSettings() {
        QFETCH(QString, popupEnable);
        QFETCH(QString, hearEnable);
        QFETCH(bool, popupChecked);
        QFETCH(bool, listenChecked);
        if (!popupEnable.isNull()) {
            QVERIFY(settingsFile().writeString("Common", "PopupEnable", popupEnable.toStdString()));
        }
        if (!hearEnable.isNull()) {
            QVERIFY(settingsFile().writeString("Common", "HearEnable", hearEnable.toStdString()));
        }
        setUpOneChannel();
        QCOMPARE(check("popupCheck")->isChecked(), popupChecked);
        QCOMPARE(view_->reportsCallsHere(), popupChecked);
        QCOMPARE(check("listenCheck")->isChecked(), listenChecked);
        QCOMPARE(listenIn().listenChannel(),
                 listenChecked ? server::kListenInNoChannel : server::kListenInOff);
    }

    void canCloseWritesTheCheckBoxesAndTheColumnWidths_data() {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("listen");
        QTest::newRow("popup_only") << true << false;
        QTest::newRow("listen_only") << false << true;
    }

    // CanClose writes each box as 1 or 0 to the settings file. It writes all five widths,
    // comma-separated, to win.ini under "18", so the MSN width set to 90 shows up in third place.
    void canCloseWritesTheCheckBoxesAndTheColumnWidths() {
        QFETCH(bool, popup);
        QFETCH(bool, listen);
        setUpOneChannel();
        check("popupCheck")->setChecked(popup);
        check("listenCheck")->setChecked(listen);
        list().setColumnWidth(kMsn, 90);
        QVERIFY(view_->CanClose());
        QCOMPARE(settingsFile().lookup("Common", "PopupEnable"),
                 std::optional<std::string>(popup ? "1" : "0"));
        QCOMPARE(settingsFile().lookup("Common", "HearEnable"),
                 std::optional<std::string>(listen ? "1" : "0"));
        const std::string widths = std::to_string(list().columnWidth(0)) + "," +
                                   std::to_string(list().columnWidth(kStatus)) + ",90," +
                                   std::to_string(list().columnWidth(kRemote)) + "," +
                                   std::to_string(list().columnWidth(kDtmf));
        QCOMPARE(platform::ProfileFile::winIni().lookup("Telvanta", "18"),
                 std::optional<std::string>(widths));
    }
};

QTEST_MAIN(TMainTest)
#include "t_main_test.moc"
