// isdnsim: the simulated ISDN exchange for people and demos.
//
//   isdnsim [--port N] [--realtime] [--config FILE] [--trace FILE] [--audio-dir DIR]
//       runs the exchange on 127.0.0.1:N (default 2662; 0 picks a free port, which the
//       first output line names) until interrupted;
//   isdnsim ctl [--port N] COMMAND...
//       sends one control command (see control_commands.h) and prints the answer; each
//       argument stays one word, an empty one too (quoted on the way);
//   isdnsim run [--port N] SCRIPT
//       sends the commands of a scenario file in order; "wait SECONDS" pauses,
//       "wait-for CALL STATE [SECONDS]" waits until the call reaches the state (default
//       time-out 30 s), a line whose first character (after blanks) is '#' is a comment,
//       and "$call" stands for the number the last "call" returned. A '#' elsewhere is
//       the DTMF key.
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/program_information.h"
#include "platform/termination_signals.h"
#include "sim/control_client.h"
#include "sim/control_commands.h"
#include "sim/exchange_server.h"

namespace {

// Used by all three forms; only the serving form also accepts 0.
constexpr std::uint16_t kDefaultPort = 2662;

// Shared by the short usage on stderr and by fullUsage() for --help.
constexpr std::string_view kUsageLines =
    "Aufruf: isdnsim [--port N] [--realtime] [--config DATEI] [--trace DATEI] "
    "[--audio-dir VERZEICHNIS]\n"
    "        isdnsim ctl [--port N] BEFEHL...\n"
    "        isdnsim run [--port N] SKRIPT\n"
    "        isdnsim --help | --version\n";

// The whole usage for --help: the forms, their options and the control commands.
std::string fullUsage() {
    // The control command list comes from sim::kControlCommandHelp, so the help text shows the
    // same list the control commands module provides.
    return std::string(kUsageLines) +
           "\n"
           "Die simulierte ISDN-Vermittlung: ein CAPI-2.0-Controller mit dem Netz dahinter auf\n"
           "127.0.0.1, erreichbar für libcapi20 mit der Zeile \"REMOTE rcapi 127.0.0.1 PORT\"\n"
           "in ~/.capi20rc.\n"
           "\n"
           "Ohne ctl oder run läuft die Vermittlung, bis sie unterbrochen wird:\n"
           "  --port N                Port (Vorgabe 2662; 0 wählt einen freien, die erste\n"
           "                          Ausgabezeile nennt ihn)\n"
           "  --realtime              Sprachdaten im Takt der Leitung statt so schnell wie "
           "möglich\n"
           "  --config DATEI          Einstellungen der Vermittlung (Zeilen \"Schlüssel = Wert\")\n"
           "  --trace DATEI           jede CAPI-Nachricht in die Datei schreiben\n"
           "  --audio-dir VERZEICHNIS empfangene Sprache der Anrufe dort ablegen\n"
           "ctl schickt einen Steuerbefehl und gibt die Antwort aus; jedes Argument bleibt ein\n"
           "Wort, auch ein leeres (call \"\" 4711: Anruf ohne Rufnummer des Anrufers).\n"
           "run schickt die Befehle einer Skriptdatei der Reihe nach; dazu kommen\n"
           "\"wait SEKUNDEN\", \"wait-for ANRUF ZUSTAND [SEKUNDEN]\", Kommentarzeilen mit '#'\n"
           "und \"$call\" für die Nummer des letzten Anrufs. Wörter in Anführungszeichen dürfen\n"
           "leer sein oder Leerzeichen enthalten.\n"
           "\n"
           "Steuerbefehle:\n" +
           std::string(sim::kControlCommandHelp) +
           "\n"
           "Exit-Status: 0 bei Erfolg, 1 bei einem Fehler (Antworten mit \"Fehler: \"), 2 bei\n"
           "falschem Aufruf.\n";
}

// Exit status 2 marks a wrong invocation, as the help text states.
int usage() {
    std::cerr << kUsageLines;
    return 2;
}

// A port number; 0 (pick a free port) only where allowed.
bool parsePort(const std::string& text, std::uint16_t& port, bool zeroAllowed) {
    // std::stoul throws on text without digits or out of range, and the catch turns that into
    // false.
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used);
        // used != text.size() rejects trailing characters, e.g. "80x"; "-1" wraps to a huge
        // unsigned value and fails the upper bound; "0" passes only when zeroAllowed.
        if (used != text.size() || (value == 0 && !zeroAllowed) || value > 65534) {
            return false;
        }
        port = static_cast<std::uint16_t>(value);
        return true;
    } catch (...) {
        return false;
    }
}

// Takes "--port N" out of the arguments.
bool takePort(std::vector<std::string>& args, std::uint16_t& port, bool zeroAllowed = false) {
    // Only the first "--port" is taken out, together with its value, so the rest are positional
    // words; a later "--port" stays in args.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--port") {
            // A trailing "--port" with no value counts as invalid too.
            if (i + 1 >= args.size() || !parsePort(args[i + 1], port, zeroAllowed)) {
                std::cerr << "Fehler: ungültiger Port\n";
                return false;
            }
            args.erase(args.begin() + static_cast<long>(i),
                       args.begin() + static_cast<long>(i) + 2);
            return true;
        }
    }
    return true;
}

// The server reports failures inside the answer text, so a successful send can still be an error.
bool isError(const std::string& answer) {
    return answer.starts_with(sim::kErrorPrefix);
}

// Zero is not allowed here: a client has to name the real port of a running exchange.
int control(std::vector<std::string> args) {
    std::uint16_t port = kDefaultPort;
    if (!takePort(args, port) || args.empty()) {
        return usage();
    }
    // Each argument stays one word, even an empty one (a call without calling number).
    std::string line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Each argument is quoted separately and joined with single spaces, so `ctl call "" 4711`
        // sends three words, the first argument after call being empty.
        line += (i == 0 ? "" : " ") + sim::quoteControlWord(args[i]);
    }
    std::string answer;
    // When the send fails, answer holds the error text, which goes to stderr.
    if (!sim::sendControlCommand(port, line, answer)) {
        std::cerr << "Fehler: " << answer << "\n";
        return 1;
    }
    std::cout << answer;
    // The answer is printed either way; only the exit status tells an error answer apart.
    return isError(answer) ? 1 : 0;
}

// Polls the call's state until it is the wanted one; false after the time-out.
bool waitForState(std::uint16_t port, const std::string& call, const std::string& state,
                  double seconds) {
    // do-while queries at least once, so a zero time-out still checks the current state.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        std::string answer;
        // The answer must equal the state plus a newline exactly; a failed send counts as not yet
        // there and is retried every 50 ms until the deadline.
        if (sim::sendControlCommand(port, "state " + call, answer) && answer == state + "\n") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

int runScript(std::vector<std::string> args) {
    std::uint16_t port = kDefaultPort;
    // Exactly one argument, the script path, must remain once --port is removed.
    if (!takePort(args, port) || args.size() != 1) {
        return usage();
    }
    std::ifstream script(args[0]);
    if (!script) {
        std::cerr << "Fehler: Skript \"" << args[0] << "\" kann nicht gelesen werden\n";
        return 1;
    }
    std::string lastCall;
    int lineNumber = 0;
    for (std::string line; std::getline(script, line);) {
        ++lineNumber;
        // The comment test comes before $call substitution and looks only at the first non-blank
        // character, so a '#' later in a line is kept as command text.
        if (const std::size_t first = line.find_first_not_of(" \t");
            first != std::string::npos && line[first] == '#') {
            continue;
        }
        // Every occurrence is replaced; before the first call, lastCall is empty and "$call"
        // simply disappears. Example: after call answered "7", "hangup $call" becomes "hangup 7".
        for (std::size_t at; (at = line.find("$call")) != std::string::npos;) {
            line.replace(at, 5, lastCall);
        }
        std::istringstream words(line);
        std::string first;
        // Empty or all-blank lines produce no word and are skipped.
        if (!(words >> first)) {
            continue;
        }
        if (first == "wait") {
            double seconds = -1;
            // "wait" needs a non-negative number; "wait" alone or "wait x" ends the script with
            // status 1.
            if (!(words >> seconds) || seconds < 0) {
                std::cerr << "Fehler: Zeile " << lineNumber << ": wait braucht Sekunden\n";
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            continue;
        }
        if (first == "wait-for") {
            std::string call;
            std::string state;
            double seconds = 30;
            words >> call >> state;
            // With no third word the read fails at end of input, leaving the 30-second default; a
            // non-numeric third word fails without reaching the end and is rejected. A missing
            // call or state leaves state empty.
            if (state.empty() || (!(words >> seconds) && !words.eof()) || seconds < 0) {
                std::cerr << "Fehler: Zeile " << lineNumber << ": wait-for CALL STATE [SEKUNDEN]\n";
                return 1;
            }
            if (!waitForState(port, call, state, seconds)) {
                std::cerr << "Fehler: Zeile " << lineNumber << ": Anruf " << call << " erreicht \""
                          << state << "\" nicht\n";
                return 1;
            }
            continue;
        }
        std::string answer;
        // The line goes out as written after substitution, including its own quoting.
        if (!sim::sendControlCommand(port, line, answer)) {
            std::cerr << "Fehler: " << answer << "\n";
            return 1;
        }
        // Each command is echoed with "> " before its answer, so the output reads as a transcript.
        std::cout << "> " << line << "\n" << answer;
        if (isError(answer)) {
            std::cerr << "Fehler in Zeile " << lineNumber << "\n";
            return 1;
        }
        if (first == "call") {
            // Only the first line of a call's answer is kept, e.g. "7\n" gives "7" for later
            // $call.
            lastCall = answer.substr(0, answer.find('\n'));
        }
    }
    return 0;
}

int serve(std::vector<std::string> args) {
    sim::ExchangeConfig config;
    std::uint16_t port = kDefaultPort;
    // The serving form alone accepts 0, which picks a free port.
    if (!takePort(args, port, true)) {
        return usage();
    }
    std::string traceFile;
    std::string audioDirectory;
    bool realTime = false;
    // Options that take a value need a following argument; one at the end, or any unknown word,
    // falls through to usage().
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--realtime") {
            realTime = true;
        } else if (args[i] == "--config" && hasValue) {
            std::ifstream file(args[++i]);
            if (!file) {
                std::cerr << "Fehler: Konfiguration \"" << args[i]
                          << "\" kann nicht gelesen werden\n";
                return 1;
            }
            const std::string text((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
            // Each --config file is parsed in turn into the same config.
            const sim::ConfigResult result = sim::parseExchangeConfig(text, config);
            if (!result.ok) {
                std::cerr << "Fehler in \"" << args[i] << "\": " << result.error << "\n";
                return 1;
            }
        } else if (args[i] == "--trace" && hasValue) {
            traceFile = args[++i];
        } else if (args[i] == "--audio-dir" && hasValue) {
            audioDirectory = args[++i];
        } else {
            return usage();
        }
    }
    // Applied after every config file, so command-line options override file settings.
    if (realTime) {
        config.pacing = sim::AudioPacing::RealTime;
    }
    if (!traceFile.empty()) {
        config.traceFile = traceFile;
    }
    if (!audioDirectory.empty()) {
        config.audioDirectory = audioDirectory;
    }
    std::string error;
    std::unique_ptr<sim::ExchangeServer> server = sim::ExchangeServer::start(config, port, error);
    if (!server) {
        std::cerr << "Fehler: " << error << "\n";
        return 1;
    }
    // Installed only after the server is running, so start errors are reported without waiting for
    // a signal.
    const std::unique_ptr<platform::TerminationSignals> terminationSignals =
        platform::TerminationSignals::install();
    if (!terminationSignals) {
        std::cerr << "Fehler: Signale können nicht eingerichtet werden\n";
        return 1;
    }
    // std::endl flushes, so a reader on a pipe gets this line, with the port actually bound, at
    // once.
    std::cout << "isdnsim auf 127.0.0.1:" << server->port() << " ("
              << (config.pacing == sim::AudioPacing::RealTime ? "Echtzeit"
                                                              : "so schnell wie möglich")
              << ")" << std::endl;
    // Blocks until a termination signal arrives; stop() then joins the server thread before exit.
    terminationSignals->wait();
    server->stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // --help and --version are answered first; the optional holds the exit status to return.
    if (const auto answered =
            platform::answerInformationRequest(argc, argv, "isdnsim", fullUsage())) {
        return *answered;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    // A subcommand is recognized only as the first argument; anything else goes to serve() as
    // options.
    if (!args.empty() && args[0] == "ctl") {
        return control({args.begin() + 1, args.end()});
    }
    if (!args.empty() && args[0] == "run") {
        return runScript({args.begin() + 1, args.end()});
    }
    return serve(args);
}
