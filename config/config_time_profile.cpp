#include "config_time_profile.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "common/settings/settings_vocabulary.h"
#include "config/config_help.h"
#include "config/copy_days.h"
#include "config/input.h"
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
      periods_(new QTreeWidget(this)) {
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
    periods_->setColumnCount(2);
    periods_->setHeaderLabels({QStringLiteral(" Zeitraum"), QStringLiteral(" Anrufprofil")});
    periods_->setRootIsDecorated(false);
    periods_->header()->setSectionsMovable(false);
    periods_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(periods_, &QTreeWidget::itemDoubleClicked, this, &ConfigTimeProfile::askCallProfile);

    const auto addButton = [this](const QString& text, auto action) {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        return button;
    };
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(
        addButton(QStringLiteral("&Neue Zeitgrenze"), &ConfigTimeProfile::askBoundary));
    buttons->addWidget(
        addButton(QStringLiteral("Zeitraum &löschen"), &ConfigTimeProfile::deleteSelectedPeriod));
    buttons->addWidget(
        addButton(QStringLiteral("&Anderes Profil"), &ConfigTimeProfile::askCallProfile));
    buttons->addWidget(
        addButton(QStringLiteral("Tageskonfiguration &kopieren"), &ConfigTimeProfile::askCopy));
    buttons->addStretch();
    buttons->addWidget(addButton(QStringLiteral("&Hilfe"), [this] { showHelp(this, kHelpTopic); }));
    buttons->addWidget(addButton(QStringLiteral("&Schließen"), &QDialog::accept));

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
    reload(0);
}

void ConfigTimeProfile::reload(int selectedRow) {
    periods_->clear();
    for (const Period& period : readDay(file_, currentDay())) {
        periods_->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(period.key), QString::fromStdString(period.callProfile)}));
    }
    if (QTreeWidgetItem* item = periods_->topLevelItem(selectedRow)) {
        periods_->setCurrentItem(item);
    }
}

int ConfigTimeProfile::rowOf(const std::string& key) const {
    const QList<QTreeWidgetItem*> found =
        periods_->findItems(QString::fromStdString(key), Qt::MatchExactly, 0);
    return found.isEmpty() ? 0 : periods_->indexOfTopLevelItem(found.front());
}

void ConfigTimeProfile::reportNotWritten() {
    showError(this, "Die Datei " + file_.path() + " konnte nicht geschrieben werden.");
}

void ConfigTimeProfile::askBoundary() {
    InputRequest request;
    request.prompt =
        QStringLiteral("Bitte geben Sie jetzt eine neue Zeitgrenze ein!  (Format 08:00 für 8Uhr)");
    request.helpTopic = kHelpTopic;
    if (const std::optional<QString> entered = askInput(this, request)) {
        addBoundary(*entered);
    }
}

void ConfigTimeProfile::addBoundary(const QString& entered) {
    const BoundaryChange change = config::addBoundary(file_, currentDay(), entered.toStdString());
    switch (change.result) {
        case BoundaryResult::Added:
            reload(0);
            periods_->setCurrentItem(periods_->topLevelItem(rowOf(change.firstHalf)));
            return;
        case BoundaryResult::FormatError:
            showError(this, "Formatfehler bei der Zeitangabe");
            return;
        case BoundaryResult::Exists:
            showError(this, "Zeitgrenze existiert schon!");
            return;
        case BoundaryResult::OutOfDay:
            return;
        case BoundaryResult::WriteFailed:
            reportNotWritten();
            reload(0);
            return;
    }
}

void ConfigTimeProfile::deleteSelectedPeriod() {
    const int row = periods_->indexOfTopLevelItem(periods_->currentItem());
    if (row < 0 || periods_->topLevelItemCount() < 2) {
        return;
    }
    if (!deletePeriod(file_, currentDay(), static_cast<std::size_t>(row))) {
        reportNotWritten();
    }
    reload(0);
}

void ConfigTimeProfile::askCallProfile() {
    const QTreeWidgetItem* item = periods_->currentItem();
    if (item == nullptr) {
        QApplication::beep();
        return;
    }
    if (const std::optional<std::string> chosen = selectFromSection(
            this, settingsFile_, settings::kCallProfilesSection, item->text(1).toStdString())) {
        changeCallProfile(*chosen);
    }
}

void ConfigTimeProfile::changeCallProfile(const std::string& callProfile) {
    QTreeWidgetItem* item = periods_->currentItem();
    if (item == nullptr) {
        QApplication::beep();
        return;
    }
    const int row = periods_->indexOfTopLevelItem(item);
    if (!file_.writeString(currentDay(), item->text(0).toStdString(), callProfile)) {
        reportNotWritten();
    }
    reload(row);
}

void ConfigTimeProfile::askCopy() {
    CopyDays dialog(this, currentDay());
    if (dialog.exec() == QDialog::Accepted && !copyDay(file_, currentDay(), dialog.targets())) {
        reportNotWritten();
    }
}

}  // namespace config
