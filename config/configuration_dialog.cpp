// Placement, help and messages of the settings dialogs.
#include "config/configuration_dialog.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <utility>

#include "common/desktop/confirm_buttons.h"
#include "common/desktop/message_box.h"
#include "config/config_help.h"
#include "platform/case_insensitive_path.h"

namespace config {
namespace {

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "\n" + line;
    }
    return text;
}

// Can the file's first byte be read? False for a file without read permission and for a
// directory in the file's place.
bool isReadable(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    char first = 0;
    const bool readable = read(descriptor, &first, 1) >= 0;
    close(descriptor);
    return readable;
}

}  // namespace

ConfigurationDialog::ConfigurationDialog(settings::InstallationPaths paths, const QString& title,
                                         std::string helpTopic, DialogPlacement placement,
                                         QWidget* parent)
    : QDialog(parent),
      paths_(std::move(paths)),
      helpTopic_(std::move(helpTopic)),
      placement_(placement) {
    setWindowTitle(title);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &ConfigurationDialog::showHelp);
}

void ConfigurationDialog::showHelp() {
    config::showHelp(this, helpTopic_);
}

QDialogButtonBox* ConfigurationDialog::createConfirmButtons() {
    QDialogButtonBox* buttons = desktop::createOkCancelButtons(*this);
    buttons->addButton(createHelpButton(), QDialogButtonBox::HelpRole);
    return buttons;
}

QPushButton* ConfigurationDialog::createHelpButton() {
    auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
    help->setObjectName(QStringLiteral("help"));
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, &ConfigurationDialog::showHelp);
    return help;
}

void ConfigurationDialog::showError(const std::string& text) {
    desktop::showMessageBox(this, text, "Fehler", desktop::MessageIcon::Error);
}

void ConfigurationDialog::reportNotWritten(const std::vector<std::string>& files) {
    showError("Die Einstellungen konnten nicht gespeichert werden:" + joinedLines(files));
}

void ConfigurationDialog::reportUnreadable(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const std::optional<std::string> existing = platform::resolveExistingPath(file);
        if (existing && !isReadable(*existing)) {
            desktop::showMessageBox(this,
                                    "Die Datei " + *existing +
                                        " kann nicht gelesen werden.\nEs werden die "
                                        "Voreinstellungen angezeigt.",
                                    "Warnung", desktop::MessageIcon::Warning);
        }
    }
}

void ConfigurationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    placeDialog(*this, placement_);
}

}  // namespace config
