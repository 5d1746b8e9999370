// The changes the user and phone-book administration makes: adding, replacing and removing
// whole records of telbook.dat, with the e-mail address of a user notified by e-mail in
// mailadr.ini, and the German message the user reads when a change cannot be made.
//
// A change names the record as it was read; when another program has changed or removed
// that record in the meantime the change is refused instead of overwriting the other
// program's work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "names/telbook_record.h"

namespace names {

struct AdministrationResult {
    bool saved = false;     // telbook.dat was changed
    bool outdated = false;  // the record was changed or removed by another program meanwhile
    std::string message;    // what the user must know; empty when everything was written
};

// Every record of telbook.dat in file order.
std::vector<TelbookRecord> administeredRecords();

// A new record, refused when it conflicts with an existing one (record_checks.h). A user's
// non-empty mail address is stored beside it.
[[nodiscard]] AdministrationResult addRecord(const TelbookRecord& record,
                                             std::string_view mailAddress);

// Replaces the record that was read as `original`.
[[nodiscard]] AdministrationResult replaceRecord(const TelbookRecord& original,
                                                 const TelbookRecord& changed,
                                                 std::string_view mailAddress);

// Removes the record that was read as `original`.
[[nodiscard]] AdministrationResult removeRecord(const TelbookRecord& original);

}  // namespace names
