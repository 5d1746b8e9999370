// Starting the other programs of the system from the server.
#include "program_commands.h"

#include "common/desktop/message_box.h"
#include "names/names_facade.h"
#include "platform/program_start.h"

namespace server {

namespace {

void start(const char* name, const std::vector<std::string>& arguments) {
    [[maybe_unused]] const platform::StartResult result = platform::startProgram(name, arguments);
}

void openManual(const std::string& helpDirectory, QWidget* parent) {
    switch (names_facade::openHelpPage(helpDirectory, "TV32.HTM", "")) {
        case names_facade::HelpOutcome::Opened:
            return;
        case names_facade::HelpOutcome::NoBrowser:
            desktop::showMessageBox(parent, "Kein HTML-Browser gefunden.", "Telvanta",
                                    desktop::MessageIcon::Error);
            return;
        case names_facade::HelpOutcome::FileMissing:
            desktop::showMessageBox(parent, "Hilfedatei wurde nicht gefunden", "Telvanta",
                                    desktop::MessageIcon::Error);
            return;
    }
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
