// tv_install: the installer, and with "/d:SETTINGS" the uninstaller.
//
// The rules live in installer/core (Installation, Uninstallation); this program gives them
// their windows: the full-screen background, the status window, the dialogs and message
// boxes (QtInstallerUi). The installation dialogue starts once the event loop runs and
// ends the program when it is done.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "background_window.h"
#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "installer/core/installation.h"
#include "installer/core/process_runner.h"
#include "installer/core/uninstallation.h"
#include "platform/program_information.h"
#include "qt_installer_ui.h"
#include "status_window.h"

namespace {

constexpr std::string_view kUsage =
    "Aufruf: tv_install            installiert nach tv_install.ini neben dem Programm\n"
    "        tv_install /d:DATEI   entfernt die Installation der installierten DATEI\n";
constexpr std::string_view kUninstallPrefix = "/d:";

int exitCode(installer::Outcome outcome) {
    return outcome == installer::Outcome::Completed ? 0 : 1;
}

int uninstall(const std::string& settingsPath) {
    installer::QtInstallerUi ui(QString::fromUtf8(installer::kUninstallTitle.data()), nullptr,
                                nullptr);
    installer::ProcessRunner runner;
    installer::Uninstallation uninstallation(settingsPath, ui, runner);
    return exitCode(uninstallation.run());
}

int install(QApplication& application) {
    const installer::InstallerPlace place =
        installer::placeOfInstaller(QCoreApplication::applicationFilePath().toStdString());
    const installer::SetupStart start = installer::startSetup(place);
    if (!start.settings.has_value()) {
        desktop::showMessageBox(nullptr, start.errorText, start.errorTitle,
                                desktop::MessageIcon::Error);
        return 1;
    }
    const installer::SetupSettings& settings = *start.settings;
    const QString name = QString::fromStdString(settings.name);
    installer::BackgroundWindow background(
        QString::fromStdString(settings.text1), QString::fromStdString(start.version),
        QString::fromStdString(settings.text2), QString::fromStdString(settings.font),
        settings.fontHeight);
    background.setWindowTitle(name);
    background.showFullScreen();
    installer::StatusWindow status(name, &background);
    installer::QtInstallerUi ui(name, &background, &status);
    installer::ProcessRunner runner;
    installer::Outcome outcome = installer::Outcome::Cancelled;
    QTimer::singleShot(0, &background, [&] {
        installer::Installation installation(place, settings, ui, runner);
        outcome = installation.run();
        application.quit();
    });
    application.exec();
    return exitCode(outcome);
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto code = platform::answerInformationRequest(argc, argv, "tv_install", kUsage)) {
        return *code;
    }
    // Without a display every question would be answered by its default, and the
    // uninstaller's default is "Ja": the installer only runs where a person can answer.
    if (!desktop::displayAvailable()) {
        std::fputs(
            "tv_install: Installation und Deinstallation brauchen eine grafische "
            "Oberfläche (DISPLAY oder WAYLAND_DISPLAY).\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    const std::string argument = argc > 1 ? argv[1] : "";
    if (argument.rfind(kUninstallPrefix, 0) == 0) {
        return uninstall(argument.substr(kUninstallPrefix.size()));
    }
    return install(application);
}
