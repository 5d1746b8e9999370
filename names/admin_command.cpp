// Parsing, checking and carrying out the tvnames commands.
#include "admin_command.h"

#include <algorithm>
#include <map>
#include <optional>

#include "names/mail_addresses.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "names/phone_book.h"
#include "names/providers.h"
#include "names/record_checks.h"
#include "names/telbook_file.h"
#include "names/voice_mail_users.h"

namespace names {

const char* const kAdminUsage =
    "Aufruf: tvnames user add NUMMER NAME [OPTIONEN]   neuer Voice-Mail-Benutzer\n"
    "        tvnames user set NUMMER [OPTIONEN]        Benutzer ändern\n"
    "        tvnames user del NUMMER                   Benutzer entfernen\n"
    "        tvnames user list                         Benutzer auflisten\n"
    "        tvnames book add NAME NUMMER [NUMMER2]    neuer Telefonbucheintrag\n"
    "        tvnames book del NUMMER                   Telefonbucheintrag mit dieser Nummer\n"
    "                                                  entfernen\n"
    "        tvnames book list                         Telefonbucheinträge auflisten\n"
    "        tvnames book search NUMMER                Namen zu einer Rufnummer suchen\n"
    "        tvnames --help | --version\n"
    "\n"
    "NUMMER ist bei \"user\" die Benutzernummer (so viele Ziffern wie eingestellt, oder\n"
    "fünf), bei \"book\" eine Rufnummer. NAME hat höchstens 29 Zeichen.\n"
    "\n"
    "OPTIONEN von \"user add\" und \"user set\":\n"
    "  --name NAME                  Name\n"
    "  --pin PIN                    PIN der Fernabfrage, bis zu 8 Ziffern (\"\" für keine)\n"
    "  --telefon NR                 Telefonnummer\n"
    "  --telefon2 NR                zweite Telefonnummer\n"
    "  --nummer NR|ADRESSE          Nummer (bei mail E-Mail-Adresse) für die Benachrichtigung\n"
    "  --art sms|anruf|mail|keine   Art der Benachrichtigung (sms, anruf und mail brauchen\n"
    "                               --nummer)\n"
    "  --benachrichtigung an|aus    Benachrichtigung ein- oder ausschalten\n"
    "  --zeitprofil CODE            persönliches Zeitprofil, drei Ziffern (\"\" für keins)\n"
    "\n"
    "Ausgabe, eine Zeile je Eintrag, Felder durch Tabulatoren getrennt:\n"
    "  user list     Benutzernummer, Name, Telefon, Benachrichtigungsart (sms, anruf,\n"
    "                mail, keine), Benachrichtigungsnummer oder E-Mail-Adresse,\n"
    "                Benachrichtigung (an, aus),\n"
    "                \"mit PIN\" oder \"ohne PIN\" (die PIN selbst wird nie gezeigt)\n"
    "  book list     Name, Telefon, zweite Telefonnummer\n"
    "  book search   Treffer (2 gefunden, 1 unsicher, 0 keiner), Name\n"
    "\n"
    "Exit-Status: 0 bei Erfolg; 1 mit einer Meldung auf der Standardfehlerausgabe, die Datei\n"
    "bleibt dann unverändert. Hinweise, etwa zu Benutzern ohne PIN, stehen bei Erfolg auf\n"
    "der Standardfehlerausgabe.\n";

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

// A German message for the user; the command ends with exit code 1.
struct InputError {
    std::string message;
};

using Options = std::map<std::string, std::string>;

Options parseOptions(const std::vector<std::string>& arguments, std::size_t first) {
    static const std::vector<std::string> known{
        "--name",   "--pin", "--telefon",          "--telefon2",
        "--nummer", "--art", "--benachrichtigung", "--zeitprofil"};
    Options options;
    for (std::size_t i = first; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (std::find(known.begin(), known.end(), option) == known.end()) {
            throw InputError{"Unbekannte Angabe: " + option};
        }
        if (i + 1 >= arguments.size()) {
            throw InputError{"Zu " + option + " fehlt der Wert."};
        }
        options[option] = arguments[i + 1];
    }
    return options;
}

// The checked value, or the command ends with the check's message.
std::string required(CheckedText checked) {
    if (!checked.accepted()) {
        throw InputError{checked.error};
    }
    return std::move(checked.value);
}

std::string checkedName(const std::string& name) {
    return required(checkName(name));
}

std::string checkedNumber(const std::string& number, const char* what, std::size_t capacity) {
    return required(checkNumber(number, what, capacity));
}

std::string checkedUserNumber(const std::string& typed) {
    return required(checkUserNumber(typed, voiceMailNumberLength()));
}

void applyUserOptions(const Options& options, TelbookRecord& record) {
    for (const auto& [option, value] : options) {
        if (option == "--name") {
            record.name = checkedName(value);
        } else if (option == "--pin") {
            record.pin = required(checkPin(value));
        } else if (option == "--telefon") {
            record.telephone = checkedNumber(value, "Telefonnummer", kTelephoneCapacity);
        } else if (option == "--telefon2") {
            record.secondTelephone =
                checkedNumber(value, "zweite Telefonnummer", kSecondTelephoneCapacity);
        } else if (option == "--nummer" && value.find('@') != std::string::npos) {
            // An e-mail address: kept beside the record (mail_addresses.h).
            record.notificationNumber.clear();
        } else if (option == "--nummer") {
            record.notificationNumber =
                checkedNumber(value, "Benachrichtigungsnummer", kNotificationNumberCapacity);
        } else if (option == "--art") {
            static const std::map<std::string, NotificationKind> kinds{
                {"sms", NotificationKind::Sms},
                {"anruf", NotificationKind::Call},
                {"mail", NotificationKind::Mail},
                {"keine", NotificationKind::None}};
            const auto kind = kinds.find(value);
            if (kind == kinds.end()) {
                throw InputError{"Die Benachrichtigungsart muss sms, anruf, mail oder keine sein."};
            }
            record.notificationKind = kind->second;
        } else if (option == "--benachrichtigung") {
            if (value != "an" && value != "aus") {
                throw InputError{"Die Benachrichtigung ist an oder aus."};
            }
            record.notificationsOff = value == "aus";
        } else if (option == "--zeitprofil") {
            record.timeProfileShortcut = required(checkShortcut(value));
        }
    }
}

// The e-mail address among the options, checked; nothing when none is given.
std::optional<std::string> mailAddressOption(const Options& options) {
    const auto number = options.find("--nummer");
    if (number == options.end() || number->second.find('@') == std::string::npos) {
        return std::nullopt;
    }
    if (!isPlausibleMailAddress(number->second)) {
        throw InputError{"Die E-Mail-Adresse " + number->second + " ist ungültig."};
    }
    return number->second;
}

// A user who is to be notified needs a number (or, by e-mail, an address) to be notified at.
void requireNotificationNumber(const TelbookRecord& record, const Options& options) {
    const bool hasMailAddress =
        mailAddressOption(options) || !mailAddressOf(record.userNumber).empty();
    const std::string missing = missingNotificationTarget(record, hasMailAddress);
    if (!missing.empty()) {
        throw InputError{missing + " Sie wird mit --nummer angegeben."};
    }
}

void storeMailAddress(const std::string& userNumber, const Options& options) {
    const std::optional<std::string> address = mailAddressOption(options);
    if (address && !setMailAddress(userNumber, *address)) {
        throw InputError{"mailadr.ini konnte nicht geschrieben werden."};
    }
}

void requireDone(TelbookChange change, const std::string& notFound, const std::string& duplicate) {
    switch (change) {
        case TelbookChange::Done:
            return;
        case TelbookChange::NotFound:
            throw InputError{notFound};
        case TelbookChange::Duplicate:
            throw InputError{duplicate};
        case TelbookChange::WriteFailed:
            throw InputError{"telbook.dat konnte nicht geschrieben werden."};
    }
}

const char* kindText(NotificationKind kind) {
    switch (kind) {
        case NotificationKind::Sms:
            return "sms";
        case NotificationKind::Call:
            return "anruf";
        case NotificationKind::Mail:
            return "mail";
        case NotificationKind::None:
            break;
    }
    return "keine";
}

void requireCount(const std::vector<std::string>& arguments, std::size_t minimum,
                  std::size_t maximum) {
    if (arguments.size() < minimum || arguments.size() > maximum) {
        throw InputError{kAdminUsage};
    }
}

// A hint goes to the error stream, so the listing stays as scripts read it; the command still
// succeeds.
void showHint(const std::string& hint, std::ostream& errors) {
    if (!hint.empty()) {
        errors << "Hinweis: " << hint << '\n';
    }
}

void userCommand(const std::vector<std::string>& arguments, std::ostream& out,
                 std::ostream& errors) {
    TelbookFile file(namesContext().telbookPath());
    const std::string& action = arguments[1];
    if (action == "list") {
        requireCount(arguments, 2, 2);
        const std::vector<TelbookRecord> records = file.records();
        for (const TelbookRecord& record : records) {
            if (record.isVoiceMailUser()) {
                out << record.userNumber << '\t' << record.name << '\t' << record.telephone << '\t'
                    << kindText(record.notificationKind) << '\t'
                    << (record.notificationKind == NotificationKind::Mail
                            ? mailAddressOf(record.userNumber)
                            : record.notificationNumber)
                    << '\t' << (record.notificationsOff ? "aus" : "an") << '\t'
                    << (record.pin.empty() ? "ohne PIN" : "mit PIN") << '\n';
            }
        }
        showHint(usersWithoutPinHint(records), errors);
        return;
    }
    requireCount(arguments, 3, 100);
    const std::string number = checkedUserNumber(arguments[2]);
    const std::string notFound = "Es gibt keinen Benutzer " + number + ".";
    if (action == "add") {
        requireCount(arguments, 4, 100);
        TelbookRecord record;
        record.userNumber = number;
        record.name = checkedName(arguments[3]);
        const Options options = parseOptions(arguments, 4);
        applyUserOptions(options, record);
        requireNotificationNumber(record, options);
        requireDone(file.add(record, conflictsWith(record)), notFound, conflictMessage(record));
        storeMailAddress(number, options);
        showHint(usersWithoutPinHint({record}), errors);
    } else if (action == "set") {
        const Options options = parseOptions(arguments, 3);
        // Every value and the changed record are checked before anything is written.
        std::optional<TelbookRecord> changed = file.find(withUserNumber(number));
        if (!changed) {
            throw InputError{notFound};
        }
        applyUserOptions(options, *changed);
        requireNotificationNumber(*changed, options);
        requireDone(file.update(withUserNumber(number),
                                [&](TelbookRecord& record) { applyUserOptions(options, record); }),
                    notFound, "");
        storeMailAddress(number, options);
        showHint(usersWithoutPinHint({*changed}), errors);
    } else if (action == "del") {
        requireCount(arguments, 3, 3);
        requireDone(file.remove(withUserNumber(number)), notFound, "");
    } else {
        throw InputError{kAdminUsage};
    }
}

void bookCommand(const std::vector<std::string>& arguments, std::ostream& out) {
    TelbookFile file(namesContext().telbookPath());
    const std::string& action = arguments[1];
    if (action == "list") {
        requireCount(arguments, 2, 2);
        for (const TelbookRecord& record : file.records()) {
            if (!record.isVoiceMailUser() && !record.name.empty()) {
                out << record.name << '\t' << record.telephone << '\t' << record.secondTelephone
                    << '\n';
            }
        }
    } else if (action == "search") {
        requireCount(arguments, 3, 3);
        const SearchResult result =
            PhoneBook(file.path())
                .search(arguments[2], DoubtfulMatches::Accepted, outsideLinePrefix());
        out << static_cast<int>(result.match) << '\t' << result.name << '\n';
    } else if (action == "add") {
        requireCount(arguments, 4, 5);
        TelbookRecord record;
        record.name = checkedName(arguments[2]);
        record.telephone = checkedNumber(arguments[3], "Telefonnummer", kTelephoneCapacity);
        record.secondTelephone =
            arguments.size() > 4
                ? checkedNumber(arguments[4], "zweite Telefonnummer", kSecondTelephoneCapacity)
                : "";
        if (record.telephone.empty()) {
            throw InputError{"Die Telefonnummer fehlt."};
        }
        requireDone(file.add(record, conflictsWith(record)), "", conflictMessage(record));
    } else if (action == "del") {
        requireCount(arguments, 3, 3);
        const TelbookFile::Match hasNumber = withTelephone(arguments[2]);
        requireDone(file.remove([&](const TelbookRecord& record) {
            return !record.isVoiceMailUser() && hasNumber(record);
        }),
                    "Kein Telefonbucheintrag hat die Nummer " + filterNumber(arguments[2]) + ".",
                    "");
    } else {
        throw InputError{kAdminUsage};
    }
}

}  // namespace

int runAdminCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& errors) {
    try {
        if (arguments.size() >= 2 && arguments[0] == "user") {
            userCommand(arguments, out, errors);
        } else if (arguments.size() >= 2 && arguments[0] == "book") {
            bookCommand(arguments, out);
        } else {
            throw InputError{kAdminUsage};
        }
        return kSuccess;
    } catch (const InputError& error) {
        errors << error.message;
        if (!error.message.ends_with('\n')) {
            errors << '\n';
        }
        return kFailure;
    } catch (...) {
        errors << "Unerwarteter Fehler." << '\n';
        return kFailure;
    }
}

}  // namespace names
