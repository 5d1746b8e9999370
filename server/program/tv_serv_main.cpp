// tv_serv: the voice server. With a display it shows its window and its icon in the
// notification area; without one it runs headless as a service and ends cleanly on SIGTERM.
#include "platform/program_information.h"
#include "server/program/app.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: tv_serv\n"
    "        tv_serv --help | --version\n"
    "Der Telvanta-Sprachserver: nimmt Anrufe über CAPI 2.0 an, spielt Ansagen, zeichnet\n"
    "Nachrichten auf und protokolliert jeden Anruf. Er liest keine weiteren Argumente.\n"
    "\n"
    "Mit einer Anzeige zeigt er das Fenster \"Telvanta - VoiceServer\". Ohne Anzeige (weder\n"
    "DISPLAY noch WAYLAND_DISPLAY, oder TELVANTA_HEADLESS=1) läuft er ohne Fenster als Dienst;\n"
    "Meldungen gehen dann auf die Standardfehlerausgabe und ins Systemprotokoll, SIGTERM\n"
    "beendet ihn sauber. Läuft der Server schon, holt ein zweiter Start ihn nach vorn und\n"
    "endet.\n"
    "\n"
    "Umgebung und Dateien:\n"
    "  TELVANTA_PROGDIR   Programmverzeichnis (sonst das Verzeichnis des Programms, bei\n"
    "                     der installierten Fassung /var/lib/telvanta)\n"
    "  TELVANTA_WININI    die win.ini des Benutzers (sonst ~/.config/telvanta/win.ini)\n"
    "  XDG_RUNTIME_DIR    Verzeichnis der Fenster-Sockets (sonst /tmp/telvanta-UID); es\n"
    "                     muss dem Benutzer gehören und für andere gesperrt sein\n"
    "  ~/.capi20rc        CAPI-Anbindung der libcapi20, z. B. \"REMOTE rcapi HOST PORT\"\n"
    "  TELVANTA_KORVEX_SOCKET  Socket des Watchdog-Dienstes korvex (sonst\n"
    "                     /run/telvanta/korvex.sock)\n"
    "  TELVANTA_SYSTEMINI Einstellungen des Watchdogs (sonst /etc/telvanta/system.ini)\n"
    "  TELVANTA_COM_DIR   Verzeichnis der seriellen Ports für WatchCom (sonst /dev)\n"
    "\n"
    "Exit-Status: 0 nach dem Beenden oder wenn ein laufender Server nach vorn geholt wurde,\n"
    "1 bei unsicherem Socket-Verzeichnis, 255 wenn CAPI nicht startet.\n";

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = platform::answerInformationRequest(argc, argv, "tv_serv", kUsage)) {
        return *answered;
    }
    server::App app;
    return app.run(argc, argv);
}
