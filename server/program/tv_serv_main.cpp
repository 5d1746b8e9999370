// tv_serv: the voice server. Without a display it runs headless as a service and ends
// cleanly on SIGTERM.
//
// Start: single instance by the title "Telvanta - VoiceServer" (a second start asks the
// first to come to the front and ends), directories from the installation, the names
// library, then a one-second timer whose first tick starts CAPI and whose later ticks run
// the engine's tick.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <iostream>
#include <memory>

#include "common/installation_paths.h"
#include "names/names_context.h"
#include "platform/clock.h"
#include "platform/window_presence.h"
#include "server/jobs_left_queued.h"
#include "server/program/headless_front.h"
#include "server/qt_main_thread_loop.h"
#include "server/server_engine.h"

namespace {

constexpr const char* kWindowTitle = "Telvanta - VoiceServer";
constexpr int kTickMs = 1000;

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop through a pipe, so the stop runs on the main thread.
void routeTerminationSignals(QCoreApplication& application) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const platform::InstanceClaim claim = platform::claimSingleInstance(kWindowTitle);
    if (claim.start == platform::InstanceStart::AnotherRaised) {
        return 0;
    }
    const settings::InstallationPaths paths = settings::locateInstallation();
    names::initializeNames(paths.programDirectory, paths.workingDirectory, paths.helpDirectory,
                           paths.settingsFile);

    server::HeadlessFront front;
    server::JobsLeftQueued jobs;
    server::QtMainThreadLoop loop;
    server::ServerEngine engine(paths, platform::systemClock(), loop, front, front, jobs, front);
    routeTerminationSignals(application);

    std::unique_ptr<QSocketNotifier> titleRequests;
    if (claim.socket) {
        titleRequests =
            std::make_unique<QSocketNotifier>(claim.socket->descriptor(), QSocketNotifier::Read);
        QObject::connect(titleRequests.get(), &QSocketNotifier::activated, &application, [&] {
            for (const platform::WindowRequest request : claim.socket->takeRequests()) {
                if (request == platform::WindowRequest::Close) {
                    application.quit();
                }
            }
        });
    }

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &application, [&] { engine.timerTick(); });
    tick.start(kTickMs);
    const int result = application.exec();
    loop.close();
    engine.stop();
    return result;
}
