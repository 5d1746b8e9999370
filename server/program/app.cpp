// Process start and the main loop of the server, with and without windows.
//
// Everything happens on the main thread: a CAPI message handed over by the receive
// thread, the one-second timer (ServerEngine::timerTick), a request from a second start
// or another program (raise, close), SIGTERM/SIGINT, or a command of the user.
#include "app.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "common/desktop/window_requests.h"
#include "common/settings/installation_paths.h"
#include "names/names_facade.h"
#include "platform/clock.h"
#include "platform/termination_signals.h"
#include "platform/window_presence.h"
#include "server/engine/server_engine.h"
#include "server/program/headless_front.h"
#include "server/program/my_frame.h"
#include "server/program/qt_main_thread_loop.h"

namespace server {

namespace {

constexpr int kTickMs = 1000;

// Runs the event loop with the one-second timer and the title socket's requests; the
// engine's CAPI layer is stopped before the loop's result is returned.
int runEventLoop(QCoreApplication& application, ServerEngine& engine,
                 platform::WindowTitleSocket* titleSocket,
                 desktop::WindowRequestHandlers handlers) {
    // SIGTERM and SIGINT end the event loop, so the stop runs on the main thread.
    const std::unique_ptr<platform::TerminationSignals> terminationSignals =
        platform::TerminationSignals::install();
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (terminationSignals) {
        signalNotifier = std::make_unique<QSocketNotifier>(terminationSignals->descriptor(),
                                                           QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &application,
                         &QCoreApplication::quit);
    }
    std::unique_ptr<QSocketNotifier> titleRequests;
    if (titleSocket != nullptr) {
        titleRequests =
            desktop::answerWindowRequests(*titleSocket, application, std::move(handlers));
    }
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &application, [&] { engine.timerTick(); });
    tick.start(kTickMs);
    const int result = application.exec();
    tick.stop();
    engine.stop();
    return result;
}

int runHeadless(int argc, char** argv, const settings::InstallationPaths& paths,
                platform::WindowTitleSocket* titleSocket) {
    QCoreApplication application(argc, argv);
    HeadlessFront front;
    QtMainThreadLoop loop;
    ServerEngine engine(paths, platform::systemClock(), loop, front, front, front);
    const int result = runEventLoop(application, engine, titleSocket,
                                    {[] {}, [&application] { application.quit(); }});
    loop.close();
    return result;
}

int runWithWindows(int argc, char** argv, const settings::InstallationPaths& paths,
                   platform::WindowTitleSocket* titleSocket) {
    QApplication application(argc, argv);
    // The server lives on in the notification area when its frame is hidden, and a closed
    // popup must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    MyFrame frame;
    QtMainThreadLoop loop;
    ServerEngine engine(paths, platform::systemClock(), loop, frame, frame, frame);
    frame.attachEngine(engine);
    const int result =
        runEventLoop(application, engine, titleSocket,
                     {[&frame] { frame.comeToTheFront(); }, [&frame] { frame.close(); }});
    frame.removeTrayIcon();
    loop.close();
    return result;
}

}  // namespace

int App::run(int argc, char** argv) {
    const platform::InstanceClaim claim = platform::claimSingleInstance(MyFrame::kTitle);
    if (claim.start == platform::InstanceStart::UnsafeDirectory) {
        // Whatever listens there could be anybody's program: neither ask it nor start beside it.
        desktop::showMessageBox(nullptr, claim.problem + " Der Server startet nicht.",
                                "Kritischer Fehler", desktop::MessageIcon::Error);
        return EXIT_FAILURE;
    }
    if (claim.start == platform::InstanceStart::AnotherRaised) {
        if (!desktop::displayAvailable()) {
            std::fputs(
                "tv_serv: Der Sprachserver läuft bereits; er wurde benachrichtigt, "
                "dieser Start endet.\n",
                stderr);
        }
        return 0;
    }
    const settings::InstallationPaths paths = settings::locateInstallation();
    names_facade::initializeNames(paths.programDirectory, paths.workingDirectory,
                                  paths.helpDirectory, paths.settingsFile);
    if (desktop::displayAvailable()) {
        return runWithWindows(argc, argv, paths, claim.socket.get());
    }
    return runHeadless(argc, argv, paths, claim.socket.get());
}

}  // namespace server
