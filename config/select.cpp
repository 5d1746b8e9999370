// The selection dialog.
#include "select.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/desktop/confirm_buttons.h"
#include "config/dialog_placement.h"
#include "config/selection_entries.h"
#include "names/names_context.h"
#include "platform/case_fold.h"

namespace config {

Select::Select(QWidget* parent, const std::vector<std::string>& entries, std::string_view preselect)
    : QDialog(parent), list_(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("Neue Zuweisung auswählen"));
    // Two columns: what is chosen, and what explains it (a board's or a user's name).
    list_->setColumnCount(2);
    list_->header()->hide();
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& entry : entries) {
        const std::string_view chosen = chosenPart(entry);
        const std::string explanation =
            chosen.size() < entry.size() ? entry.substr(chosen.size() + 1) : std::string();
        auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(std::string(chosen)),
                                                 QString::fromStdString(explanation)});
        if (platform::equalsIgnoringCase(chosen, preselect) ||
            (entries.size() == 1 && entry == "Standard")) {
            list_->setCurrentItem(item);
        }
    }
    list_->resizeColumnToContents(0);

    QDialogButtonBox* buttons = desktop::createOkCancelButtons(*this);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &Select::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(320, 280);
    placeDialog(*this, DialogPlacement::Centred);
}

std::optional<std::string> Select::selection() const {
    const QTreeWidgetItem* item = list_->currentItem();
    if (item == nullptr || !item->isSelected()) {
        return std::nullopt;
    }
    return item->text(0).toStdString();
}

void Select::accept() {
    if (selection()) {
        QDialog::accept();
    }
}

namespace {

std::optional<std::string> run(Select& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selection() : std::nullopt;
}

}  // namespace

std::optional<std::string> selectFromSection(QWidget* parent, const platform::ProfileFile& file,
                                             std::string_view section, std::string_view preselect) {
    Select dialog(parent, sectionEntries(file, section), preselect);
    return run(dialog);
}

std::optional<std::string> selectVoiceMailUser(QWidget* parent, std::string_view preselect) {
    Select dialog(parent, voiceMailUserEntries(names::namesContext().telbookPath()), preselect);
    return run(dialog);
}

}  // namespace config
