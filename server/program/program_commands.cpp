// Starting the other programs of the system from the server.
#include "program_commands.h"

#include <QString>

#include "names/desktop/names_dialogs.h"
#include "platform/program_start.h"

namespace server {

namespace {

void start(const char* name, const std::vector<std::string>& arguments) {
    [[maybe_unused]] const platform::StartResult result = platform::startProgram(name, arguments);
}

// The manual in the program's own help window, which needs no web browser.
void openManual(const std::string& helpDirectory, QWidget* parent) {
    names_desktop::showHtmlHelp(parent, QString::fromStdString(helpDirectory),
                                QStringLiteral("TV32.HTM"), QString(),
                                QStringLiteral("Kein HTML-Browser gefunden."),
                                QStringLiteral("Hilfedatei wurde nicht gefunden"));
}

}  // namespace

void runProgramCommand(ProgramCommand command, const std::string& helpDirectory, QWidget* parent) {
    switch (command) {
        case ProgramCommand::Configuration:
            start("tv_conf", {"nosplash"});
            return;
        case ProgramCommand::Logs:
            start("tv_log", {"nosplash"});
            return;
        case ProgramCommand::CallList:
            start("tv_phone", {"nosplash"});
            return;
        case ProgramCommand::ShortMessage:
            start("smsedit", {});
            return;
        case ProgramCommand::Manual:
            openManual(helpDirectory, parent);
            return;
    }
}

}  // namespace server
