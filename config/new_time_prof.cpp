#include "new_time_prof.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/settings/settings_vocabulary.h"
#include "config/input.h"
#include "config/selection_entries.h"

namespace config {

NewTimeProf::NewTimeProf(QWidget* parent, const platform::ProfileFile& settingsFile)
    : QDialog(parent), name_(new QLineEdit(this)), callProfiles_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Neues Zeitprofil einrichten:"));
    name_->setMaxLength(Input::kLongestText);
    for (const std::string& entry : sectionEntries(settingsFile, settings::kCallProfilesSection)) {
        callProfiles_->addItem(QString::fromStdString(std::string(chosenPart(entry))));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&Name:"), this));
    layout->addWidget(name_);
    layout->addWidget(new QLabel(QStringLiteral("Anfangs gültiges &Anrufprofil:"), this));
    layout->addWidget(callProfiles_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &NewTimeProf::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string NewTimeProf::name() const {
    return name_->text().toStdString();
}

std::string NewTimeProf::startingCallProfile() const {
    const QListWidgetItem* item = callProfiles_->currentItem();
    return item != nullptr && item->isSelected() ? item->text().toStdString() : std::string();
}

void NewTimeProf::accept() {
    if (!startingCallProfile().empty()) {
        QDialog::accept();
    }
}

}  // namespace config
