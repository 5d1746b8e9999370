// The installer's status window: the disk, the current file's description, its source and
// target, and the progress of the disk as a bar with "n %".
#pragma once

#include <QWidget>

#include "installer/core/installer_ui.h"

class QLabel;
class QProgressBar;

namespace installer {

class StatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(const QString& title, QWidget* parent = nullptr);

    // Two thirds of the screen's width, centred, just above the bottom of the screen.
    void placeOnScreen();
    void showStatus(const CopyStatus& status);

    QString diskText() const;
    QString descriptionText() const;
    QString sourceText() const;
    QString targetText() const;
    int percent() const;

private:
    QLabel* disk_;
    QLabel* description_;
    QLabel* source_;
    QLabel* target_;
    QProgressBar* progress_;
};

}  // namespace installer
