// CallProfileSheet: "Anrufprofil <%s>", the modal sheet of one call profile with the pages
// "Allgemeines", "Startansage", "Protokolle" and "Zeitverhalten".
//
// "OK" and "Übernehmen" store every page shown so far, in page order; a page that refuses
// its values stops there, is brought to the front and keeps the sheet open, while the pages
// before it stay stored. Once a page has been stored "Abbruch" reads "Schließen", since
// closing then no longer undoes everything. "Übernehmen" is enabled while a page holds a
// change not yet stored.
#pragma once

#include <array>
#include <string>

#include "config/call_profile_pages.h"
#include "config/configuration_dialog.h"

class QPushButton;
class QTabWidget;

namespace config {

class CallProfileSheet : public ConfigurationDialog {
    Q_OBJECT

public:
    CallProfileSheet(const settings::InstallationPaths& paths, const std::string& profile,
                     QWidget* parent = nullptr);

    QTabWidget* pages() const { return tabs_; }
    AnnouncementPage& announcementPage() const { return *announcement_; }

    // "Übernehmen": true when every shown page was stored.
    bool applyPages();

public slots:
    void accept() override;

private:
    void markChanged();

    QTabWidget* tabs_;
    AnnouncementPage* announcement_;
    std::array<CallProfilePage*, 4> pages_{};
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace config
