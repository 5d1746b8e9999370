// tvnames: the command-line administration of voice-mail users and the phone book, for a
// server without a desktop and for tests.
//
//   tvnames user add NUMMER NAME [Optionen]   new voice-mail user
//   tvnames user set NUMMER [Optionen]        change a user
//   tvnames user del NUMMER                   remove a user
//   tvnames user list                         list the users (PINs are never shown)
//   tvnames book add NAME NUMMER [NUMMER2]    new phone-book entry
//   tvnames book del NUMMER                   remove the phone-book entry with that number
//   tvnames book list                         list the phone-book entries
//   tvnames book search NUMMER                "2", "1" or "0", a tab and the name
//
// Options of "user": --name NAME, --pin PIN (up to 8 digits, "" for none), --telefon NR,
// --telefon2 NR, --nummer NR (notification number or e-mail address),
// --art sms|anruf|mail|keine, --benachrichtigung an|aus, --zeitprofil CODE (three digits,
// "" for none).
//
// Wrong input gives a German message on standard error and exit code 1; the file is then
// left exactly as it was, because every change is checked in full before one whole record
// is written. A voice-mail user without PIN, made, changed or listed, gets a German hint on
// standard error (record_checks.h), with exit code 0.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace names {

// The whole usage: every command with its arguments, the options and the output fields.
extern const char* const kAdminUsage;

// Runs one command (the arguments after the program name); returns the exit code.
int runAdminCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& errors);

}  // namespace names
