// CopyDays: the dialog "Konfiguration kopieren" that asks to which days the day editor
// copies the current day's periods. The current day cannot be chosen; the usual targets
// are checked in advance.
#pragma once

#include <QDialog>
#include <array>
#include <string_view>
#include <vector>

class QCheckBox;

namespace config {

class CopyDays : public QDialog {
    Q_OBJECT

public:
    static constexpr std::size_t kDays = 8;

    CopyDays(QWidget* parent, std::string_view currentDay);

    QCheckBox* dayBox(std::size_t index) const { return boxes_.at(index); }
    // The sections of the checked days.
    std::vector<std::string_view> targets() const;

private:
    std::array<QCheckBox*, kDays> boxes_{};
};

}  // namespace config
