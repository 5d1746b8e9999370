// One call profile of telvanta.ini, section "CallProfile %s", as the four pages of the call
// profile sheet read and write it: each page its own keys, in the order it writes them, with
// the configuration program's defaults (which differ from the voice server's for "ON" and
// "Protokoll").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace config {

// Page "Allgemeines".
struct CallProfileGeneral {
    bool answer = true;     // "ON"
    bool userList = true;   // "BenutzerListe"
    bool prepaid = false;   // "Prepaid", not shown; kept as it was read
    bool noDtmf = false;    // "NoDTMF"
    bool voiceMail = true;  // "VoiceMail"
    std::string menu;       // "Infomenue", "<kein Infomenü>" for none
    bool menuOnly = false;  // "OnlyMenue"
};

// What follows the start announcement ("RECON" "0" … "3").
enum class AfterAnnouncement { Repeat, Record, Connect, HangUp };

// Page "Startansage".
struct CallProfileAnnouncement {
    std::string playFile;  // "PLAYFILE", a file name of the program directory
    AfterAnnouncement after = AfterAnnouncement::Record;
    std::string connectNumber;  // "VerbindungsNummer"
};

// "Protokoll": "Aus", "Sprache" or "Alles".
enum class CallerLog { Off, VoiceCalls, All };

// Page "Protokolle".
struct CallProfileLogs {
    CallerLog callerLog = CallerLog::All;
    bool callerActions = true;  // "CallLog" "An" / "Aus"
};

// Page "Zeitverhalten": the numbers as typed, not range-checked.
struct CallProfileTimes {
    std::string ringWithMessages;     // "WAITTIMEMAIL"
    std::string ringWithoutMessages;  // "WAITTIMENOMAIL"
    std::string recordLimit;          // "RECTIME"
    std::string shortestRecording;    // "MINRECTIME"
    std::string callLimit;            // "MAXTIME"
};

CallProfileGeneral readGeneral(const platform::ProfileFile& file, std::string_view profile);
CallProfileAnnouncement readAnnouncement(const platform::ProfileFile& file,
                                         std::string_view profile);
CallProfileLogs readLogs(const platform::ProfileFile& file, std::string_view profile);
CallProfileTimes readTimes(const platform::ProfileFile& file, std::string_view profile);

// "OnlyMenue" is stored "1" only together with a menu.
[[nodiscard]] bool writeGeneral(const platform::ProfileFile& file, std::string_view profile,
                                const CallProfileGeneral& values);
[[nodiscard]] bool writeAnnouncement(const platform::ProfileFile& file, std::string_view profile,
                                     const CallProfileAnnouncement& values);
[[nodiscard]] bool writeLogs(const platform::ProfileFile& file, std::string_view profile,
                             const CallProfileLogs& values);
[[nodiscard]] bool writeTimes(const platform::ProfileFile& file, std::string_view profile,
                              const CallProfileTimes& values);

// The part of a path after its last directory separator.
std::string fileNamePart(std::string_view path);

// Why the announcement named in the "Startansage" field cannot be stored (German), or nothing
// when the program directory holds a file of its name.
std::optional<std::string> announcementProblem(const std::string& programDirectory,
                                               const std::string& fieldText);

// The information menus to choose from: the base name of every "*.mnu" file of the program
// directory (its first character as found, the rest in lower case) and "<kein Infomenü>",
// sorted without regard to case.
std::vector<std::string> menuChoices(const std::string& programDirectory);

}  // namespace config
