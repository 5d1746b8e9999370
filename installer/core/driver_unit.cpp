// Writing the watchdog driver's unit.
#include "driver_unit.h"

#include "desktop_entries.h"
#include "listed_files.h"
#include "platform/case_insensitive_path.h"
#include "platform/text_file.h"

namespace installer {
namespace {

// This prefix is matched only at the very start of a line, so an indented or commented-out
// ExecStart line is copied unchanged.
constexpr std::string_view kExecStart = "ExecStart=";
constexpr mode_t kUnitPermissions = 0644;

}  // namespace

// Every ExecStart line is rewritten. The text up to the first space is taken as the old program
// and replaced, and the rest, space included, stays. For example, "ExecStart=/usr/bin/wd -f" with
// "/win/drv" gives "ExecStart=/win/drv -f". Each line the split yields ends in a newline.
std::string unitWithProgram(std::string_view unit, const std::string& program) {
    std::string result;
    for (const std::string_view line : platform::splitLines(unit)) {
        if (line.substr(0, kExecStart.size()) == kExecStart) {
            const std::string_view command = line.substr(kExecStart.size());
            const std::size_t space = command.find(' ');
            result += std::string(kExecStart) + execArgument(program) +
                      std::string(space == std::string_view::npos ? "" : command.substr(space));
        } else {
            result += line;
        }
        result += '\n';
    }
    return result;
}

// First the shipped unit is read, then it is rewritten in place in the installation directory,
// then the same text is written into the unit directory. A missing or unwritable template ends the
// step with a message. Only a failure at the unit directory offers the shell command. Any language
// other than English gets the German text.
std::optional<std::string> installDriverUnit(const SetupSettings& settings,
                                             const std::string& installationDirectory,
                                             const TargetDirectories& directories,
                                             const InstallList& list, Language language) {
    if (settings.driverFile.empty()) {
        return std::nullopt;
    }
    const bool english = language == Language::English;
    const std::string unitName = settings.driverFile + ".service";
    // The unit is found in any letter case. When it is absent, the exact name is kept so the
    // message names the file expected.
    const std::string templatePath = platform::resolveExistingPath(installationDirectory + unitName)
                                         .value_or(installationDirectory + unitName);
    const auto unit = platform::readFileBytes(templatePath);
    if (!unit.has_value()) {
        return (english ? "The service unit of the driver is missing: "
                        : "Die Dienst-Einheit des Treibers fehlt: ") +
               templatePath;
    }
    const std::string adapted = unitWithProgram(*unit, directories.windows + settings.driverFile);
    if (writeListedFile(templatePath, adapted, kUnitPermissions, list) != WriteOutcome::Written) {
        return (english ? "The service unit of the driver could not be written: "
                        : "Die Dienst-Einheit des Treibers konnte nicht geschrieben werden: ") +
               templatePath;
    }
    const std::string unitPath = directories.units + unitName;
    if (!makeListedDirectory(directories.units, list) ||
        writeListedFile(unitPath, adapted, kUnitPermissions, list) != WriteOutcome::Written) {
        const std::string command = "install -m 644 '" + templatePath + "' '" + directories.units +
                                    "' && systemctl daemon-reload";
        return english ? "The driver's service could not be set up in " + directories.units +
                             ".\nAs root: " + command
                       : "Der Dienst des Treibers konnte nicht in " + directories.units +
                             " eingerichtet werden.\nAls root: " + command;
    }
    return std::nullopt;
}

}  // namespace installer
