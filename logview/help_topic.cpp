// Help topics through the names library's help window.
#include "logview/help_topic.h"

#include <QString>

#include "names/desktop/names_dialogs.h"

namespace logview {

void openHelpTopic(QWidget* parent, const std::string& helpDirectory, const char* topic) {
    names_desktop::showHtmlHelp(parent, QString::fromStdString(helpDirectory),
                                QStringLiteral("TELVANTA.HTM"), QString::fromLatin1(topic),
                                QStringLiteral("Kein HTML-Browser gefunden."),
                                QStringLiteral("Hilfedatei wurde nicht gefunden."));
}

}  // namespace logview
