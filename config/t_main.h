// TMain: the client of the configuration program's main window — the assignment of time
// profiles to the own numbers, and the buttons "OK", "Abbrechen" and "Übernehmen" with
// which the user stores and leaves.
//
// "Alle Rufnummern" gives every own number the time profile of one list; "Folgende
// Rufnummern" gives the number in "MSN 1" the time profile of its list. The fields "MSN 2"
// and "MSN 3" are shown but never stored: only one own number can have a time profile.
#pragma once

#include <QWidget>
#include <array>

#include "platform/profile_file.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace config {

class TMain : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 420;  // in pixels
    static constexpr int kMargin = 14;         // in pixels, between the controls and the frame
    static constexpr int kNumberFields = 3;

    explicit TMain(QWidget* parent = nullptr);

    // Fills the time profile lists and shows the stored assignment.
    void load(const platform::ProfileFile& settingsFile);
    // Writes the assignment; tells in a box when "MSN 2" or "MSN 3" holds text, as those
    // are not stored. False when a write failed.
    [[nodiscard]] bool store(const platform::ProfileFile& settingsFile);

    QRadioButton* allNumbersButton() const { return allNumbers_; }
    QRadioButton* eachNumberButton() const { return eachNumber_; }
    QComboBox* allNumbersProfile() const { return allNumbersProfile_; }
    QLineEdit* numberField(int index) const { return numbers_.at(index); }
    QComboBox* numberProfile(int index) const { return numberProfiles_.at(index); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }

signals:
    void okPressed();
    void cancelPressed();
    void applyPressed();

private:
    QWidget* createAssignment();
    void enableByMode();

    QRadioButton* allNumbers_;
    QRadioButton* eachNumber_;
    QComboBox* allNumbersProfile_;
    std::array<QLineEdit*, kNumberFields> numbers_{};
    std::array<QComboBox*, kNumberFields> numberProfiles_{};
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
};

}  // namespace config
