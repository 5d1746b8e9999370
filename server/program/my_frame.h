// MyFrame: the voice server's window — title "Telvanta - VoiceServer", tool bar, status bar
// with the answering-machine counter, the channel view TMain as client, and the icon in
// the notification area.
//
// The engine sees the window through ServerNotices (boxes, status texts, channel rows),
// CallReport (popup, coming to the front) and ProgramControl (set-up after the CAPI start,
// the tick, the end of the program). Placement and visibility live in win.ini.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "common/settings/program_titles.h"
#include "server/front/call_report.h"
#include "server/front/program_control.h"
#include "server/front/server_notices.h"
#include "server/program/program_commands.h"

class QLabel;
class QMenu;
class QSystemTrayIcon;

namespace server {

class ServerEngine;
class TMain;

class MyFrame final : public QMainWindow,
                      public ServerNotices,
                      public CallReport,
                      public ProgramControl {
    Q_OBJECT

public:
    static constexpr const char* kTitle = settings::kVoiceServerTitle;

    // The frame before the engine exists: the engine needs the frame as its notices.
    MyFrame();
    ~MyFrame() override;

    // Builds the client around the engine and places the frame as win.ini says: shown,
    // or hidden in the notification area.
    void attachEngine(ServerEngine& engine);
    TMain* client() const { return client_; }
    bool isHiddenInTray() const { return hidden_; }
    QMenu* trayMenu() const { return trayMenu_; }
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }

    // A second start of the server asked this one to come to the front.
    void comeToTheFront();
    // Left button on the tray icon: show a hidden frame, hide a shown one.
    void toggleFromTray();

    void showErrorBox(std::string_view title, std::string_view text) override;
    void showStatusText(std::string_view text) override;
    void showMessageCounter(std::string_view text) override;
    void refreshChannelRow(ChannelIndex channel) override;
    void selectChannelRow(ChannelIndex channel) override;
    void deselectChannelRow(ChannelIndex channel) override;

    bool reportsCallsHere() const override;
    void bringServerWindowToFront() override;
    void showPopup(std::string_view firstLine, std::string_view secondLine,
                   std::string_view action) override;

    void capiStarted() override;
    void ticked() override;
    void removeTrayIcon() override;
    void endProgram(int exitCode) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createToolBar();
    void createTrayIcon();
    void runCommand(ProgramCommand command);
    void showInFront();
    void placeFromProfile();
    void keepInsideTheScreen();
    void storeVisibility();
    // Closing: the frame's position and the client's settings are stored.
    bool CanClose();

    ServerEngine* engine_ = nullptr;
    TMain* client_ = nullptr;
    QLabel* messageCounter_ = nullptr;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    bool hidden_ = false;
};

}  // namespace server
