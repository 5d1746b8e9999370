// MenuOverviewDialog: "Infomenü - Übersicht", the information menus of the program directory
// (every "*.mnu"), to create, delete and open in the editor.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "common/settings/installation_paths.h"
#include "config/configuration_dialog.h"
#include "config/input.h"

class QListWidget;

namespace config {

class MenuOverviewDialog : public ConfigurationDialog {
    Q_OBJECT

public:
    // The name input and the editor; the real dialogs unless a test answers them.
    using NameQuestion = std::function<std::optional<QString>(QWidget*, const InputRequest&)>;
    using Editor = std::function<void(QWidget*, const std::string& menuName)>;

    MenuOverviewDialog(const settings::InstallationPaths& paths, QWidget* parent = nullptr);

    void setNameQuestion(NameQuestion question) { nameQuestion_ = std::move(question); }
    void setEditor(Editor editor) { editor_ = std::move(editor); }
    QListWidget* menuList() const { return list_; }

    // "Neu", "Löschen", "Bearbeiten".
    void createMenu();
    void deleteMenu();
    void editMenu();

private:
    void createControls();
    void listMenus();
    // The selected menu's file, or nothing.
    std::optional<std::string> selectedFile() const;
    bool isListed(const std::string& name) const;
    void openEditor(const std::string& name);

    QListWidget* list_;
    NameQuestion nameQuestion_;
    Editor editor_;
};

}  // namespace config
