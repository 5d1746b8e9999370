// tv_conf: the configuration program, with which the owner sets the system up.
#include "config/app.h"
#include "platform/program_information.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: tv_conf [nosplash]\n"
    "        tv_conf --help | --version\n"
    "Das Konfigurationsprogramm von Telvanta: Zeit- und Anrufprofile, Benachrichtigungen,\n"
    "Vermittlung, SMS, Benutzerverwaltung und die übrigen Einstellungen. Ohne Argument zeigt\n"
    "es zuerst den Startbildschirm; die anderen Programme starten es mit \"nosplash\". Läuft\n"
    "es bereits, holt ein zweiter Start das Fenster nach vorn und endet.\n"
    "\n"
    "Umgebung:\n"
    "  TELVANTA_PROGDIR   Programmverzeichnis (sonst das Verzeichnis des Programms)\n"
    "  TELVANTA_WININI    die win.ini des Benutzers (sonst ~/.config/telvanta/win.ini)\n"
    "  XDG_RUNTIME_DIR    Verzeichnis der Fenster-Sockets (sonst /tmp/telvanta-UID)\n"
    "\n"
    "Exit-Status: 0 nach dem Beenden oder wenn ein laufendes Programm nach vorn geholt wurde,\n"
    "1 ohne Anzeige oder bei unsicherem Socket-Verzeichnis.\n";

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = platform::answerInformationRequest(argc, argv, "tv_conf", kUsage)) {
        return *answered;
    }
    config::App app;
    return app.run(argc, argv);
}
