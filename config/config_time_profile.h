// ConfigTimeProfile: the day editor "Zeitprofil <name>". One button per day and for
// holidays, the current day's periods sorted by time, and the actions that change them.
// Every action writes the time profile file at once; "Schließen" only closes.
//
// Opening visits every day once (Monday to Sunday, holidays, then Monday again), so that a
// new profile's file has all its days filled when the editor shows Monday.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <string_view>

#include "config/period_list_view.h"
#include "platform/profile_file.h"

class QLabel;
class QPushButton;

namespace config {

class ConfigTimeProfile : public QDialog {
    Q_OBJECT

public:
    static constexpr std::size_t kDays = 8;

    // `startingCallProfile` fills the days that neither have periods nor a fallback; empty
    // unless the profile was just created.
    ConfigTimeProfile(QWidget* parent, const std::string& profileName, const std::string& file,
                      platform::ProfileFile settingsFile, std::string startingCallProfile);

    PeriodListView* periods() const { return periods_; }
    QPushButton* dayButton(std::size_t index) const { return dayButtons_.at(index); }
    std::string_view currentDay() const;

    void showDay(std::size_t index);
    // The actions behind the buttons, after their question was answered.
    void addBoundary(const QString& entered) { periods_->addBoundary(entered); }
    void deleteSelectedPeriod() { periods_->deleteSelectedPeriod(); }
    void changeCallProfile(const std::string& callProfile) {
        periods_->setSelectedValue(callProfile);
    }

private:
    void askCallProfile();
    void askCopy();
    void reportNotWritten();

    platform::ProfileFile file_;
    platform::ProfileFile settingsFile_;
    std::string startingCallProfile_;
    std::size_t day_ = 0;
    std::array<QPushButton*, kDays> dayButtons_{};
    std::array<QLabel*, kDays> dayMarks_{};
    PeriodListView* periods_;
};

}  // namespace config
