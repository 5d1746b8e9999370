// Start-up of tv_conf and its event loop.
#include "app.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "common/desktop/window_requests.h"
#include "common/settings/installation_paths.h"
#include "common/settings/program_titles.h"
#include "config/config_frame.h"
#include "config/installed_dialogs.h"
#include "names/desktop/names_dialogs.h"
#include "names/names_context.h"
#include "pcmconv/tvpcm32.h"
#include "platform/window_presence.h"

namespace config {
int App::run(int argc, char** argv) {
    const platform::InstanceClaim claim =
        platform::claimSingleInstance(settings::kConfigurationTitle);
    if (claim.start == platform::InstanceStart::UnsafeDirectory) {
        desktop::showMessageBox(nullptr, claim.problem + " Die Konfiguration startet nicht.",
                                "Kritischer Fehler", desktop::MessageIcon::Error);
        return EXIT_FAILURE;
    }
    if (claim.start == platform::InstanceStart::AnotherRaised) {
        return EXIT_SUCCESS;
    }
    if (!desktop::displayAvailable()) {
        std::fputs("tv_conf: Ohne Anzeige kann die Konfiguration nicht arbeiten.\n", stderr);
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    const settings::InstallationPaths paths = settings::locateInstallation();
    names::initializeNames(paths.programDirectory, paths.workingDirectory, paths.helpDirectory,
                           paths.settingsFile);
    Init_PcmDll(paths.programDirectory.c_str());
    // The other programs start this one with "nosplash"; a start by the user shows the
    // start screen.
    if (argc <= 1) {
        names_desktop::showSplash();
    }

    InstalledDialogs dialogs(paths);
    ConfigFrame frame(paths, dialogs, ShellServices::system());
    std::unique_ptr<QSocketNotifier> requests;
    if (claim.socket) {
        requests = desktop::answerWindowRequests(
            *claim.socket, frame,
            {[&frame] { frame.comeToTheFront(); }, [&frame] { frame.close(); }});
    }
    frame.show();
    return application.exec();
}

}  // namespace config
