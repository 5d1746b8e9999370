// The editor of one LCR table.
#include "edit_lcr_tabelle.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "config/dialog_controls.h"
#include "names/providers.h"

namespace config {

EditLCRTabelle::EditLCRTabelle(const settings::InstallationPaths& paths, std::string table,
                               QWidget* parent)
    : ConfigurationDialog(paths,
                          QStringLiteral("LCR-Tabelle <%1>").arg(QString::fromStdString(table)),
                          "lcredit", DialogPlacement::Centred, parent),
      table_(std::move(table)),
      lcr_(paths.programDirectory),
      entries_(new QTreeWidget(this)) {
    question_ = [directory = paths.programDirectory](QWidget* owner,
                                                     const ProviderAssignment& preset) {
        SelectProvider dialog(owner, names::providerNames(directory, true), preset);
        return dialog.exec() == QDialog::Accepted ? std::optional(dialog.assignment())
                                                  : std::nullopt;
    };
    entries_->setObjectName(QStringLiteral("entries"));
    entries_->setColumnCount(2);
    entries_->setHeaderLabels({QStringLiteral("Vorwahl"), QStringLiteral("Provider")});
    entries_->setRootIsDecorated(false);
    entries_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(entries_, &QTreeWidget::itemDoubleClicked, this, &EditLCRTabelle::editEntry);

    auto* actions = new QVBoxLayout;
    const auto addButton = [this, actions](const char* name, const char* text, auto action) {
        QPushButton* created = button(this, name, text);
        connect(created, &QPushButton::clicked, this, action);
        actions->addWidget(created);
    };
    addButton("add", "Hin&zufügen", &EditLCRTabelle::addEntry);
    addButton("edit", "&Bearbeiten", &EditLCRTabelle::editEntry);
    addButton("delete", "&Löschen", &EditLCRTabelle::deleteEntry);
    actions->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(entries_, 1);
    body->addLayout(actions);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(createConfirmButtons());
    resize(420, 320);
    listEntries({});
}

void EditLCRTabelle::listEntries(const std::string& selectAreaCode) {
    entries_->clear();
    const std::string& directory = paths().programDirectory;
    for (const LcrEntry& entry : lcr_.tableEntries(table_)) {
        auto* item = new QTreeWidgetItem(
            entries_,
            {QString::fromStdString(entry.key),
             QString::fromStdString(names::providerNameByNumber(entry.value, directory))});
        if (entry.key == selectAreaCode) {
            entries_->setCurrentItem(item);
        }
    }
}

bool EditLCRTabelle::store(const ProviderAssignment& assignment) {
    if (!lcr_.setTableEntry(table_, assignment.areaCode,
                            providerNumberOf(assignment.providerName, paths().programDirectory))) {
        reportNotWritten({lcr_.file().path()});
        return false;
    }
    return true;
}

void EditLCRTabelle::addEntry() {
    if (const std::optional<ProviderAssignment> assignment = question_(this, {})) {
        store(*assignment);
        listEntries(assignment->areaCode);
    }
}

void EditLCRTabelle::editEntry() {
    const QTreeWidgetItem* item = entries_->currentItem();
    if (item == nullptr) {
        desktop::errorTone();
        return;
    }
    const ProviderAssignment old{item->text(0).toStdString(), item->text(1).toStdString()};
    const std::optional<ProviderAssignment> changed = question_(this, old);
    if (!changed) {
        return;
    }
    // The old area code goes only once the new assignment is confirmed, so that "Abbruch"
    // in the assignment loses nothing.
    if (changed->areaCode != old.areaCode && !lcr_.deleteTableEntry(table_, old.areaCode)) {
        reportNotWritten({lcr_.file().path()});
    }
    store(*changed);
    listEntries(changed->areaCode);
}

void EditLCRTabelle::deleteEntry() {
    const QTreeWidgetItem* item = entries_->currentItem();
    if (item == nullptr) {
        desktop::errorTone();
        return;
    }
    if (!lcr_.deleteTableEntry(table_, item->text(0).toStdString())) {
        reportNotWritten({lcr_.file().path()});
    }
    listEntries({});
}

}  // namespace config
