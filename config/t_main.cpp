// The main window's client.
#include "t_main.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace config {

TMain::TMain(QWidget* parent)
    : QWidget(parent),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Abbrechen"), this)),
      apply_(new QPushButton(QStringLiteral("Ü&bernehmen"), this)) {
    auto* assignment = new QGroupBox(QStringLiteral("Zeitprofile der Rufnummern"), this);
    auto* pending = new QLabel(
        QStringLiteral("Die Zuweisung der Zeitprofile zu den Rufnummern ist noch nicht verfügbar."),
        assignment);
    pending->setWordWrap(true);
    auto* assignmentLayout = new QVBoxLayout(assignment);
    assignmentLayout->addWidget(pending);

    // Enter presses "OK", as in a dialog; Escape does nothing here, so the window is not
    // left by accident.
    ok_->setDefault(true);
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, ok_, &QPushButton::click);
    }
    connect(ok_, &QPushButton::clicked, this, &TMain::okPressed);
    connect(cancel_, &QPushButton::clicked, this, &TMain::cancelPressed);
    connect(apply_, &QPushButton::clicked, this, &TMain::applyPressed);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    // Room for the assignment's number fields and time profile lists.
    setMinimumWidth(kMinimumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(assignment);
    layout->addStretch();
    layout->addLayout(buttons);
}

}  // namespace config
