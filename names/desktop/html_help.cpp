// showHtmlHelp: the help page in the program's own help window, or the caller's message.
#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "names/desktop/help_topics.h"
#include "names/desktop/help_window.h"
#include "names/desktop/names_dialogs.h"
#include "names/help_page.h"
#include "names/names_context.h"

namespace names_desktop {

void showHtmlHelp(QWidget* parent, const QString& helpDirectory, const QString& file,
                  const QString& topic, const QString& noBrowserText, const QString& noFileText) {
    const std::optional<std::string> page =
        names::helpPagePath(helpDirectory.toStdString(), file.toStdString());
    if (!page) {
        desktop::showMessageBox(parent, noFileText.toStdString(), "Hinweis",
                                desktop::MessageIcon::Information);
        return;
    }
    if (desktop::isHeadless()) {
        // Without a display there is nowhere to show the page.
        desktop::showMessageBox(parent, noBrowserText.toStdString(), "Hinweis",
                                desktop::MessageIcon::Information);
        return;
    }
    openHelpWindow(parent, QString::fromStdString(*page), topic);
}

void showAdministrationHelp(QWidget* parent) {
    showHtmlHelp(parent, QString::fromStdString(names::namesContext().helpDirectory),
                 QStringLiteral("TELVANTA.HTM"), QStringLiteral("benutzer"),
                 QStringLiteral("Kein HTML-Browser gefunden."),
                 QStringLiteral("Hilfedatei wurde nicht gefunden."));
}

}  // namespace names_desktop
