#include "copy_days.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/settings/settings_vocabulary.h"
#include "config/time_profile_day.h"

namespace config {
namespace {

constexpr std::array<const char*, CopyDays::kDays> kDayNames = {
    "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag", "Feiertag"};

}  // namespace

CopyDays::CopyDays(QWidget* parent, std::string_view currentDay) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Konfiguration kopieren"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Auf welche Tage soll die aktuelle Tageskonfiguration kopiert werden?"),
        this));
    const std::vector<std::string_view> preset = defaultCopyTargets(currentDay);
    for (std::size_t index = 0; index < kDays; ++index) {
        const std::string_view day = settings::kTimeProfileDays[index];
        auto* box = new QCheckBox(QString::fromUtf8(kDayNames[index]), this);
        box->setEnabled(day != currentDay);
        box->setChecked(std::ranges::find(preset, day) != preset.end());
        boxes_[index] = box;
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::vector<std::string_view> CopyDays::targets() const {
    std::vector<std::string_view> checked;
    for (std::size_t index = 0; index < kDays; ++index) {
        if (boxes_[index]->isEnabled() && boxes_[index]->isChecked()) {
            checked.push_back(settings::kTimeProfileDays[index]);
        }
    }
    return checked;
}

}  // namespace config
