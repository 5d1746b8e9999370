// The forward dialog.
#include "logview/t_forward.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/messages/message_forward.h"
#include "logview/help_topic.h"
#include "names/telbook_file.h"

namespace logview {
namespace {

constexpr std::size_t kUserNumberLength = 5;

}  // namespace

TForward::TForward(QWidget* parent, QString messagePath, std::string workingDirectory,
                   std::string programDirectory, std::string helpDirectory)
    : QDialog(parent),
      messagePath_(std::move(messagePath)),
      workingDirectory_(std::move(workingDirectory)),
      programDirectory_(std::move(programDirectory)),
      helpDirectory_(std::move(helpDirectory)),
      users_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Weiterleiten der Nachricht an:"));
    users_->setObjectName(QStringLiteral("control139"));
    users_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    users_->setSortingEnabled(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Weiterleiten"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TForward::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TForward::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { openHelpTopic(this, helpDirectory_, "uml"); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(users_);
    layout->addWidget(buttons);
    fillUsers();
}

void TForward::fillUsers() {
    for (const names::TelbookRecord& record :
         names::TelbookFile(workingDirectory_ + "telbook.dat").records()) {
        if (record.isVoiceMailUser()) {
            users_->addItem(QString::fromStdString(record.userNumber + "     " + record.name));
        }
    }
}

std::vector<std::string> TForward::forwardToSelected() {
    std::vector<std::string> copies;
    const QList<QListWidgetItem*> selected = users_->selectedItems();
    for (int index = 0; index < selected.size() && index < kMaximumTargets; ++index) {
        const std::string target = selected[index]->text().left(kUserNumberLength).toStdString();
        const std::optional<std::string> copy = messages::forwardMessage(
            workingDirectory_ + "MAIL/", messagePath_.toStdString(), target);
        if (copy) {
            [[maybe_unused]] const bool notified =
                messages::notifyForwardedMessage(target, *copy, programDirectory_);
            copies.push_back(*copy);
        }
    }
    return copies;
}

void TForward::accept() {
    forwardToSelected();
    QDialog::accept();
}

}  // namespace logview
