// Administration changes of telbook.dat and mailadr.ini.
#include "telbook_administration.h"

#include "names/mail_addresses.h"
#include "names/names_context.h"
#include "names/record_checks.h"
#include "names/telbook_file.h"

namespace names {
namespace {

TelbookFile telbook() {
    return TelbookFile(namesContext().telbookPath());
}

TelbookFile::Match sameAs(const TelbookRecord& original) {
    return [original](const TelbookRecord& record) { return record == original; };
}

AdministrationResult outcome(TelbookChange change, const TelbookRecord& record) {
    switch (change) {
        case TelbookChange::Done:
            return {true, false, {}};
        case TelbookChange::NotFound:
            return {false, true,
                    "Der Eintrag wurde inzwischen von einem anderen Programm geändert oder "
                    "gelöscht. Die Liste wird neu gelesen."};
        case TelbookChange::Duplicate:
            return {false, false, conflictMessage(record)};
        case TelbookChange::WriteFailed:
            break;
    }
    return {false, false, "telbook.dat konnte nicht geschrieben werden."};
}

// The address goes in after the record, so a refused record never changes another user's
// address.
AdministrationResult withMailAddress(AdministrationResult result, const TelbookRecord& record,
                                     std::string_view mailAddress) {
    if (result.saved && record.isVoiceMailUser() && !mailAddress.empty() &&
        mailAddress != mailAddressOf(record.userNumber) &&
        !setMailAddress(record.userNumber, mailAddress)) {
        result.message =
            "Der Eintrag wurde gespeichert, die E-Mail-Adresse konnte aber nicht in mailadr.ini "
            "geschrieben werden.";
    }
    return result;
}

}  // namespace

std::vector<TelbookRecord> administeredRecords() {
    return telbook().records();
}

AdministrationResult addRecord(const TelbookRecord& record, std::string_view mailAddress) {
    return withMailAddress(outcome(telbook().add(record, conflictsWith(record)), record), record,
                           mailAddress);
}

AdministrationResult replaceRecord(const TelbookRecord& original, const TelbookRecord& changed,
                                   std::string_view mailAddress) {
    return withMailAddress(
        outcome(telbook().replace(sameAs(original), changed, conflictsWith(changed)), changed),
        changed, mailAddress);
}

AdministrationResult removeRecord(const TelbookRecord& original) {
    return outcome(telbook().remove(sameAs(original)), original);
}

}  // namespace names
