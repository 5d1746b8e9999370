// ConfigLCR: "LCR-Zeittafel", the least-cost routing settings. The periods of the two day
// types ("Werktage" Monday to Friday, "Wochenende" Saturday, Sunday and holidays) with the
// LCR table each uses, the local area codes and the provider of local calls, and the switch
// "LCR aktiv" (telvanta.ini "Common" "LCR").
//
// A day type without periods gets its first one, the whole day, from the table chosen with
// "Andere LCR-Tabelle"; "Neue Zeitgrenze" and "Zeitraum löschen" then split and merge it.
// Period and local-area-code changes are written to LCR.INI at once and stay after
// "Abbruch"; "OK" writes the local-call provider and the switch.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/settings/installation_paths.h"
#include "config/configuration_dialog.h"
#include "config/input2.h"
#include "config/lcr_file.h"
#include "config/period_list_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace config {

class ConfigLCR : public ConfigurationDialog {
    Q_OBJECT

public:
    enum class DayType { Workdays, Weekend };

    // The questions the dialog asks besides the new boundary (PeriodListView); the real
    // dialogs unless a test answers them.
    struct Questions {
        std::function<std::optional<std::string>(QWidget*, std::string_view preselect)> table;
        std::function<std::optional<std::pair<QString, QString>>(QWidget*, const Input2Request&)>
            localArea;
    };

    ConfigLCR(const settings::InstallationPaths& paths, QWidget* parent = nullptr);

    Questions& questions() { return questions_; }
    PeriodListView* periods() const { return periods_; }
    QTreeWidget* localAreaCodes() const { return localAreaCodes_; }
    QComboBox* localCallProvider() const { return provider_; }
    QCheckBox* lcrActive() const { return active_; }
    DayType dayType() const { return dayType_; }

    // The buttons' actions.
    void showDayType(DayType dayType);
    void changeTable();
    void addLocalAreaCode();
    void deleteLocalAreaCode();
    void accept() override;

private:
    void createControls();
    QWidget* createLocalCalls();
    void listLocalAreaCodes(const std::string& select);

    LcrFile lcr_;
    Questions questions_;
    DayType dayType_ = DayType::Workdays;
    QCheckBox* active_;
    std::array<QPushButton*, 2> dayTypeButtons_{};
    std::array<QLabel*, 2> dayTypeMarks_{};
    PeriodListView* periods_;
    QTreeWidget* localAreaCodes_;
    QComboBox* provider_;
};

}  // namespace config
