#include "time_profiles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "common/settings/program_titles.h"
#include "config/config_help.h"
#include "config/config_time_profile.h"
#include "config/dialog_placement.h"
#include "config/new_time_prof.h"
#include "config/selection_entries.h"
#include "config/time_profile_list.h"

namespace config {
namespace {

constexpr std::string_view kHelpTopic = "zeitprofile";

// The text stands whole, as the user reads it, so that a search for it finds it.
// clang-format off
constexpr const char* kAmbiguousShortcutCode = "Der Namen ist leider nicht eindeutig, es würden identische Kurzwahlcodes entstehen";
// clang-format on

}  // namespace

TimeProfiles::TimeProfiles(const settings::InstallationPaths& paths, QWidget* parent)
    : QDialog(parent), paths_(paths), list_(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("Zeitprofile - Übersicht"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kurzwahlcode")});
    list_->setRootIsDecorated(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &TimeProfiles::editSelected);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](const QString& text, auto action) {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("&Neu"), &TimeProfiles::askNewProfile);
    addButton(QStringLiteral("&Löschen"), &TimeProfiles::deleteSelected);
    addButton(QStringLiteral("&Bearbeiten"), &TimeProfiles::editSelected);
    addButton(QStringLiteral("&Hilfe"), [this] { showHelp(this, kHelpTopic); });
    addButton(QStringLiteral("&Schließen"), &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    refresh({});
}

void TimeProfiles::run() {
    placeDialog(*this, DialogPlacement::BelowCentre);
    exec();
}

void TimeProfiles::refresh(const std::string& selectName) {
    list_->clear();
    for (const std::string& entry : timeProfileEntries(paths_.settings())) {
        const std::string name(chosenPart(entry));
        const std::string code = entry.substr(name.size() + 1);
        auto* item =
            new QTreeWidgetItem({QString::fromStdString(name), QString::fromStdString(code)});
        list_->addTopLevelItem(item);
        if (name == selectName) {
            list_->setCurrentItem(item);
        }
    }
}

std::string TimeProfiles::selectedName() const {
    const QTreeWidgetItem* item = list_->currentItem();
    return item != nullptr ? item->text(0).toStdString() : std::string();
}

void TimeProfiles::askNewProfile() {
    NewTimeProf dialog(this, paths_.settings());
    if (dialog.exec() == QDialog::Accepted && createProfile(dialog.name())) {
        edit(dialog.name(), dialog.startingCallProfile());
    }
}

bool TimeProfiles::createProfile(const std::string& name) {
    switch (createTimeProfile(paths_, name)) {
        case NewTimeProfileResult::Created:
            refresh(name);
            return true;
        case NewTimeProfileResult::AmbiguousCode:
            desktop::showMessageBox(this, kAmbiguousShortcutCode,
                                    std::string(settings::kConfigurationTitle),
                                    desktop::MessageIcon::Error);
            return false;
        case NewTimeProfileResult::NoFileName:
            desktop::showMessageBox(
                this, "Die Einstellungen konnten nicht gespeichert werden: " + paths_.settingsFile,
                "Fehler", desktop::MessageIcon::Error);
            return false;
    }
    return false;
}

void TimeProfiles::deleteSelected() {
    const std::string name = selectedName();
    if (name.empty()) {
        return;
    }
    switch (deleteTimeProfile(paths_, name)) {
        case DeleteTimeProfileResult::Deleted:
            refresh({});
            return;
        case DeleteTimeProfileResult::Protected:
            desktop::showMessageBox(this, "Diese Konfiguration darf nicht gelöscht werden",
                                    "Fehler", desktop::MessageIcon::Error);
            return;
        case DeleteTimeProfileResult::Failed:
            desktop::showMessageBox(
                this, "Die Einstellungen konnten nicht gespeichert werden: " + paths_.settingsFile,
                "Fehler", desktop::MessageIcon::Error);
            return;
    }
}

void TimeProfiles::editSelected() {
    const std::string name = selectedName();
    if (!name.empty()) {
        edit(name, {});
    }
}

void TimeProfiles::edit(const std::string& name, const std::string& startingCallProfile) {
    const std::optional<std::string> file = timeProfileFilePath(paths_, name);
    if (!file) {
        return;
    }
    ConfigTimeProfile editor(this, name, *file, paths_.settings(), startingCallProfile);
    placeDialog(editor, DialogPlacement::BelowCentre);
    editor.exec();
}

}  // namespace config
