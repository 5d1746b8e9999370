// EditLCRTabelle: "LCR-Tabelle <name>", the area codes of one LCR table with the provider
// each is routed through. "Hinzufügen", "Bearbeiten" (also a double click) and "Löschen"
// write LCR.INI at once; "OK" and "Abbruch" only close, and tell the caller which it was.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/settings/installation_paths.h"
#include "config/configuration_dialog.h"
#include "config/lcr_file.h"
#include "config/select_provider.h"

class QTreeWidget;

namespace config {

class EditLCRTabelle : public ConfigurationDialog {
    Q_OBJECT

public:
    // The provider assignment; the real dialog unless a test answers it.
    using ProviderQuestion =
        std::function<std::optional<ProviderAssignment>(QWidget*, const ProviderAssignment&)>;

    EditLCRTabelle(const settings::InstallationPaths& paths, std::string table,
                   QWidget* parent = nullptr);

    void setProviderQuestion(ProviderQuestion question) { question_ = std::move(question); }
    QTreeWidget* entries() const { return entries_; }

    // The buttons' actions.
    void addEntry();
    void editEntry();
    void deleteEntry();

private:
    void listEntries(const std::string& selectAreaCode);
    // Writes the assignment; false (told in a box) when the file could not be written.
    bool store(const ProviderAssignment& assignment);

    std::string table_;
    LcrFile lcr_;
    ProviderQuestion question_;
    QTreeWidget* entries_;
};

}  // namespace config
