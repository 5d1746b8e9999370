// Listing, playing and replacing the internal announcements.
#include "config/internal_announcements_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "common/settings/settings_vocabulary.h"
#include "config/dialog_controls.h"
#include "config/pcm_preview.h"
#include "names/file_helpers.h"
#include "platform/case_insensitive_path.h"

namespace config {
InternalAnnouncementsDialog::InternalAnnouncementsDialog(const settings::InstallationPaths& paths,
                                                         QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("Konfiguration der Standardansagen"), "sonst",
                          DialogPlacement::Centred, parent),
      choice_(paths, this) {
    createControls();
    listAnnouncements();
    // Selecting an entry plays it; the first one is selected without being played.
    connect(list_, &QListWidget::currentRowChanged, this,
            &InternalAnnouncementsDialog::playSelected);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            &InternalAnnouncementsDialog::playSelected);
}

void InternalAnnouncementsDialog::createControls() {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("announcements"));
    reassign_ = button(this, "reassign", "Ansage &neu belegen");
    listen_ = button(this, "listen", "Ansage an&hören");
    QPushButton* close = button(this, "close", "&Schließen");
    close->setDefault(true);
    connect(reassign_, &QPushButton::clicked, this, &InternalAnnouncementsDialog::reassignSelected);
    connect(listen_, &QPushButton::clicked, this, &InternalAnnouncementsDialog::playSelected);
    connect(close, &QPushButton::clicked, this, &InternalAnnouncementsDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(reassign_);
    buttons->addWidget(listen_);
    buttons->addWidget(createHelpButton());
    buttons->addStretch();
    buttons->addWidget(close);

    auto* listColumn = new QVBoxLayout;
    auto* label = new QLabel(QStringLiteral("Interne &Ansagen:"), this);
    label->setBuddy(list_);
    listColumn->addWidget(label);
    listColumn->addWidget(list_);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);
}

void InternalAnnouncementsDialog::listAnnouncements() {
    const std::string pattern = paths().programDirectory +
                                std::string(settings::kInternalAnnouncementFolder) + "/" +
                                std::string(settings::kInternalAnnouncementPattern);
    for (const std::string& file : platform::listMatching(pattern)) {
        auto* item = new QListWidgetItem(QString::fromStdString(names::fileName(file)).toUpper());
        item->setData(Qt::UserRole, QString::fromStdString(file));
        list_->addItem(item);
    }
    list_->setCurrentRow(0);
    reassign_->setEnabled(list_->count() > 0);
    listen_->setEnabled(list_->count() > 0);
}

std::string InternalAnnouncementsDialog::selectedFile() const {
    const QListWidgetItem* item = list_->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

void InternalAnnouncementsDialog::play(const std::string& pcmPath) {
    lastPlayedFile_ = pcmPath;
    lastPlayResult_ = playPcmFile(pcmPath);
}

void InternalAnnouncementsDialog::playSelected() {
    if (const std::string selected = selectedFile(); !selected.empty()) {
        play(selected);
    }
}

void InternalAnnouncementsDialog::reassignSelected() {
    const std::string selected = selectedFile();
    if (selected.empty()) {
        return;
    }
    const std::optional<std::string> chosen = choice_.choose(SoundFileLocation::Anywhere);
    if (!chosen) {
        return;
    }
    play(*chosen);
    if (!desktop::askQuestion(this, "Wollen Sie diese Ansage wirklich zuordnen?", "Rückfrage",
                              desktop::MessageIcon::Question, desktop::QuestionButtons::YesNo)) {
        return;
    }
    if (!names::copyFile(selected, *chosen, names::CopyMode::Overwrite)) {
        showError("Die Datei " + *chosen + " konnte nicht nach " + selected + " kopiert werden.");
    }
}

}  // namespace config
