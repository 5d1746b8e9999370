// The help through the names library's help page.
#include "config_help.h"

#include <QString>

#include "common/settings/settings_vocabulary.h"
#include "names/desktop/names_dialogs.h"
#include "names/names_context.h"

namespace config {

void showHelp(QWidget* parent, std::string_view topic) {
    names_desktop::showHtmlHelp(
        parent, QString::fromStdString(names::namesContext().helpDirectory),
        QString::fromUtf8(settings::kHelpFileName.data(),
                          static_cast<qsizetype>(settings::kHelpFileName.size())),
        QString::fromUtf8(topic.data(), static_cast<qsizetype>(topic.size())),
        QStringLiteral("Kein HTML-Browser gefunden."),
        QStringLiteral("Hilfedatei wurde nicht gefunden."));
}

}  // namespace config
