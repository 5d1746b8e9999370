// The list of LCR tables.
#include "select_lcr_tabelle.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/desktop/message_box.h"
#include "config/dialog_controls.h"
#include "config/edit_lcr_tabelle.h"
#include "platform/case_fold.h"

namespace config {

SelectLCRTabelle::SelectLCRTabelle(const settings::InstallationPaths& paths,
                                   std::string_view preselect, QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("LCR-Tabellen"), "lcrselect",
                          DialogPlacement::Centred, parent),
      lcr_(paths.programDirectory),
      list_(new QListWidget(this)),
      nameQuestion_(askInput),
      editor_([paths](QWidget* owner, const std::string& table) {
          EditLCRTabelle editor(paths, table, owner);
          return editor.run();
      }) {
    list_->setObjectName(QStringLiteral("tables"));
    connect(list_, &QListWidget::itemDoubleClicked, this, &SelectLCRTabelle::editTable);

    auto* actions = new QVBoxLayout;
    const auto addButton = [this, actions](const char* name, const char* text, auto action) {
        QPushButton* created = button(this, name, text);
        connect(created, &QPushButton::clicked, this, action);
        actions->addWidget(created);
    };
    addButton("new", "&Neu/Kopieren", &SelectLCRTabelle::createTable);
    addButton("delete", "&Löschen", &SelectLCRTabelle::deleteTable);
    addButton("edit", "&Bearbeiten", &SelectLCRTabelle::editTable);
    actions->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* assign =
        buttons->addButton(QStringLiteral("&Zuweisen"), QDialogButtonBox::AcceptRole);
    assign->setObjectName(QStringLiteral("assign"));
    assign->setDefault(true);
    buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    buttons->addButton(createHelpButton(), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SelectLCRTabelle::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SelectLCRTabelle::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(list_, 1);
    body->addLayout(actions);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    resize(380, 300);
    listTables(preselect);
}

void SelectLCRTabelle::listTables(std::string_view select) {
    list_->clear();
    for (const std::string& table : lcr_.tables()) {
        auto* item = new QListWidgetItem(QString::fromStdString(table), list_);
        if (platform::equalsIgnoringCase(table, select)) {
            list_->setCurrentItem(item);
        }
    }
}

std::optional<std::string> SelectLCRTabelle::selection() const {
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr || !item->isSelected()) {
        return std::nullopt;
    }
    return item->text().toStdString();
}

void SelectLCRTabelle::createTable() {
    InputRequest request;
    request.prompt = QStringLiteral("Bitte geben Sie einen Namen für die neue LCR-Tabelle ein:");
    request.helpTopic = "lcr";
    const std::optional<QString> entered = nameQuestion_(this, request);
    if (!entered) {
        return;
    }
    const std::string name = entered->toStdString();
    // A new table under a listed name would lose that table's entries on "Abbruch".
    if (lcr_.isListed(name)) {
        showError("Eine LCR-Tabelle <" + name + "> gibt es schon.");
        return;
    }
    if (const std::optional<std::string> base = selection()) {
        const bool copy = desktop::askQuestion(
            this, "Soll die Tabelle <" + *base + "> als Ausgangsbasis verwendet werden?",
            "Frage:", desktop::MessageIcon::Question, desktop::QuestionButtons::YesNo);
        if (copy && !lcr_.copyTable(*base, name)) {
            reportNotWritten({lcr_.file().path()});
        }
    }
    if (!editor_(this, name)) {
        if (!lcr_.discardTableEntries(name)) {
            reportNotWritten({lcr_.file().path()});
        }
        return;
    }
    if (!lcr_.listTable(name)) {
        reportNotWritten({lcr_.file().path()});
    }
    listTables(name);
}

void SelectLCRTabelle::deleteTable() {
    const std::optional<std::string> table = selection();
    if (!table) {
        return;
    }
    if (!lcr_.deleteTable(*table)) {
        reportNotWritten({lcr_.file().path()});
    }
    listTables({});
}

void SelectLCRTabelle::editTable() {
    if (const std::optional<std::string> table = selection()) {
        editor_(this, *table);
    }
}

void SelectLCRTabelle::accept() {
    if (!selection()) {
        desktop::errorTone();
        return;
    }
    ConfigurationDialog::accept();
}

std::optional<std::string> chooseLcrTable(const settings::InstallationPaths& paths,
                                          std::string_view preselect, QWidget* parent) {
    SelectLCRTabelle dialog(paths, preselect, parent);
    return dialog.run() ? dialog.selection() : std::nullopt;
}

}  // namespace config
