// LogFrame: tv_log's window "Telvanta - Protokoll" — menus, tool bar, status bar and the
// client TMain. Placement and state come from win.ini ("TV_Log_pos", "TV_Log_State") and
// go back there on closing.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <optional>

#include "logview/log_view.h"
#include "logview/viewer_paths.h"

class QMenu;

namespace logview {

class TMain;

inline constexpr const char* kLogWindowTitle = "Telvanta - Protokoll";

// Where the frame goes: 455 high and centred, 640 wide or `firstWidth` (in pixels) when the
// client needs more to show its columns whole, at most the screen's width; or the stored
// place kept on the screen, at least 600 × 380.
QRect framePlacement(const QRect& screen, const std::optional<QRect>& stored, int firstWidth);

class LogFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit LogFrame(const ViewerPaths& paths);

    TMain* client() const { return client_; }
    // Shows the frame as win.ini says: maximised, minimised or normally.
    void showAsStored();
    // The commands of the menus, by number.
    void runCommand(int command);
    // Whether a command can be chosen now.
    bool commandEnabled(int command) const;
    // The context menu of the lists: "&Rückruf...", "&Nummer lernen...", "&Benutzerverwaltung...".
    QMenu* contextMenu();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    void updateCommands();
    void openAnsweringMachine();
    void openOwnVoiceMails();
    void openLogView(LogKind kind);
    void learnNumber();

    ViewerPaths paths_;
    TMain* client_;
};

}  // namespace logview
