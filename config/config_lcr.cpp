// The LCR time table.
#include "config_lcr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "common/settings/settings_store.h"
#include "config/dialog_controls.h"
#include "config/select_lcr_tabelle.h"
#include "config/select_provider.h"
#include "names/providers.h"

namespace config {
namespace {

constexpr std::string_view kHelpTopic = "lcr";
constexpr int kLocalListHeight = 120;  // in pixels

std::string_view sectionOf(ConfigLCR::DayType dayType) {
    switch (dayType) {
        case ConfigLCR::DayType::Workdays:
            return settings::kLcrWorkdaysSection;
        case ConfigLCR::DayType::Weekend:
            return settings::kLcrWeekendSection;
    }
    return settings::kLcrWorkdaysSection;
}

std::size_t indexOf(ConfigLCR::DayType dayType) {
    return dayType == ConfigLCR::DayType::Workdays ? 0 : 1;
}

// "LCR" is on unless it begins with '0'.
bool isLcrOn(const platform::ProfileFile& settingsFile) {
    return settings::readSwitchSetting(settingsFile, settings::common::kLcr);
}

}  // namespace

ConfigLCR::ConfigLCR(const settings::InstallationPaths& paths, QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("LCR-Zeittafel"), std::string(kHelpTopic),
                          DialogPlacement::Centred, parent),
      lcr_(paths.programDirectory),
      active_(checkBox(this, "lcrActive", "LCR &aktiv")),
      periods_(new PeriodListView(this, QStringLiteral("LCR-Tabelle"), std::string(kHelpTopic))),
      localAreaCodes_(new QTreeWidget(this)),
      provider_(new QComboBox(this)) {
    questions_.table = [paths](QWidget* owner, std::string_view preselect) {
        return chooseLcrTable(paths, preselect, owner);
    };
    questions_.localArea = askInput2;
    createControls();

    reportUnreadable({paths.settingsFile, lcr_.file().path()});
    showDayType(DayType::Workdays);
    for (const std::string& name : names::providerNames(paths.programDirectory, true)) {
        provider_->addItem(QString::fromStdString(name));
    }
    const QString stored = QString::fromStdString(
        names::providerNameByNumber(lcr_.localCallProvider(), paths.programDirectory));
    // A stored number the names library has no name for stays choosable, so "OK" keeps it.
    if (provider_->findText(stored) < 0) {
        provider_->addItem(stored);
    }
    provider_->setCurrentIndex(provider_->findText(stored));
    active_->setChecked(isLcrOn(paths.settings()));
    listLocalAreaCodes({});
}

void ConfigLCR::createControls() {
    auto* dayTypes = new QGridLayout;
    const std::array<const char*, 2> dayTypeTexts = {"&Montag-Freitag", "&Samtag,Sonntag,Feiertag"};
    const std::array<const char*, 2> dayTypeNames = {"workdays", "weekend"};
    for (std::size_t index = 0; index < dayTypeButtons_.size(); ++index) {
        const DayType dayType = index == 0 ? DayType::Workdays : DayType::Weekend;
        dayTypeButtons_[index] = button(this, dayTypeNames[index], dayTypeTexts[index]);
        connect(dayTypeButtons_[index], &QPushButton::clicked, this,
                [this, dayType] { showDayType(dayType); });
        dayTypeMarks_[index] = new QLabel(QStringLiteral("▲"), this);
        dayTypeMarks_[index]->setAlignment(Qt::AlignHCenter);
        dayTypes->addWidget(dayTypeButtons_[index], 0, static_cast<int>(index));
        dayTypes->addWidget(dayTypeMarks_[index], 1, static_cast<int>(index));
    }
    connect(periods_, &QTreeWidget::itemDoubleClicked, this, &ConfigLCR::changeTable);

    auto* periodActions = new QVBoxLayout;
    const auto addButton = [this](QBoxLayout* layout, const char* name, const char* text,
                                  auto* receiver, auto action) {
        QPushButton* created = button(this, name, text);
        connect(created, &QPushButton::clicked, receiver, action);
        layout->addWidget(created);
    };
    addButton(periodActions, "newBoundary", "&Neue Zeitgrenze", periods_,
              &PeriodListView::askBoundary);
    addButton(periodActions, "deletePeriod", "Zeitraum &löschen", periods_,
              &PeriodListView::deleteSelectedPeriod);
    addButton(periodActions, "otherTable", "Andere LCR-&Tabelle", this, &ConfigLCR::changeTable);
    periodActions->addStretch();

    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(periods_, 1);
    periodRow->addLayout(periodActions);

    auto* buttons = createConfirmButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(active_);
    layout->addLayout(dayTypes);
    layout->addLayout(periodRow, 1);
    layout->addWidget(createLocalCalls());
    layout->addWidget(buttons);
    resize(480, 520);
}

QWidget* ConfigLCR::createLocalCalls() {
    auto* group = new QGroupBox(QStringLiteral("Ortsgespräche"), this);
    localAreaCodes_->setObjectName(QStringLiteral("localAreaCodes"));
    localAreaCodes_->setColumnCount(2);
    localAreaCodes_->setHeaderLabels({QStringLiteral("Vorwahl"), QStringLiteral("Ort")});
    localAreaCodes_->setRootIsDecorated(false);
    localAreaCodes_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The periods take the room; a few local area codes are enough to see at once.
    localAreaCodes_->setMaximumHeight(kLocalListHeight);
    provider_->setObjectName(QStringLiteral("localCallProvider"));

    auto* actions = new QVBoxLayout;
    QPushButton* add = button(this, "addLocal", "Hin&zufügen");
    QPushButton* remove = button(this, "deleteLocal", "L&öschen");
    connect(add, &QPushButton::clicked, this, &ConfigLCR::addLocalAreaCode);
    connect(remove, &QPushButton::clicked, this, &ConfigLCR::deleteLocalAreaCode);
    actions->addWidget(add);
    actions->addWidget(remove);
    actions->addStretch();

    auto* list = new QHBoxLayout;
    list->addWidget(localAreaCodes_, 1);
    list->addLayout(actions);
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(list);
    layout->addWidget(
        buddyLabel(group, "&Für Ortsgespräche folgenden Provider verwenden:", provider_));
    layout->addWidget(provider_);
    return group;
}

void ConfigLCR::showDayType(DayType dayType) {
    dayType_ = dayType;
    for (std::size_t index = 0; index < dayTypeMarks_.size(); ++index) {
        dayTypeMarks_[index]->setVisible(index == indexOf(dayType));
    }
    periods_->showSection(lcr_.file(), std::string(sectionOf(dayType)));
}

void ConfigLCR::changeTable() {
    // A day type without periods takes its first, the whole day, from the table chosen here;
    // there is nothing to split before it.
    if (periods_->topLevelItemCount() == 0) {
        if (const std::optional<std::string> chosen = questions_.table(this, {})) {
            periods_->addWholeDay(*chosen);
        }
        return;
    }
    const std::optional<std::string> current = periods_->selectedValue();
    if (!current) {
        desktop::errorTone();
        return;
    }
    if (const std::optional<std::string> chosen = questions_.table(this, *current)) {
        periods_->setSelectedValue(*chosen);
    }
}

void ConfigLCR::listLocalAreaCodes(const std::string& select) {
    localAreaCodes_->clear();
    for (const LcrEntry& entry : lcr_.localAreaCodes()) {
        auto* item = new QTreeWidgetItem(localAreaCodes_, {QString::fromStdString(entry.key),
                                                           QString::fromStdString(entry.value)});
        if (entry.key == select) {
            localAreaCodes_->setCurrentItem(item);
        }
    }
}

void ConfigLCR::addLocalAreaCode() {
    Input2Request request;
    request.title = QStringLiteral("Ortsgespräche");
    request.firstLabel = QStringLiteral("&Ortsname: ");
    request.secondLabel = QStringLiteral("&Vorwahl: ");
    request.secondCharacters = InputCharacters::Digits;
    const std::optional<std::pair<QString, QString>> entered = questions_.localArea(this, request);
    if (!entered) {
        return;
    }
    const std::string areaCode = entered->second.toStdString();
    if (!lcr_.addLocalAreaCode(areaCode, entered->first.toStdString())) {
        reportNotWritten({lcr_.file().path()});
    }
    listLocalAreaCodes(areaCode);
}

void ConfigLCR::deleteLocalAreaCode() {
    const QTreeWidgetItem* item = localAreaCodes_->currentItem();
    if (item == nullptr) {
        return;
    }
    if (!lcr_.deleteLocalAreaCode(item->text(0).toStdString())) {
        reportNotWritten({lcr_.file().path()});
    }
    listLocalAreaCodes({});
}

void ConfigLCR::accept() {
    const std::string provider =
        providerNumberOf(provider_->currentText().toStdString(), paths().programDirectory);
    const bool written = lcr_.setLocalCallProvider(provider) &&
                         settings::writeSetting(paths().settings(), settings::common::kLcr,
                                                active_->isChecked() ? "1" : "0");
    if (!written) {
        reportNotWritten({lcr_.file().path(), paths().settingsFile});
        return;
    }
    ConfigurationDialog::accept();
}

}  // namespace config
