// The call action prompt on the offscreen platform: the input shows the configured command
// line, and storing it asks "Automatisches Starten" and writes both keys.
#include "common/desktop/call_action_prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "common/desktop/message_box.h"
#include "common/settings/settings_store.h"
#include "platform/profile_file.h"
#include "tests/support/temporary_directory.h"

namespace {

std::string winIniValue(const settings::Key& key) {
    return settings::readSetting(platform::ProfileFile::winIni(), key);
}

}  // namespace

class CallActionPromptTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsThePromptAndTheConfiguredLine();
    void storesTheLineAndTheAnswer_data();
    void storesTheLineAndTheAnswer();
    void emptyLineRemovesTheActionWithoutAsking();

private:
    std::unique_ptr<testing_support::TemporaryDirectory> directory_;
    std::vector<std::pair<std::string, std::string>> questions_;
};

void CallActionPromptTest::init() {
    directory_ = std::make_unique<testing_support::TemporaryDirectory>();
    qputenv("TELVANTA_WININI", QByteArray::fromStdString(directory_->file("win.ini")));
    directory_->write("win.ini",
                      "[Telvanta]\r\nAnrufAktion=notify-send &NR\r\n"
                      "AnrufAktionAuto=1\r\n");
    questions_.clear();
}

void CallActionPromptTest::cleanup() {
    desktop::setQuestionSink({});
    directory_.reset();
}

void CallActionPromptTest::showsThePromptAndTheConfiguredLine() {
    const QString prompt = QStringLiteral(
        "Geben Sie eine Kommandozeile ein, die bei einem Anruf "
        "ausgeführt werden soll.");
    desktop::CallActionPrompt dialog(nullptr, prompt);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Standardaktion bei Anruf"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("prompt"))->text(), prompt);
    QCOMPARE(dialog.field()->text(), QStringLiteral("notify-send &NR"));
    dialog.field()->setText(QStringLiteral("  xmessage &NA  "));
    QCOMPARE(dialog.commandLine(), QStringLiteral("xmessage &NA"));
}

void CallActionPromptTest::storesTheLineAndTheAnswer_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("automatic");
    QTest::newRow("Ja") << true << QStringLiteral("1");
    QTest::newRow("Nein") << false << QStringLiteral("0");
}

void CallActionPromptTest::storesTheLineAndTheAnswer() {
    QFETCH(bool, yes);
    QFETCH(QString, automatic);
    desktop::setQuestionSink([&](const std::string& text, const std::string& title) {
        questions_.emplace_back(text, title);
        return yes;
    });
    QVERIFY(desktop::storeCallAction(nullptr, QStringLiteral("xmessage \"&NA (&NR)\" &MSN")));
    QCOMPARE(winIniValue(settings::winini::kCallAction), "xmessage \"&NA (&NR)\" &MSN");
    QCOMPARE(QString::fromStdString(winIniValue(settings::winini::kCallActionAutomatic)),
             automatic);
    QCOMPARE(questions_.size(), std::size_t{1});
    QCOMPARE(questions_[0].second, "Automatisches Starten");
    QCOMPARE(questions_[0].first,
             "Soll die Aktion sofort automatisch ausgeführt werden, drücken Sie jetzt <Ja>, "
             "wenn sie erst durch Drücken des Start-Knopfes auf dem Popup-Dialog ausgeführt "
             "werden soll, drücken Sie jetzt bitte <Nein>.");
}

void CallActionPromptTest::emptyLineRemovesTheActionWithoutAsking() {
    desktop::setQuestionSink([&](const std::string& text, const std::string& title) {
        questions_.emplace_back(text, title);
        return true;
    });
    QVERIFY(desktop::storeCallAction(nullptr, QString()));
    QCOMPARE(winIniValue(settings::winini::kCallAction), "");
    QCOMPARE(winIniValue(settings::winini::kCallActionAutomatic), "0");
    QVERIFY(questions_.empty());
}

QTEST_MAIN(CallActionPromptTest)
#include "call_action_prompt_test.moc"
