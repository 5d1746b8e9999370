// The buttons of the link dialog, each closing it with its choice.
#include "config/menu_link_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "config/config_help.h"
#include "config/dialog_placement.h"

namespace config {
namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* created = new QPushButton(text, parent);
    created->setObjectName(QString::fromUtf8(name));
    created->setAutoDefault(false);
    parent->layout()->addWidget(created);
    return created;
}

}  // namespace

MenuLinkDialog::MenuLinkDialog(QWidget* parent, bool followUp) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Neue Verknüpfung zuweisen"));
    new QVBoxLayout(this);
    addChoice("disable",
              followUp ? QStringLiteral("Rücksprung") : QStringLiteral("Taste deaktivieren"),
              LinkChoice::Disable);
    addChoice("announcement", QStringLiteral("Ansage (Sprachdatei)"), LinkChoice::Announcement);
    addChoice("faxPolling", QStringLiteral("Faxabruf "), LinkChoice::FaxPolling);
    addChoice("voiceMail", QStringLiteral("Voicemail-Aufnahme"), LinkChoice::VoiceMail);
    addChoice("connect", QStringLiteral("Verbinden"), LinkChoice::Connect);
    button(this, "roomMonitoring", QStringLiteral("Raumüberwachung/Mikrofon"))->setEnabled(false);
    connect(button(this, "help", QStringLiteral("Hilfe")), &QPushButton::clicked, this,
            [this] { showHelp(this, "info"); });
    connect(button(this, "cancel", QStringLiteral("Abbruch")), &QPushButton::clicked, this,
            &QDialog::reject);
    placeDialog(*this, DialogPlacement::Centred);
}

void MenuLinkDialog::addChoice(const char* name, const QString& text, LinkChoice choice) {
    connect(button(this, name, text), &QPushButton::clicked, this, [this, choice] {
        choice_ = choice;
        accept();
    });
}

std::optional<LinkChoice> askLinkChoice(QWidget* parent, bool followUp) {
    MenuLinkDialog dialog(parent, followUp);
    return dialog.exec() == QDialog::Accepted ? dialog.choice() : std::nullopt;
}

}  // namespace config
