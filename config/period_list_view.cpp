// The period list of the day editor and the LCR time table.
#include "period_list_view.h"

#include <QHeaderView>

#include "common/desktop/message_box.h"
#include "common/settings/settings_vocabulary.h"
#include "config/period_list.h"

namespace config {
namespace {

void showError(QWidget* parent, const std::string& text) {
    desktop::showMessageBox(parent, text, "Fehler", desktop::MessageIcon::Error);
}

}  // namespace

PeriodListView::PeriodListView(QWidget* parent, const QString& valueHeading, std::string helpTopic)
    : QTreeWidget(parent),
      file_(std::string()),
      helpTopic_(std::move(helpTopic)),
      question_(askInput) {
    setObjectName(QStringLiteral("periods"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral(" Zeitraum"), valueHeading});
    setRootIsDecorated(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void PeriodListView::showSection(platform::ProfileFile file, std::string section) {
    file_ = std::move(file);
    section_ = std::move(section);
    reload(0);
}

void PeriodListView::reload(int selectedRow) {
    clear();
    for (const Period& period : readPeriods(file_, section_)) {
        addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(period.key), QString::fromStdString(period.value)}));
    }
    if (QTreeWidgetItem* item = topLevelItem(selectedRow)) {
        setCurrentItem(item);
    }
}

int PeriodListView::rowOf(const std::string& key) const {
    const QList<QTreeWidgetItem*> found =
        findItems(QString::fromStdString(key), Qt::MatchExactly, 0);
    return found.isEmpty() ? 0 : indexOfTopLevelItem(found.front());
}

void PeriodListView::reportNotWritten() {
    showError(window(), "Die Datei " + file_.path() + " konnte nicht geschrieben werden.");
}

void PeriodListView::askBoundary() {
    // Without a period there is nothing to split.
    if (topLevelItemCount() == 0) {
        return;
    }
    InputRequest request;
    request.prompt =
        QStringLiteral("Bitte geben Sie jetzt eine neue Zeitgrenze ein!  (Format 08:00 für 8Uhr)");
    request.helpTopic = helpTopic_;
    if (const std::optional<QString> entered = question_(window(), request)) {
        addBoundary(*entered);
    }
}

void PeriodListView::addBoundary(const QString& entered) {
    const BoundaryChange change = config::addBoundary(file_, section_, entered.toStdString());
    switch (change.result) {
        case BoundaryResult::Added:
            reload(0);
            setCurrentItem(topLevelItem(rowOf(change.firstHalf)));
            return;
        case BoundaryResult::FormatError:
            showError(window(), "Formatfehler bei der Zeitangabe");
            return;
        case BoundaryResult::Exists:
            showError(window(), "Zeitgrenze existiert schon!");
            return;
        case BoundaryResult::OutOfDay:
            return;
        case BoundaryResult::WriteFailed:
            reportNotWritten();
            reload(0);
            return;
    }
}

void PeriodListView::deleteSelectedPeriod() {
    const int row = indexOfTopLevelItem(currentItem());
    if (row < 0 || topLevelItemCount() < 2) {
        return;
    }
    if (!deletePeriod(file_, section_, static_cast<std::size_t>(row))) {
        reportNotWritten();
    }
    reload(0);
}

void PeriodListView::addWholeDay(const std::string& value) {
    if (topLevelItemCount() != 0) {
        return;
    }
    if (!file_.writeString(section_, settings::kWholeDayPeriod, value)) {
        reportNotWritten();
    }
    reload(0);
}

std::optional<std::string> PeriodListView::selectedValue() const {
    const QTreeWidgetItem* item = currentItem();
    if (item == nullptr) {
        return std::nullopt;
    }
    return item->text(1).toStdString();
}

void PeriodListView::setSelectedValue(const std::string& value) {
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr) {
        desktop::errorTone();
        return;
    }
    const int row = indexOfTopLevelItem(item);
    if (!file_.writeString(section_, item->text(0).toStdString(), value)) {
        reportNotWritten();
    }
    reload(row);
}

}  // namespace config
