// tv_phone: the list of incoming calls of the voice server, for this computer or any
// workstation that sees the server's working directory.
//
// Start-up: a second start raises the first list ("Telvanta - Anrufe") and ends; the names
// library is initialised with the installation's directories, and the frame opens where
// win.ini says. The program reads no arguments but "--help" and "--version" ("nosplash"
// from the other programs is accepted and changes nothing: the list shows no start screen).
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "calllist/phone_frame.h"
#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "common/desktop/window_requests.h"
#include "names/names_context.h"
#include "platform/program_information.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: tv_phone\n"
    "        tv_phone --help | --version\n"
    "Zeigt die eingehenden Anrufe des Telvanta-Sprachservers aus phone.log und meldet neue\n"
    "Anrufe. Ein weiterer Start holt das laufende Fenster nach vorn.\n";

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = platform::answerInformationRequest(argc, argv, "tv_phone", kUsage)) {
        return *answered;
    }
    if (!desktop::displayAvailable()) {
        std::fputs("tv_phone: Ohne Anzeige kann die Anruferliste nicht gezeigt werden.\n", stderr);
        return EXIT_FAILURE;
    }
    const platform::InstanceClaim claim =
        platform::claimSingleInstance(calllist::kPhoneWindowTitle);
    if (claim.start == platform::InstanceStart::AnotherRaised) {
        return EXIT_SUCCESS;
    }
    QApplication application(argc, argv);
    if (claim.start == platform::InstanceStart::UnsafeDirectory) {
        desktop::showMessageBox(nullptr, claim.problem, "Kritischer Fehler",
                                desktop::MessageIcon::Error);
        return EXIT_FAILURE;
    }
    const settings::InstallationPaths paths = settings::locateInstallation();
    names::initializeNames(paths.programDirectory, paths.workingDirectory, paths.helpDirectory,
                           paths.settingsFile);

    calllist::PhoneFrame frame(paths);
    std::unique_ptr<QSocketNotifier> notifier;
    if (claim.socket) {
        notifier = desktop::answerWindowRequests(*claim.socket, frame);
    }
    frame.showAsStored();
    return application.exec();
}
