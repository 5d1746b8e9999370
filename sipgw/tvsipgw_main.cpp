// tvsipgw: the SIP gateway, a remote CAPI server whose line is a SIP account.
#include <re.h>

#include <csignal>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/logger.h"
#include "platform/program_information.h"
#include "sipgw/gateway.h"
#include "sipgw/gateway_settings.h"

namespace {

constexpr const char* kDefaultConfiguration = "/etc/tvsipgw/tvsipgw.ini";

constexpr std::string_view kUsage =
    "Aufruf: tvsipgw [--config DATEI] [--trace DATEI]\n"
    "        tvsipgw --help | --version\n"
    "\n"
    "Das SIP-Gateway: ein CAPI-2.0-Controller für libcapi20 (Zeile \"REMOTE rcapi ADRESSE\n"
    "PORT\" in ~/.capi20rc), dessen Leitung ein SIP-Konto ist.\n"
    "  --config DATEI  Einstellungen (Vorgabe /etc/tvsipgw/tvsipgw.ini)\n"
    "  --trace DATEI   jede CAPI-Nachricht in die Datei schreiben\n"
    "Die erste Ausgabezeile nennt den CAPI- und den SIP-Port.\n"
    "Exit-Status: 0 nach SIGTERM oder SIGINT, 1 bei einem Fehler, 2 bei falschem Aufruf.\n";

sipgw::Gateway* runningGateway = nullptr;

void onSignal(int) {
    if (runningGateway != nullptr) {
        runningGateway->shutDown();
    }
    re_cancel();
}

int fail(const std::string& text) {
    platform::log(platform::LogLevel::Error, "", text);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto exitCode = platform::answerInformationRequest(argc, argv, "tvsipgw", kUsage)) {
        return *exitCode;
    }
    std::string configuration = kDefaultConfiguration;
    std::string trace;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if ((argument == "--config" || argument == "--trace") && index + 1 < argc) {
            (argument == "--config" ? configuration : trace) = argv[++index];
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    platform::ServiceLogSink logSink("tvsipgw");
    platform::setLogSink(&logSink);

    sipgw::GatewaySettings settings;
    const sipgw::SettingsResult read = sipgw::readGatewaySettings(configuration, settings);
    if (!read.ok) {
        return fail(read.error);
    }
    std::string password;
    if (!settings.passwordFile.empty()) {
        const sipgw::SettingsResult secret =
            sipgw::readPasswordFile(settings.passwordFile, password);
        if (!secret.ok) {
            return fail(secret.error);
        }
    }
    if (libre_init() != 0) {
        return fail("libre kann nicht gestartet werden.");
    }
    std::string error;
    std::unique_ptr<sipgw::Gateway> gateway =
        sipgw::Gateway::start(settings, std::move(password), trace, error);
    if (!gateway) {
        libre_close();
        return fail(error);
    }
    std::cout << "tvsipgw: CAPI-Port " << gateway->capiPort() << ", SIP-Port " << gateway->sipPort()
              << std::endl;
    runningGateway = gateway.get();
    re_main(&onSignal);
    runningGateway = nullptr;
    gateway.reset();
    libre_close();
    platform::setLogSink(nullptr);
    return 0;
}
