// TMain: the client of the configuration program's main window — the assignment of time
// profiles to the own numbers, and the buttons "OK", "Abbrechen" and "Übernehmen" with
// which the user stores and leaves.
//
// FIXME: the assignment's controls and their storing arrive with the time profile editor;
// until then the client says so in their place.
#pragma once

#include <QWidget>

class QPushButton;

namespace config {

class TMain : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 420;  // in pixels

    explicit TMain(QWidget* parent = nullptr);

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }

signals:
    void okPressed();
    void cancelPressed();
    void applyPressed();

private:
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* apply_;
};

}  // namespace config
