// SelectLCRTabelle: "LCR-Tabellen", the LCR tables of LCR.INI to choose one for a period,
// and to create ("Neu/Kopieren", from a selected table when the user wants it), delete and
// edit them. "Zuweisen" closes with the selected table.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/settings/installation_paths.h"
#include "config/configuration_dialog.h"
#include "config/input.h"
#include "config/lcr_file.h"

class QListWidget;

namespace config {

class SelectLCRTabelle : public ConfigurationDialog {
    Q_OBJECT

public:
    // The name input and the table editor (true when it closed with "OK"); the real dialogs
    // unless a test answers them.
    using NameQuestion = std::function<std::optional<QString>(QWidget*, const InputRequest&)>;
    using Editor = std::function<bool(QWidget*, const std::string& table)>;

    SelectLCRTabelle(const settings::InstallationPaths& paths, std::string_view preselect,
                     QWidget* parent = nullptr);

    void setNameQuestion(NameQuestion question) { nameQuestion_ = std::move(question); }
    void setEditor(Editor editor) { editor_ = std::move(editor); }
    QListWidget* tableList() const { return list_; }
    // The selected table, or nothing.
    std::optional<std::string> selection() const;

    // The buttons' actions; "Zuweisen" is accept().
    void createTable();
    void deleteTable();
    void editTable();
    void accept() override;

private:
    void listTables(std::string_view select);

    LcrFile lcr_;
    QListWidget* list_;
    NameQuestion nameQuestion_;
    Editor editor_;
};

// Runs "LCR-Tabellen"; the table chosen with "Zuweisen", or nothing.
std::optional<std::string> chooseLcrTable(const settings::InstallationPaths& paths,
                                          std::string_view preselect, QWidget* parent);

}  // namespace config
