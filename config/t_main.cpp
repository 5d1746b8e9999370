// The main window's client.
#include "t_main.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "common/settings/program_titles.h"
#include "config/input.h"
#include "config/number_assignment.h"

namespace config {
namespace {

// A stored name missing from the list leaves the list without a selection, so that storing
// writes no other profile in its place and the consistency check reports it.
void selectName(QComboBox* list, const std::string& name) {
    list->setCurrentIndex(list->findText(QString::fromStdString(name), Qt::MatchFixedString));
}

std::string textOf(const QComboBox* list) {
    return list->currentText().toStdString();
}

}  // namespace

TMain::TMain(QWidget* parent)
    : QWidget(parent),
      allNumbers_(new QRadioButton(QStringLiteral("&Alle Rufnummern"), this)),
      eachNumber_(new QRadioButton(QStringLiteral("&Folgende Rufnummern"), this)),
      allNumbersProfile_(new QComboBox(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Abbrechen"), this)),
      apply_(new QPushButton(QStringLiteral("Ü&bernehmen"), this)) {
    QWidget* assignment = createAssignment();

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
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(assignment);
    layout->addStretch();
    layout->addLayout(buttons);
}

QWidget* TMain::createAssignment() {
    auto* box = new QGroupBox(QStringLiteral("Zeitprofile der Rufnummern"), this);
    auto* grid = new QGridLayout(box);
    auto* mode = new QButtonGroup(box);
    mode->addButton(allNumbers_);
    mode->addButton(eachNumber_);
    allNumbers_->setChecked(true);
    grid->addWidget(allNumbers_, 0, 0, 1, 2);
    grid->addWidget(allNumbersProfile_, 0, 2);
    grid->addWidget(eachNumber_, 1, 0, 1, 3);
    for (int index = 0; index < kNumberFields; ++index) {
        auto* field = new QLineEdit(box);
        field->setMaxLength(Input::kLongestText);
        field->setValidator(validatorFor(InputCharacters::Digits, field));
        numbers_[index] = field;
        numberProfiles_[index] = new QComboBox(box);
        grid->addWidget(new QLabel(QStringLiteral("MSN %1").arg(index + 1), box), index + 2, 0);
        grid->addWidget(field, index + 2, 1);
        grid->addWidget(numberProfiles_[index], index + 2, 2);
    }
    connect(allNumbers_, &QRadioButton::toggled, this, &TMain::enableByMode);
    enableByMode();
    return box;
}

void TMain::enableByMode() {
    const bool all = allNumbers_->isChecked();
    allNumbersProfile_->setEnabled(all);
    for (int index = 0; index < kNumberFields; ++index) {
        numbers_[index]->setEnabled(!all);
        numberProfiles_[index]->setEnabled(!all);
    }
}

void TMain::load(const platform::ProfileFile& settingsFile) {
    QStringList names;
    for (const std::string& name : timeProfileNames(settingsFile)) {
        names.append(QString::fromStdString(name));
    }
    allNumbersProfile_->clear();
    allNumbersProfile_->addItems(names);
    for (QComboBox* list : numberProfiles_) {
        list->clear();
        list->addItems(names);
    }
    const NumberAssignment assignment = readNumberAssignment(settingsFile);
    numbers_[0]->setText(QString::fromStdString(assignment.msn1));
    selectName(numberProfiles_[0], assignment.msn1Profile);
    selectName(allNumbersProfile_, assignment.allNumbersProfile);
    (assignment.eachNumber ? eachNumber_ : allNumbers_)->setChecked(true);
    enableByMode();
}

bool TMain::store(const platform::ProfileFile& settingsFile) {
    NumberAssignment assignment;
    assignment.eachNumber = eachNumber_->isChecked();
    assignment.allNumbersProfile = textOf(allNumbersProfile_);
    assignment.msn1Profile = textOf(numberProfiles_[0]);
    assignment.msn1 = numbers_[0]->text().toStdString();
    if (!numbers_[1]->text().isEmpty() || !numbers_[2]->text().isEmpty()) {
        desktop::showMessageBox(
            this, "Nur dem Feld \"MSN 1\" kann ein eigenes Zeitprofil zugewiesen werden.",
            std::string(settings::kConfigurationTitle), desktop::MessageIcon::Information);
    }
    return writeNumberAssignment(settingsFile, assignment);
}

}  // namespace config
