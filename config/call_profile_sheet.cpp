// The call profile sheet: its pages, buttons and storing.
#include "config/call_profile_sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace config {

CallProfileSheet::CallProfileSheet(const settings::InstallationPaths& paths,
                                   const std::string& profile, QWidget* parent)
    : ConfigurationDialog(paths,
                          QStringLiteral("Anrufprofil <%1>").arg(QString::fromStdString(profile)),
                          "anrufprofile", DialogPlacement::Centred, parent),
      tabs_(new QTabWidget(this)),
      announcement_(new AnnouncementPage(paths, profile, tabs_)) {
    tabs_->setObjectName(QStringLiteral("pages"));
    pages_ = {new GeneralPage(paths, profile, tabs_), announcement_,
              new LogPage(paths, profile, tabs_), new TimesPage(paths, profile, tabs_)};
    const std::array<QString, 4> titles = {
        QStringLiteral("Allgemeines"), QStringLiteral("Startansage"), QStringLiteral("Protokolle"),
        QStringLiteral("Zeitverhalten")};
    for (std::size_t n = 0; n < pages_.size(); ++n) {
        tabs_->addTab(pages_[n], titles[n]);
        connect(pages_[n], &CallProfilePage::changed, this, &CallProfileSheet::markChanged);
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* page = qobject_cast<CallProfilePage*>(tabs_->widget(index))) {
            page->loadOnce();
        }
    });

    QDialogButtonBox* buttons = createConfirmButtons();
    cancel_ = buttons->findChild<QPushButton*>(QStringLiteral("cancel"));
    apply_ = buttons->addButton(QStringLiteral("Ü&bernehmen"), QDialogButtonBox::ApplyRole);
    apply_->setObjectName(QStringLiteral("apply"));
    apply_->setEnabled(false);
    connect(apply_, &QPushButton::clicked, this, &CallProfileSheet::applyPages);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);

    reportUnreadable({paths.settingsFile});
    pages_[0]->loadOnce();
}

void CallProfileSheet::markChanged() {
    apply_->setEnabled(true);
}

bool CallProfileSheet::applyPages() {
    for (CallProfilePage* page : pages_) {
        if (!page->isLoaded()) {
            continue;
        }
        const PageResult result = page->apply();
        if (result != PageResult::Stored) {
            tabs_->setCurrentWidget(page);
            if (result == PageResult::NotWritten) {
                reportNotWritten({paths().settingsFile});
            }
            return false;
        }
        cancel_->setText(QStringLiteral("Schließen"));
    }
    apply_->setEnabled(false);
    return true;
}

void CallProfileSheet::accept() {
    if (applyPages()) {
        ConfigurationDialog::accept();
    }
}

}  // namespace config
