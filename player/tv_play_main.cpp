// tv_play: plays one PCM file of the voice server; started with the file as its only
// argument (the desktop associates *.pcm with it).
//
// Start-up: every other running player is asked to close; a wrong command line shows the
// hint and ends; then the conversion library is initialised with the program directory
// and the window opens. Each player listens under its own title socket whose name begins
// with the window title, so the next player finds and closes it. At the end the
// temporary WAV files are released with one more nextwave().
//
// Without a display the file is converted and played to its end without a window.
#include <QApplication>
#include <QSocketNotifier>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "common/desktop/window_requests.h"
#include "pcmconv/tvpcm32.h"
#include "platform/directories.h"
#include "platform/program_information.h"
#include "platform/sound/sound_player.h"
#include "platform/window_presence.h"
#include "player_startup.h"
#include "tmain.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: tv_play DATEI.pcm\n"
    "        tv_play --help | --version\n"
    "Spielt eine PCM-Datei des Telvanta-Sprachservers ab. Ein weiterer Start schließt den\n"
    "laufenden Player. Ohne Anzeige (weder DISPLAY noch WAYLAND_DISPLAY, oder\n"
    "TELVANTA_HEADLESS=1) wird die Datei ohne Fenster bis zu ihrem Ende abgespielt.\n"
    "Das Ausgabegerät ist TELVANTA_AUDIO_DEVICE, sonst \"default\" (ALSA).\n";

int playWithoutWindow(const std::string& pcmPath) {
    const std::string wav = nextwave();
    if (Pcm2Wav(wav.c_str(), pcmPath.c_str()) == 1 &&
        platform::playSoundAsync(wav, platform::MissingSound::Silence) ==
            platform::PlayResult::Started) {
        while (platform::isSoundPlaying()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    nextwave();
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = platform::answerInformationRequest(argc, argv, "tv_play", kUsage)) {
        return *answered;
    }
    // Close every other running player first.
    platform::sendWindowRequest(player::kWindowTitle.toStdString(), platform::WindowRequest::Close);

    QStringList arguments;
    for (int n = 1; n < argc; ++n) {
        arguments.push_back(QString::fromLocal8Bit(argv[n]));
    }
    const bool windows = desktop::displayAvailable();
    std::unique_ptr<QApplication> application;
    if (windows) {
        application = std::make_unique<QApplication>(argc, argv);
    }

    switch (player::decideStartup(arguments)) {
        case player::Startup::ShowHint:
            desktop::showMessageBox(nullptr, player::kHintText.toStdString(),
                                    player::kHintTitle.toStdString(),
                                    desktop::MessageIcon::Information);
            return EXIT_SUCCESS;
        case player::Startup::QuitSilently:
            return EXIT_SUCCESS;
        case player::Startup::Play:
            break;
    }

    Init_PcmDll(platform::programDirectory().c_str());
    const QString pcmPath = arguments.front();
    if (!windows) {
        return playWithoutWindow(pcmPath.toStdString());
    }

    // This player's own title socket: the window title and the process id.
    const std::unique_ptr<platform::WindowTitleSocket> socket =
        platform::WindowTitleSocket::listen(player::kWindowTitle.toStdString() + " #" +
                                            std::to_string(QCoreApplication::applicationPid()));

    int status = EXIT_SUCCESS;
    {
        player::TMain window(pcmPath);
        std::unique_ptr<QSocketNotifier> notifier;
        if (socket) {
            notifier = desktop::answerWindowRequests(*socket, window,
                                                     {[&window] {
                                                          window.raise();
                                                          window.activateWindow();
                                                      },
                                                      [&window] { window.closeForApplication(); }});
        }
        window.show();
        status = application->exec();
    }
    // Release the temporary WAV files.
    nextwave();
    return status;
}
