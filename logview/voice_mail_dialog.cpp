// One user's mailbox.
#include "logview/voice_mail_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/messages/message_files.h"
#include "logview/help_topic.h"
#include "logview/message_actions.h"
#include "logview/message_texts.h"
#include "logview/t_forward.h"
#include "names/voice_mail_users.h"
#include "platform/case_fold.h"
#include "platform/text_encoding.h"

namespace logview {
namespace {

constexpr int kRefillInterval = 2000;  // in milliseconds
constexpr std::size_t kUserNameLimit = 30;
constexpr int kPathRole = Qt::UserRole;

QPushButton* addButton(QVBoxLayout* layout, const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

}  // namespace

VoiceMailDialog::VoiceMailDialog(QWidget* parent, std::string userNumber,
                                 std::string workingDirectory, std::string programDirectory,
                                 std::string helpDirectory, std::function<int()> newLines)
    : QDialog(parent),
      userNumber_(std::move(userNumber)),
      workingDirectory_(std::move(workingDirectory)),
      programDirectory_(std::move(programDirectory)),
      helpDirectory_(std::move(helpDirectory)),
      newLines_(std::move(newLines)),
      messages_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Empfangene Voice-Mail:"));
    if (const std::optional<names::TelbookRecord> user = names::userByNumber(userNumber_)) {
        setWindowTitle(QStringLiteral("Voicebox von %1 (%2)")
                           .arg(QString::fromStdString(std::string(
                                    platform::firstCharacters(user->name, kUserNameLimit))),
                                QString::fromStdString(userNumber_)));
    }
    messages_->setObjectName(QStringLiteral("control122"));
    messages_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    messages_->setMinimumWidth(520);
    auto* buttons = new QVBoxLayout;
    QPushButton* listenButton = addButton(buttons, QStringLiteral("Anhören"), "control128");
    QPushButton* forwardButton = addButton(buttons, QStringLiteral("Weiterleiten"), "control134");
    QPushButton* deleteButton = addButton(buttons, QStringLiteral("Löschen"), "control333");
    buttons->addStretch();
    QPushButton* closeButton = addButton(buttons, QStringLiteral("Schließen"), "control1");
    QPushButton* helpButton = addButton(buttons, QStringLiteral("Hilfe"), "control9");
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(messages_, 1);
    layout->addLayout(buttons);

    connect(listenButton, &QPushButton::clicked, this, &VoiceMailDialog::listen);
    connect(forwardButton, &QPushButton::clicked, this, &VoiceMailDialog::forwardSelected);
    connect(deleteButton, &QPushButton::clicked, this, &VoiceMailDialog::deleteSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(helpButton, &QPushButton::clicked, this,
            [this] { openHelpTopic(this, helpDirectory_, "vmanh"); });
    connect(messages_, &QListWidget::itemActivated, this, &VoiceMailDialog::listen);
    connect(messages_, &QListWidget::itemClicked, this, &VoiceMailDialog::listen);
    fill();
    connect(&refill_, &QTimer::timeout, this, [this] {
        if (newLines_() != filledAt_) {
            fill();
        }
    });
    refill_.start(kRefillInterval);
}

void VoiceMailDialog::fill() {
    filledAt_ = newLines_();
    messages_->clear();
    for (const messages::MessageFile& file :
         messages::listMessageFiles(workingDirectory_ + "mail/", userNumber_)) {
        QString text =
            QString::fromStdString(recordingTimeText(file.modified) + "     " +
                                   platform::foldCase(file.name) + "\t" + senderText(file.path));
        if (file.unheard) {
            text += QStringLiteral("  (neu)");
        }
        auto* item = new QListWidgetItem(text, messages_);
        item->setData(kPathRole, QString::fromStdString(file.path));
    }
}

QString VoiceMailDialog::selectedPath() const {
    const QListWidgetItem* item = messages_->currentItem();
    return item == nullptr ? QString() : item->data(kPathRole).toString();
}

void VoiceMailDialog::listen() {
    const QString path = selectedPath();
    if (path.isEmpty()) {
        return;
    }
    playPcmFile(path, HeardMark::Clear);
    // The mark "neu" goes with the first hearing.
    if (QListWidgetItem* item = messages_->currentItem()) {
        item->setText(item->text().remove(QStringLiteral("  (neu)")));
    }
}

void VoiceMailDialog::deleteSelected() {
    const QString path = selectedPath();
    if (path.isEmpty() || !messages::deleteMessageFile(path.toStdString())) {
        return;
    }
    delete messages_->takeItem(messages_->currentRow());
}

void VoiceMailDialog::forwardSelected() {
    const QString path = selectedPath();
    if (path.isEmpty()) {
        return;
    }
    TForward dialog(this, path, workingDirectory_, programDirectory_, helpDirectory_);
    dialog.exec();
    fill();
}

}  // namespace logview
