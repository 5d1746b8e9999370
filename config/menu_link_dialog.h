// MenuLinkDialog: "Neue Verknüpfung zuweisen", where the owner picks what a key of an
// information menu node leads to. In follow-up mode "Taste deaktivieren" reads "Rücksprung".
// Room monitoring is shown but cannot be chosen.
#pragma once

#include <QDialog>
#include <optional>

#include "common/menus/menu_entry_list.h"

namespace config {

enum class LinkChoice {
    Disable,       // "Taste deaktivieren" / "Rücksprung"
    Announcement,  // "Ansage (Sprachdatei)"
    FaxPolling,    // "Faxabruf "
    VoiceMail,     // "Voicemail-Aufnahme"
    Connect,       // "Verbinden"
};

class MenuLinkDialog : public QDialog {
    Q_OBJECT

public:
    MenuLinkDialog(QWidget* parent, bool followUp);

    std::optional<LinkChoice> choice() const { return choice_; }

private:
    void addChoice(const char* name, const QString& text, LinkChoice choice);

    std::optional<LinkChoice> choice_;
};

// Runs the dialog; nothing on "Abbruch".
std::optional<LinkChoice> askLinkChoice(QWidget* parent, bool followUp);

}  // namespace config
