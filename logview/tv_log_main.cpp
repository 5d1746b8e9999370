// tv_log: the call log, the notification logs and the voice messages of the voice server.
//
// Start-up: a second start raises the first viewer ("Telvanta - Protokoll") and ends;
// without an argument the names library's start screen shows ("nosplash" from the other
// programs suppresses it); the names and conversion libraries are initialised with the
// installation's directories, and the frame opens where win.ini says. At the end the
// temporary WAV files are released with one more nextwave().
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "common/desktop/window_requests.h"
#include "logview/log_frame.h"
#include "logview/viewer_paths.h"
#include "names/desktop/names_dialogs.h"
#include "names/names_context.h"
#include "pcmconv/tvpcm32.h"
#include "platform/program_information.h"
#include "platform/window_presence.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: tv_log [nosplash]\n"
    "        tv_log --help | --version\n"
    "Zeigt das Anrufprotokoll, die Benachrichtigungsprotokolle und die Voice-Mail-\n"
    "Nachrichten des Telvanta-Sprachservers. Ein weiterer Start holt das laufende\n"
    "Protokoll-Fenster nach vorn.\n";

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = platform::answerInformationRequest(argc, argv, "tv_log", kUsage)) {
        return *answered;
    }
    if (!desktop::displayAvailable()) {
        std::fputs("tv_log: Ohne Anzeige kann das Protokoll nicht gezeigt werden.\n", stderr);
        return EXIT_FAILURE;
    }
    const platform::InstanceClaim claim = platform::claimSingleInstance(logview::kLogWindowTitle);
    if (claim.start == platform::InstanceStart::AnotherRaised) {
        return EXIT_SUCCESS;
    }
    QApplication application(argc, argv);
    if (claim.start == platform::InstanceStart::UnsafeDirectory) {
        desktop::showMessageBox(nullptr, claim.problem, "Kritischer Fehler",
                                desktop::MessageIcon::Error);
        return EXIT_FAILURE;
    }
    if (argc < 2) {
        names_desktop::showSplash();
    }
    logview::ViewerPaths paths;
    static_cast<settings::InstallationPaths&>(paths) = settings::locateInstallation();
    names::initializeNames(paths.programDirectory, paths.workingDirectory, paths.helpDirectory,
                           paths.settingsFile);
    Init_PcmDll(paths.programDirectory.c_str());

    int status = EXIT_SUCCESS;
    {
        logview::LogFrame frame(paths);
        std::unique_ptr<QSocketNotifier> notifier;
        if (claim.socket) {
            notifier = desktop::answerWindowRequests(*claim.socket, frame);
        }
        frame.showAsStored();
        status = application.exec();
    }
    nextwave();
    return status;
}
