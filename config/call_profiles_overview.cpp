// The call profile overview: listing, creating, deleting and editing call profiles.
#include "config/call_profiles_overview.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/call_profile_list.h"
#include "config/call_profile_sheet.h"
#include "config/dialog_controls.h"
#include "config/input.h"

namespace config {
CallProfilesOverview::CallProfilesOverview(const settings::InstallationPaths& paths,
                                           QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("Anrufprofile - Übersicht"), "anrufprofile",
                          DialogPlacement::BelowCentre, parent),
      list_(new QListWidget(this)) {
    list_->setObjectName(QStringLiteral("profiles"));
    connect(list_, &QListWidget::itemDoubleClicked, this, &CallProfilesOverview::editSelected);

    QPushButton* create = button(this, "new", "&Neu");
    QPushButton* remove = button(this, "delete", "&Löschen");
    QPushButton* edit = button(this, "edit", "&Bearbeiten");
    QPushButton* close = button(this, "close", "&Schließen");
    connect(create, &QPushButton::clicked, this, &CallProfilesOverview::createProfile);
    connect(remove, &QPushButton::clicked, this, &CallProfilesOverview::deleteSelected);
    connect(edit, &QPushButton::clicked, this, &CallProfilesOverview::editSelected);
    connect(close, &QPushButton::clicked, this, &CallProfilesOverview::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {create, remove, edit, createHelpButton(), close}) {
        buttons->addWidget(each);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    reportUnreadable({paths.settingsFile});
    reload({});
}

void CallProfilesOverview::reload(const std::string& selected) {
    list_->clear();
    for (const std::string& name : callProfileNames(paths().settings())) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), list_);
        if (name == selected) {
            list_->setCurrentItem(item);
        }
    }
}

std::string CallProfilesOverview::selectedName() const {
    const QListWidgetItem* item = list_->currentItem();
    return item != nullptr && item->isSelected() ? item->text().toStdString() : std::string();
}

void CallProfilesOverview::createProfile() {
    const std::optional<QString> entered = askInput(
        this, InputRequest{.prompt = QStringLiteral(
                               "Bitte geben Sie einen Namen für das neue Anrufprofil ein!"),
                           .initialText = {},
                           .maximumLength = Input::kLongestText,
                           .characters = InputCharacters::Any,
                           .helpTopic = helpTopic()});
    if (!entered) {
        return;
    }
    const std::string name = entered->toStdString();
    if (!addCallProfile(paths().settings(), name)) {
        reportNotWritten({paths().settingsFile});
        return;
    }
    edit(name);
}

void CallProfilesOverview::deleteSelected() {
    const std::string name = selectedName();
    if (name.empty()) {
        return;
    }
    if (!deleteCallProfile(paths().settings(), name)) {
        reportNotWritten({paths().settingsFile});
    }
    reload({});
}

void CallProfilesOverview::editSelected() {
    const std::string name = selectedName();
    if (!name.empty()) {
        edit(name);
    }
}

void CallProfilesOverview::edit(const std::string& name) {
    CallProfileSheet sheet(paths(), name, this);
    sheet.run();
    reload(name);
}

}  // namespace config
