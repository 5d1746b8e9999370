// The commands of tvini on top of the profile functions.
#include "tvini_command.h"

#include "platform/case_fold.h"
#include "platform/profile_file.h"

namespace tvini {

const char* const kUsageText =
    "Aufruf: tvini DATEI ABSCHNITT [SCHLÜSSEL [WERT]]\n"
    "        tvini --delete DATEI ABSCHNITT [SCHLÜSSEL]\n"
    "        tvini --help | --version\n"
    "Ohne SCHLÜSSEL werden die Schlüssel des Abschnitts aufgelistet, mit SCHLÜSSEL wird sein\n"
    "Wert ausgegeben, mit WERT wird er geschrieben. --delete entfernt den Schlüssel oder,\n"
    "ohne SCHLÜSSEL, den ganzen Abschnitt. DATEI \"win.ini\" steht für die win.ini des\n"
    "Benutzers.\n"
    "Exit-Status: 0 bei Erfolg, 1 wenn der Abschnitt oder Schlüssel fehlt, 2 bei falschem\n"
    "Aufruf, 3 wenn die Datei nicht geschrieben werden kann.\n";

namespace {

platform::ProfileFile fileNamed(const std::string& name) {
    return platform::equalsIgnoringCase(name, "win.ini") ? platform::ProfileFile::winIni()
                                                         : platform::ProfileFile(name);
}

int usage(std::ostream& error) {
    error << kUsageText;
    return kUsage;
}

int writeFailed(const platform::ProfileFile& file, std::ostream& error) {
    error << "Fehler: " << file.path() << " konnte nicht geschrieben werden.\n";
    return kWriteFailed;
}

int listKeys(const platform::ProfileFile& file, const std::string& section, std::ostream& out) {
    const std::vector<std::string> keys = file.readKeys(section);
    for (const std::string& key : keys) {
        out << key << '\n';
    }
    return keys.empty() ? kMissing : kSuccess;
}

int printValue(const platform::ProfileFile& file, const std::string& section,
               const std::string& key, std::ostream& out) {
    const std::optional<std::string> value = file.lookup(section, key);
    if (!value) {
        return kMissing;
    }
    out << *value << '\n';
    return kSuccess;
}

int remove(const std::vector<std::string>& arguments, std::ostream& error) {
    if (arguments.size() != 3 && arguments.size() != 4) {
        return usage(error);
    }
    const platform::ProfileFile file = fileNamed(arguments[1]);
    const bool removed = arguments.size() == 4 ? file.deleteKey(arguments[2], arguments[3])
                                               : file.deleteSection(arguments[2]);
    return removed ? kSuccess : writeFailed(file, error);
}

}  // namespace

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& error) {
    if (!arguments.empty() && arguments[0] == "--delete") {
        return remove(arguments, error);
    }
    if (arguments.size() < 2 || arguments.size() > 4 || arguments[0].starts_with("-")) {
        return usage(error);
    }
    const platform::ProfileFile file = fileNamed(arguments[0]);
    switch (arguments.size()) {
        case 2:
            return listKeys(file, arguments[1], out);
        case 3:
            return printValue(file, arguments[1], arguments[2], out);
        default:
            if (!file.writeString(arguments[1], arguments[2], arguments[3])) {
                return writeFailed(file, error);
            }
            return kSuccess;
    }
}

}  // namespace tvini
