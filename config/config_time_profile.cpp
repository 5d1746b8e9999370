#include "config_time_profile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "common/settings/settings_vocabulary.h"
#include "config/config_help.h"
#include "config/copy_days.h"
#include "config/dialog_controls.h"
#include "config/select.h"
#include "config/time_profile_day.h"

namespace config {
namespace {

constexpr std::array<const char*, ConfigTimeProfile::kDays> kDayButtons = {
    "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So", "Feiertag"};
constexpr std::string_view kHelpTopic = "zeitprofile";
// The last visit of the opening: Monday.
constexpr std::size_t kFirstDay = 0;

void showError(QWidget* parent, const std::string& text) {
    desktop::showMessageBox(parent, text, "Fehler", desktop::MessageIcon::Error);
}

}  // namespace

ConfigTimeProfile::ConfigTimeProfile(QWidget* parent, const std::string& profileName,
                                     const std::string& file, platform::ProfileFile settingsFile,
                                     std::string startingCallProfile)
    : QDialog(parent),
      file_(file),
      settingsFile_(std::move(settingsFile)),
      startingCallProfile_(std::move(startingCallProfile)),
      periods_(new PeriodListView(this, QStringLiteral(" Anrufprofil"), std::string(kHelpTopic))) {
    setWindowTitle(QStringLiteral("Zeitprofil <%1>").arg(QString::fromStdString(profileName)));
    auto* days = new QGridLayout;
    for (std::size_t index = 0; index < kDays; ++index) {
        dayButtons_[index] = new QPushButton(QString::fromUtf8(kDayButtons[index]), this);
        dayButtons_[index]->setAutoDefault(false);
        dayMarks_[index] = new QLabel(QStringLiteral("▲"), this);
        dayMarks_[index]->setAlignment(Qt::AlignHCenter);
        days->addWidget(dayButtons_[index], 0, static_cast<int>(index));
        days->addWidget(dayMarks_[index], 1, static_cast<int>(index));
        connect(dayButtons_[index], &QPushButton::clicked, this, [this, index] { showDay(index); });
    }
    connect(periods_, &QTreeWidget::itemDoubleClicked, this, &ConfigTimeProfile::askCallProfile);

    const auto addButton = [this](const char* name, const char* text, auto* receiver, auto action) {
        QPushButton* created = button(this, name, text);
        connect(created, &QPushButton::clicked, receiver, action);
        return created;
    };
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(
        addButton("newBoundary", "&Neue Zeitgrenze", periods_, &PeriodListView::askBoundary));
    buttons->addWidget(addButton("deletePeriod", "Zeitraum &löschen", periods_,
                                 &PeriodListView::deleteSelectedPeriod));
    buttons->addWidget(
        addButton("otherCallProfile", "&Anderes Profil", this, &ConfigTimeProfile::askCallProfile));
    buttons->addWidget(
        addButton("copyDay", "Tageskonfiguration &kopieren", this, &ConfigTimeProfile::askCopy));
    buttons->addStretch();
    buttons->addWidget(addButton("help", "&Hilfe", this, [this] { showHelp(this, kHelpTopic); }));
    buttons->addWidget(addButton("close", "&Schließen", this, &QDialog::accept));

    auto* body = new QHBoxLayout;
    body->addWidget(periods_, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(days);
    layout->addLayout(body);

    for (std::size_t index = 0; index < kDays; ++index) {
        showDay(index);
    }
    showDay(kFirstDay);
}

std::string_view ConfigTimeProfile::currentDay() const {
    return settings::kTimeProfileDays[day_];
}

void ConfigTimeProfile::showDay(std::size_t index) {
    day_ = index;
    for (std::size_t other = 0; other < kDays; ++other) {
        dayMarks_[other]->setVisible(other == index);
    }
    if (!fillEmptyDay(file_, currentDay(), startingCallProfile_)) {
        reportNotWritten();
    }
    periods_->showSection(file_, std::string(currentDay()));
}

void ConfigTimeProfile::reportNotWritten() {
    showError(this, "Die Datei " + file_.path() + " konnte nicht geschrieben werden.");
}

void ConfigTimeProfile::askCallProfile() {
    const std::optional<std::string> current = periods_->selectedValue();
    if (!current) {
        desktop::errorTone();
        return;
    }
    if (const std::optional<std::string> chosen =
            selectFromSection(this, settingsFile_, settings::kCallProfilesSection, *current)) {
        changeCallProfile(*chosen);
    }
}

void ConfigTimeProfile::askCopy() {
    CopyDays dialog(this, currentDay());
    if (dialog.exec() == QDialog::Accepted && !copyDay(file_, currentDay(), dialog.targets())) {
        reportNotWritten();
    }
}

}  // namespace config
