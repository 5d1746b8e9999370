// Every user's voice mails.
#include "logview/all_voice_mail.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/messages/message_files.h"
#include "logview/help_topic.h"
#include "logview/message_texts.h"
#include "names/voice_mail_users.h"
#include "platform/case_fold.h"
#include "platform/text_encoding.h"

namespace logview {
namespace {

constexpr std::size_t kUserNameLimit = 30;
constexpr std::size_t kUserNumberLength = 5;
constexpr std::uint64_t kBytesPerSecond = 8000;

bool isVoiceMail(const std::string& name) {
    return !name.empty() && std::string_view("rRiI").find(name.front()) == std::string_view::npos;
}

std::string recipientName(const std::string& name) {
    const std::optional<names::TelbookRecord> user =
        names::userByNumber(name.substr(0, kUserNumberLength));
    return user ? std::string(platform::firstCharacters(user->name, kUserNameLimit))
                : std::string("unbekannt");
}

}  // namespace

AllVoiceMail::AllVoiceMail(QWidget* parent, std::string workingDirectory, std::string helpDirectory,
                           std::function<int()> newLines)
    : QDialog(parent),
      workingDirectory_(std::move(workingDirectory)),
      helpDirectory_(std::move(helpDirectory)),
      newLines_(std::move(newLines)),
      messages_(new QTreeWidget(this)),
      total_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Voicemails:"));
    messages_->setObjectName(QStringLiteral("control122"));
    messages_->setRootIsDecorated(false);
    messages_->setHeaderLabels({QStringLiteral("Empfänger"), QStringLiteral("Datum,Uhrzeit"),
                                QStringLiteral("Dateiname"), QStringLiteral("Sek."),
                                QStringLiteral("Absender")});
    const int widths[] = {150, 110, 100, 50};
    for (int column = 0; column < 4; ++column) {
        messages_->setColumnWidth(column, widths[column]);
    }
    messages_->setMinimumWidth(580);
    total_->setObjectName(QStringLiteral("control362"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messages_, 1);
    layout->addWidget(total_);
    layout->addWidget(buttons);
    const auto openHelp = [this] { openHelpTopic(this, helpDirectory_, "vmkontr"); };
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::helpRequested, this, openHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, openHelp);
    fill();
    connect(&refill_, &QTimer::timeout, this, [this] {
        if (newLines_() != filledAt_) {
            fill();
        }
    });
    refill_.start(kRefillInterval);
}

void AllVoiceMail::fill() {
    filledAt_ = newLines_();
    messages_->clear();
    std::uint64_t bytes = 0;
    for (const messages::MessageFile& file :
         messages::listMessageFiles(workingDirectory_ + "mail/", "")) {
        if (!isVoiceMail(file.name)) {
            continue;
        }
        const std::string texts[] = {recipientName(file.name), recordingTimeText(file.modified),
                                     platform::foldCase(file.name),
                                     std::to_string(file.size / kBytesPerSecond),
                                     senderText(file.path)};
        auto* item = new QTreeWidgetItem(messages_);
        for (int column = 0; column < 5; ++column) {
            item->setText(column, QString::fromStdString(texts[column]));
        }
        bytes += file.size;
    }
    total_->setText(QStringLiteral("Gesamtgröße: %1 KByte").arg(bytes / 1024));
}

}  // namespace logview
