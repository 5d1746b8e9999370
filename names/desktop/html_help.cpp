// showHtmlHelp: the help page in the desktop's browser, or the caller's message.
#include "common/desktop/message_box.h"
#include "names/desktop/names_dialogs.h"
#include "names/help_page.h"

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

}  // namespace names_desktop
