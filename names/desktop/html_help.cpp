// showHtmlHelp: the help page in the desktop's browser, or the caller's message.
#include "common/desktop/message_box.h"
#include "names/desktop/help_topics.h"
#include "names/desktop/names_dialogs.h"
#include "names/help_page.h"
#include "names/names_context.h"

namespace names_desktop {

void showHtmlHelp(QWidget* parent, const QString& helpDirectory, const QString& file,
                  const QString& topic, const QString& noBrowserText, const QString& noFileText) {
    switch (
        names::openHelpPage(helpDirectory.toStdString(), file.toStdString(), topic.toStdString())) {
        case names::HelpOutcome::Opened:
            return;
        case names::HelpOutcome::FileMissing:
            desktop::showMessageBox(parent, noFileText.toStdString(), "Hinweis",
                                    desktop::MessageIcon::Information);
            return;
        case names::HelpOutcome::NoBrowser:
            desktop::showMessageBox(parent, noBrowserText.toStdString(), "Hinweis",
                                    desktop::MessageIcon::Information);
            return;
    }
}

void showAdministrationHelp(QWidget* parent) {
    showHtmlHelp(parent, QString::fromStdString(names::namesContext().helpDirectory),
                 QStringLiteral("TELVANTA.HTM"), QStringLiteral("benutzer"),
                 QStringLiteral("Kein HTML-Browser gefunden."),
                 QStringLiteral("Hilfedatei wurde nicht gefunden."));
}

}  // namespace names_desktop
