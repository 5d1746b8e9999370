// The two-field input dialog.
#include "input2.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/desktop/confirm_buttons.h"
#include "config/dialog_placement.h"

namespace config {
namespace {

QLineEdit* field(QWidget* parent, const char* name, InputCharacters characters) {
    auto* created = new QLineEdit(parent);
    created->setObjectName(QString::fromUtf8(name));
    created->setMaxLength(Input2::kLongestText);
    created->setValidator(validatorFor(characters, created));
    return created;
}

}  // namespace

Input2::Input2(QWidget* parent, const Input2Request& request)
    : QDialog(parent),
      first_(field(this, "first", request.firstCharacters)),
      second_(field(this, "second", request.secondCharacters)) {
    setWindowTitle(request.title);
    auto* fields = new QFormLayout;
    fields->addRow(request.firstLabel, first_);
    fields->addRow(request.secondLabel, second_);

    QDialogButtonBox* buttons = desktop::createOkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    placeDialog(*this, DialogPlacement::Centred);
}

void Input2::accept() {
    for (QLineEdit* field : {first_, second_}) {
        if (field->text().isEmpty()) {
            field->setFocus();
            return;
        }
    }
    QDialog::accept();
}

std::optional<std::pair<QString, QString>> askInput2(QWidget* parent,
                                                     const Input2Request& request) {
    Input2 dialog(parent, request);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return std::pair{dialog.firstField()->text(), dialog.secondField()->text()};
}

}  // namespace config
