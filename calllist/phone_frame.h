// PhoneFrame: tv_phone's window "Telvanta - Anrufe" — menus, tool bar, status bar and the
// client TMain. Placement and state come from win.ini ("TV_Phone_pos", "TV_Phone_State") and
// go back there on closing.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <optional>

#include "common/settings/installation_paths.h"
#include "platform/clock.h"

namespace calllist {

class TMain;

inline constexpr const char* kPhoneWindowTitle = "Telvanta - Anrufe";

// The client's size when nothing is stored, and a stored size's fallback.
inline constexpr int kClientWidth = 550;
inline constexpr int kClientHeight = 400;

// Where the frame goes: `standard` (the frame for a 550 × 400 client) centred at the top of
// the screen, or the stored place with a corner off the screen moved to 0 and a size larger
// than the screen or smaller than 100 pixels replaced by 550 × 400.
QRect framePlacement(const QRect& screen, const QSize& standard,
                     const std::optional<QRect>& stored);

class PhoneFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit PhoneFrame(const settings::InstallationPaths& paths,
                        const platform::Clock& clock = platform::systemClock());

    TMain* client() const { return client_; }
    // Places the frame and shows it as win.ini says: maximised, minimised or normally.
    void showAsStored();
    // The commands of the menus, by number.
    void runCommand(int command);
    // Whether a command can be chosen now.
    bool commandEnabled(int command) const;
    // The list's context menu, enabled as the commands are.
    void showContextMenu();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateCommands();
    void learnNumber();
    void administerUsers();
    void callBack();
    void startProgram(const char* name, const std::vector<std::string>& arguments);

    settings::InstallationPaths paths_;
    TMain* client_;
};

}  // namespace calllist
