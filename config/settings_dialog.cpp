// Placement, help and messages of the settings dialogs.
#include "config/settings_dialog.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <utility>

#include "common/desktop/message_box.h"
#include "common/settings/settings_vocabulary.h"
#include "names/desktop/names_dialogs.h"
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

SettingsDialog::SettingsDialog(settings::InstallationPaths paths, const QString& title,
                               std::string helpTopic, DialogPlacement placement, QWidget* parent)
    : QDialog(parent),
      paths_(std::move(paths)),
      helpTopic_(std::move(helpTopic)),
      placement_(placement) {
    setWindowTitle(title);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &SettingsDialog::showHelp);
}

void SettingsDialog::showHelp() {
    names_desktop::showHtmlHelp(this, QString::fromStdString(paths_.helpDirectory),
                                QString::fromUtf8(settings::kHelpFileName.data(),
                                                  static_cast<int>(settings::kHelpFileName.size())),
                                QString::fromStdString(helpTopic_),
                                QStringLiteral("Kein HTML-Browser gefunden."),
                                QStringLiteral("Hilfedatei wurde nicht gefunden."));
}

QDialogButtonBox* SettingsDialog::createConfirmButtons() {
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    buttons->addButton(createHelpButton(), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    return buttons;
}

QPushButton* SettingsDialog::createHelpButton() {
    auto* help = new QPushButton(QStringLiteral("&Hilfe"), this);
    help->setObjectName(QStringLiteral("help"));
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, &SettingsDialog::showHelp);
    return help;
}

void SettingsDialog::showError(const std::string& text) {
    desktop::showMessageBox(this, text, "Fehler", desktop::MessageIcon::Error);
}

void SettingsDialog::reportNotWritten(const std::vector<std::string>& files) {
    showError("Die Einstellungen konnten nicht gespeichert werden:" + joinedLines(files));
}

void SettingsDialog::reportUnreadable(const std::vector<std::string>& files) {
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

void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* shownOn = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(shownOn->availableGeometry().center());
        if (placement_ == DialogPlacement::Lowered) {
            frame.translate(0, kLoweredBy);
        }
        move(frame.topLeft());
    }
}

}  // namespace config
