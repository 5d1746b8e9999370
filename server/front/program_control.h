// What the engine asks of the program around it: the windows of the desktop server or the
// headless service.
#pragma once

namespace server {

class ProgramControl {
public:
    virtual ~ProgramControl() = default;

    // The first tick started CAPI: the program sets up what needs it (check boxes, tray
    // icon, one row per channel).
    virtual void capiStarted() = 0;
    // Runs on every later tick, after the engine's work (the window hides itself in the
    // notification area when it was minimised).
    virtual void ticked() = 0;
    virtual void removeTrayIcon() = 0;
    // Ends the program's event loop with this exit code.
    virtual void endProgram(int exitCode) = 0;
};

}  // namespace server
