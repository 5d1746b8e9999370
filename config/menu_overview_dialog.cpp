// Listing, creating and deleting the information menus, and opening the editor.
#include "config/menu_overview_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "common/settings/settings_vocabulary.h"
#include "config/dialog_controls.h"
#include "config/menu_editor_dialog.h"
#include "config/menu_links.h"
#include "names/file_helpers.h"
#include "platform/case_fold.h"
#include "platform/case_insensitive_path.h"

namespace config {
namespace {

bool isMenuName(const std::string& name) {
    return !name.empty() && name.size() <= static_cast<std::size_t>(kMenuNameLength) &&
           name.find_first_of(kNotInMenuNames) == std::string::npos;
}

}  // namespace

MenuOverviewDialog::MenuOverviewDialog(const settings::InstallationPaths& paths, QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("Infomenü - Übersicht"), "info",
                          DialogPlacement::Centred, parent),
      nameQuestion_(askInput),
      editor_([paths](QWidget* owner, const std::string& menuName) {
          MenuEditorDialog editor(paths, menuName, owner);
          editor.run();
      }) {
    createControls();
    listMenus();
}

void MenuOverviewDialog::createControls() {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("menus"));
    list_->setSortingEnabled(true);
    QPushButton* create = button(this, "new", "&Neu");
    QPushButton* remove = button(this, "delete", "&Löschen");
    QPushButton* edit = button(this, "edit", "&Bearbeiten");
    QPushButton* close = button(this, "close", "&Schließen");
    edit->setDefault(true);
    connect(create, &QPushButton::clicked, this, &MenuOverviewDialog::createMenu);
    connect(remove, &QPushButton::clicked, this, &MenuOverviewDialog::deleteMenu);
    connect(edit, &QPushButton::clicked, this, &MenuOverviewDialog::editMenu);
    connect(close, &QPushButton::clicked, this, &MenuOverviewDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &MenuOverviewDialog::editMenu);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {create, remove, edit}) {
        buttons->addWidget(each);
    }
    buttons->addWidget(createHelpButton());
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

void MenuOverviewDialog::listMenus() {
    list_->clear();
    for (const std::string& file :
         platform::listMatching(settings::menuFile(paths().programDirectory, "*"))) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(displayName(names::fileNameBody(file))), list_);
        item->setData(Qt::UserRole, QString::fromStdString(file));
    }
    list_->setCurrentRow(0);
}

std::optional<std::string> MenuOverviewDialog::selectedFile() const {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr) {
        return std::nullopt;
    }
    return item->data(Qt::UserRole).toString().toStdString();
}

bool MenuOverviewDialog::isListed(const std::string& name) const {
    for (int row = 0; row < list_->count(); ++row) {
        if (platform::equalsIgnoringCase(list_->item(row)->text().toStdString(), name)) {
            return true;
        }
    }
    return false;
}

void MenuOverviewDialog::createMenu() {
    const InputRequest request{
        QStringLiteral("Bitte geben Sie den gewünschten Namen für das neue Infomenü an (max. 8 "
                       "Zeichen)"),
        QString(), Input::kLongestText, InputCharacters::Any, "info"};
    const std::optional<QString> entered = nameQuestion_(this, request);
    if (!entered) {
        return;
    }
    const std::string name = entered->trimmed().toStdString();
    if (!isMenuName(name) || isListed(name)) {
        showError("Falsche Eingabe, bitte wiederholen");
        return;
    }
    openEditor(platform::foldCase(name));
}

void MenuOverviewDialog::deleteMenu() {
    if (const std::optional<std::string> file = selectedFile()) {
        std::remove(file->c_str());
        listMenus();
    }
}

void MenuOverviewDialog::editMenu() {
    if (const std::optional<std::string> file = selectedFile()) {
        openEditor(names::fileNameBody(*file));
    }
}

void MenuOverviewDialog::openEditor(const std::string& name) {
    editor_(this, name);
    accept();
}

}  // namespace config
