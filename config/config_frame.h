// ConfigFrame: the configuration program's main window "Telvanta - Konfiguration" — the menu
// with its hints in the status bar, the tool bar, and TMain as client.
//
// Architecture: every menu item and tool button is one QAction per command, so a button and
// its item share their hint and their enabled state. A command starts another program
// (ShellServices), opens a settings dialog (DialogLauncher) or a dialog of the names
// library, or opens the holiday file. "OK" and "Übernehmen" of the client run the
// consistency check (check_before_leaving.h); closing the window in any way stores its
// place in win.ini and releases the temporary WAV files.
#pragma once

#include <QMainWindow>
#include <map>

#include "common/settings/installation_paths.h"
#include "config/config_commands.h"
#include "config/shell_services.h"

class QAction;
class QTimer;

namespace config {

class DialogLauncher;
class TMain;

class ConfigFrame : public QMainWindow {
    Q_OBJECT

public:
    // The first size, before the frame fits its client, in pixels.
    static constexpr int kFirstWidth = 450;
    static constexpr int kFirstHeight = 290;
    // Milliseconds until the frame fits its client.
    static constexpr int kFitDelay = 200;
    static constexpr int kStatusBarPadding = 8;  // in pixels, above and below its text

    ConfigFrame(settings::InstallationPaths paths, DialogLauncher& launcher,
                ShellServices services);

    TMain* client() const { return client_; }
    QAction* action(ConfigCommand command) const { return actions_.at(command); }
    bool fitsClient() const { return fitted_; }

    void runCommand(ConfigCommand command);
    // A second start asked this one to come to the front.
    void comeToTheFront();
    // Resizes the frame to its client, keeping its place.
    void fitToClient();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void placeAtStart();
    void storeAndCheck(bool leaveWhenDone);
    void storePosition();

    settings::InstallationPaths paths_;
    DialogLauncher& launcher_;
    ShellServices services_;
    TMain* client_;
    QTimer* fitTimer_;
    std::map<ConfigCommand, QAction*> actions_;
    bool fitted_ = false;
};

}  // namespace config
