// korvex: the watchdog daemon. It runs as root, owns the two simulated I/O ports of the
// watchdog driver and serves them to the voice server over a Unix socket; a heartbeat that
// stays away makes it press Enter and then restart the computer.
#include <grp.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "common/settings/korvex_settings.h"
#include "driver/computer_reset.h"
#include "driver/korvex_core.h"
#include "driver/korvex_service.h"
#include "driver/uinput_keyboard.h"
#include "platform/clock.h"
#include "platform/directories.h"
#include "platform/logger.h"
#include "platform/program_information.h"
#include "platform/serial_line_status.h"
#include "platform/service_manager.h"
#include "platform/simulated_ports.h"
#include "platform/termination_signals.h"
#include "platform/text_format.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: korvex [--group GRUPPE]\n"
    "        korvex --help | --version\n"
    "Der Watchdog-Dienst von Telvanta: stellt dem Sprachserver die zwei Ports des\n"
    "Watchdog-Treibers über einen Unix-Socket bereit. Auf dem ersten Port meldet er sich mit\n"
    "42h ('B'), ein dorthin geschriebenes Byte wird als Scancode getippt. Bleibt das\n"
    "Lebenszeichen auf dem zweiten Port aus, drückt er nach 10 Sekunden Enter und startet\n"
    "den Rechner nach BOOTDELAY Sekunden (40 Sekunden, solange Gespräche laufen) neu.\n"
    "Er läuft als root; SIGTERM beendet ihn.\n"
    "\n"
    "  --group GRUPPE  nur root und diese Gruppe (die des Sprachservers) dürfen den Socket\n"
    "                 benutzen (sonst nur root)\n"
    "\n"
    "Umgebung und Dateien:\n"
    "  TELVANTA_SYSTEMINI        Einstellungen (sonst /etc/telvanta/system.ini), Abschnitt\n"
    "                            \"KorVex\": IO_SIM (hexadezimal, 63E), BOOTDELAY (Sekunden,\n"
    "                            180), WATCHDTR (hexadezimale Adresse eines seriellen Ports,\n"
    "                            auch eines seiner Register: 3FC meint COM1)\n"
    "  TELVANTA_KORVEX_SOCKET    Socket (sonst /run/telvanta/korvex.sock)\n"
    "  TELVANTA_RESTART_COMMAND  Programm, das den Neustart ersetzt\n"
    "  /dev/uinput               virtuelle Tastatur für die Tastendrücke\n"
    "\n"
    "Exit-Status: 0 nach SIGTERM, 1 wenn der Socket nicht angelegt werden kann, 2 bei\n"
    "falschen Argumenten.\n";

constexpr std::string_view kComponent = "korvex";

// Without uinput the keys cannot reach the system; the watchdog still restarts.
class DroppedKeys final : public korvex::KeySink {
public:
    void typeScanCode(std::uint8_t code) override {
        platform::log(platform::LogLevel::Warning, kComponent,
                      platform::formatText("Taste %02Xh nicht getippt: keine Tastatur", code));
    }
};

struct Arguments {
    std::optional<std::string> group;
    bool valid = true;
};

Arguments readArguments(int argc, char** argv) {
    if (argc == 1) {
        return {};
    }
    if (argc == 3 && std::strcmp(argv[1], "--group") == 0) {
        return {argv[2]};
    }
    return {std::nullopt, false};
}

int serve(const Arguments& arguments) {
    std::optional<gid_t> socketGroup;
    if (arguments.group) {
        const struct group* entry = getgrnam(arguments.group->c_str());
        if (entry == nullptr) {
            platform::log(platform::LogLevel::Error, kComponent,
                          "Unbekannte Gruppe: " + *arguments.group);
            return 2;
        }
        socketGroup = entry->gr_gid;
    }
    const settings::KorvexSettings settings =
        settings::readKorvexSettings(platform::ProfileFile(platform::systemIniPath()));
    std::string keyboardProblem;
    const std::unique_ptr<korvex::UinputKeyboard> keyboard =
        korvex::UinputKeyboard::create(keyboardProblem);
    DroppedKeys droppedKeys;
    if (!keyboard) {
        platform::log(platform::LogLevel::Warning, kComponent,
                      "Keine virtuelle Tastatur (" + keyboardProblem + "): Tasten entfallen");
    }
    korvex::KorvexCore core(
        settings, {keyboard ? static_cast<korvex::KeySink&>(*keyboard) : droppedKeys,
                   [](std::uint16_t ioBase) { return platform::dataTerminalReadyAt(ioBase); },
                   korvex::resetComputer});
    const std::unique_ptr<platform::TerminationSignals> signals =
        platform::TerminationSignals::install();
    std::string problem;
    const std::unique_ptr<korvex::KorvexService> service = korvex::KorvexService::listen(
        platform::simulatedPortSocketPath(), socketGroup, core, platform::systemClock(), problem);
    if (!service || !signals) {
        platform::log(platform::LogLevel::Error, kComponent,
                      service ? "Signale können nicht empfangen werden" : problem);
        return 1;
    }
    platform::log(platform::LogLevel::Info, kComponent,
                  platform::formatText("Ports %Xh und %Xh, Neustart nach %u Sekunden",
                                       settings.port, settings.port + 1, settings.bootDelay));
    platform::notifyServiceReady();
    service->serveUntil(signals->descriptor());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = platform::answerInformationRequest(argc, argv, "korvex", kUsage)) {
        return *answered;
    }
    const Arguments arguments = readArguments(argc, argv);
    if (!arguments.valid) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    platform::ServiceLogSink log("korvex");
    const platform::ScopedLogSink installed(log);
    return serve(arguments);
}
