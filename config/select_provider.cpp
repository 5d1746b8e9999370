// The provider assignment of an area code.
#include "select_provider.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/desktop/confirm_buttons.h"
#include "config/dialog_placement.h"
#include "config/input.h"
#include "names/providers.h"

namespace config {

SelectProvider::SelectProvider(QWidget* parent, const std::vector<std::string>& providerNames,
                               const ProviderAssignment& preset)
    : QDialog(parent), areaCode_(new QLineEdit(this)), providers_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Zuweisung eines Providers zu einer Vorwahl"));
    areaCode_->setObjectName(QStringLiteral("areaCode"));
    areaCode_->setMaxLength(kLongestAreaCode);
    areaCode_->setValidator(validatorFor(InputCharacters::Digits, areaCode_));
    areaCode_->setText(QString::fromStdString(preset.areaCode));
    providers_->setObjectName(QStringLiteral("provider"));
    for (const std::string& name : providerNames) {
        providers_->addItem(QString::fromStdString(name));
    }
    const QString presetName = QString::fromStdString(preset.providerName);
    if (!presetName.isEmpty() && providers_->findText(presetName) < 0) {
        providers_->addItem(presetName);
    }
    providers_->setCurrentIndex(std::max(0, providers_->findText(presetName)));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Vorwahl: "), areaCode_);
    fields->addRow(QStringLiteral("&Provider:"), providers_);
    QDialogButtonBox* buttons = desktop::createOkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    placeDialog(*this, DialogPlacement::Centred);
}

ProviderAssignment SelectProvider::assignment() const {
    return {areaCode_->text().toStdString(), providers_->currentText().toStdString()};
}

void SelectProvider::accept() {
    if (areaCode_->text().isEmpty()) {
        areaCode_->setFocus();
        return;
    }
    QDialog::accept();
}

std::string providerNumberOf(const std::string& providerName, const std::string& programDirectory) {
    if (providerName == names::kStandardProvider) {
        return {};
    }
    const std::string number = names::providerNumberByName(providerName, programDirectory);
    return number.empty() ? providerName : number;
}

}  // namespace config
