// Every settings file, section and key of the system, with its default and value syntax.
//
// Programs name a setting only through these constants, so no program spells a key or a
// default of its own. Names compare without regard to case, so one constant serves a key
// however a writer spelled it ("Pin"/"PIN", "COMMON"/"Common").
//
// Some keys have a different default in the configuration program than in the voice
// server; `configDefault` holds the configuration program's where it differs.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace settings {

enum class ValueSyntax {
    Text,           // any text
    Decimal,        // a decimal number
    Flag,           // "1" or "0"
    Digits,         // a telephone number or PIN, digits only
    DirectoryPath,  // a directory, used with a trailing '/'
    FilePath,       // a file
    Rectangle,      // "left,top,right,bottom" in screen pixels
    Choice,         // one of the words in `choices`, separated by '|'
    SemicolonList,  // items separated by ';'
    CommaNumbers,   // decimal numbers separated by ','
    BitMask,        // a decimal bit mask
};

struct Key {
    std::string_view section;
    std::string_view name;
    std::string_view defaultValue;
    ValueSyntax syntax = ValueSyntax::Text;
    std::string_view choices = {};
    const char* configDefault = nullptr;

    // The default the configuration program shows for this key.
    std::string_view configProgramDefault() const {
        return configDefault != nullptr ? std::string_view(configDefault) : defaultValue;
    }
};

// ---- Files -------------------------------------------------------------------------------

inline constexpr std::string_view kSettingsFileName = "telvanta.ini";
inline constexpr std::string_view kLinkFileName = "link.ini";
inline constexpr std::string_view kHolidayFileName = "feiertag.ini";
inline constexpr std::string_view kLcrFileName = "LCR.INI";
inline constexpr std::string_view kSmsFileName = "sms.ini";
inline constexpr std::string_view kSmscFileName = "smsc.ini";
inline constexpr std::string_view kMenuWorkingCopyName = "mnu.tmp";
inline constexpr std::string_view kHelpFileName = "TELVANTA.HTM";

// A time profile file: directory + base name + ".ini".
std::string timeProfileFile(std::string_view directory, std::string_view baseName);
// An information menu file: directory + base name + ".mnu".
std::string menuFile(std::string_view directory, std::string_view baseName);

// ---- win.ini, section "Telvanta" ---------------------------------------------------------

inline constexpr std::string_view kWinIniSection = "Telvanta";

namespace winini {
inline constexpr Key kWorkDir{kWinIniSection, "WorkDir", "", ValueSyntax::DirectoryPath};
inline constexpr Key kHelp{kWinIniSection, "Help", "", ValueSyntax::DirectoryPath};
inline constexpr Key kPcmPath{kWinIniSection, "PCMPath", "", ValueSyntax::DirectoryPath};
inline constexpr Key kConfigWindowPosition{kWinIniSection, "TV_Config_pos", "",
                                           ValueSyntax::Rectangle};
inline constexpr Key kServerWindowPosition{kWinIniSection, "TV_Serv_Pos", "",
                                           ValueSyntax::Rectangle};
inline constexpr Key kServerWindowState{kWinIniSection, "TV_Serv_State", "1", ValueSyntax::Decimal};
inline constexpr Key kLogWindowPosition{kWinIniSection, "TV_Log_pos", "", ValueSyntax::Rectangle};
inline constexpr Key kLogWindowState{kWinIniSection, "TV_Log_State", "", ValueSyntax::Decimal};
inline constexpr Key kPhoneWindowPosition{kWinIniSection, "TV_Phone_pos", "",
                                          ValueSyntax::Rectangle};
inline constexpr Key kPhoneWindowState{kWinIniSection, "TV_Phone_State", "", ValueSyntax::Decimal};
inline constexpr Key kSmsEditAutostart{kWinIniSection, "SMSEDITAUTOSTART", "0", ValueSyntax::Flag};
inline constexpr Key kMessageFooter{kWinIniSection, "MessageFooter", ""};
inline constexpr Key kPopupLanAdapter{kWinIniSection, "PopupLanAdapter", "0", ValueSyntax::Decimal};
inline constexpr Key kNetBios{kWinIniSection, "NetBios", ""};    // up to 29 characters
inline constexpr Key kWatchCom{kWinIniSection, "WatchCom", ""};  // "COMn"
inline constexpr Key kLruNumber{kWinIniSection, "LRUNumber", "", ValueSyntax::Digits};
inline constexpr Key kCallAction{kWinIniSection, "AnrufAktion", ""};
inline constexpr Key kCallActionAutomatic{kWinIniSection, "AnrufAktionAuto", "0",
                                          ValueSyntax::Flag};
inline constexpr Key kPickupId{kWinIniSection, "PickupID", "", ValueSyntax::SemicolonList};
inline constexpr Key kShowMsn{kWinIniSection, "ShowMSN", "", ValueSyntax::SemicolonList};
inline constexpr Key kVoiceMailId{kWinIniSection, "VoiceMailID", "", ValueSyntax::SemicolonList};
// The workstation's own telephone, called first by a call-back it orders (names library).
inline constexpr Key kCallBackExtension{kWinIniSection, "RueckrufApparat", ""};
}  // namespace winini

// ---- telvanta.ini ------------------------------------------------------------------------

inline constexpr std::string_view kCommonSection = "Common";
inline constexpr std::string_view kCapiSection = "CAPI";
inline constexpr std::string_view kCapiServicesSection = "CAPI-Services";
inline constexpr std::string_view kCallProfilesSection = "Call-Profiles";
inline constexpr std::string_view kTimeProfilesSection = "Time-Profiles";
inline constexpr std::string_view kBoardsSection = "Bretter";
inline constexpr std::string_view kFaxBlockSection = "Fax-Sperre";
inline constexpr std::string_view kWaveInSection = "WaveIn";

namespace common {
inline constexpr Key kModus{kCommonSection, "Modus", "0", ValueSyntax::Choice, "0|1|2|3"};
inline constexpr Key kMsnAllProfile{kCommonSection,    "MSNAllProf", "",
                                    ValueSyntax::Text, {},           "Standard"};
inline constexpr Key kMsn1{kCommonSection, "MSN1", "", ValueSyntax::Digits};
inline constexpr Key kMsn1Profile{kCommonSection,    "MSN1Prof", "",
                                  ValueSyntax::Text, {},         "Standard"};
inline constexpr Key kStartAnnouncement{kCommonSection, "StartAnsage", "Zeit", ValueSyntax::Choice,
                                        "Zeit|MSN"};
inline constexpr Key kMsnVoiceMail{kCommonSection, "MSNVoiceMail", "0", ValueSyntax::Flag};
inline constexpr Key kIdentification{kCommonSection, "Identifizierung", "Manuell",
                                     ValueSyntax::Choice, "Automatisch|Manuell"};
inline constexpr Key kIdentificationNotification{kCommonSection, "Identifizierung_Benachrichtigung",
                                                 "1", ValueSyntax::Flag};
inline constexpr Key kWakeUp{kCommonSection, "Wecker", "1", ValueSyntax::Flag};
// Digits or empty; the server compares the whole value with the keys typed.
inline constexpr Key kPin{kCommonSection, "Pin", "", ValueSyntax::Digits};
// Guessing the PINs: failed calls from one number, and from all callers within the
// period, before the PIN services refuse every PIN for the lockout time; each further
// lockout lasts twice as long as the one before, at most a day.
inline constexpr Key kPinLockoutCalls{kCommonSection, "PinSperreAnrufe", "3", ValueSyntax::Decimal};
inline constexpr Key kPinLockoutTotal{kCommonSection, "PinSperreGesamt", "10",
                                      ValueSyntax::Decimal};
inline constexpr Key kPinLockoutPeriod{kCommonSection, "PinSperreZeitraum", "60",
                                       ValueSyntax::Decimal};  // minutes
inline constexpr Key kPinLockoutTime{kCommonSection, "PinSperreDauer", "15",
                                     ValueSyntax::Decimal};  // minutes
inline constexpr Key kVoiceMailNumberLength{kCommonSection, "VoiceMailNumberLength", "5",
                                            ValueSyntax::Choice, "1|2|3|4|5"};
inline constexpr Key kVoiceMailAutoDelete{kCommonSection, "VoiceMailAutoDel", "60",
                                          ValueSyntax::Decimal};  // days
inline constexpr Key kVoiceMailOrder{kCommonSection,      "VoiceMailOrder", "minus",
                                     ValueSyntax::Choice, "plus|minus",     "plus"};
inline constexpr Key kDtmfUseController{kCommonSection, "DTMFUseController", "0",
                                        ValueSyntax::Flag};
inline constexpr Key kClir{kCommonSection, "CLIR", "0", ValueSyntax::Flag};
inline constexpr Key kVoiceCallWait{kCommonSection, "VoiceCallWait", "40",
                                    ValueSyntax::Decimal};  // seconds
inline constexpr Key kVoiceCallTries{kCommonSection, "VoiceCallTrys", "3", ValueSyntax::Decimal};
inline constexpr Key kVoiceCallPause{
    kCommonSection, "VoiceCallPause", "40", ValueSyntax::Decimal, {}, "60"};  // minutes
inline constexpr Key kMessage{kCommonSection, "Message", "NO", ValueSyntax::Choice, "No|SMS|Voice"};
inline constexpr Key kMessageNumber{kCommonSection, "MessageNummer", "", ValueSyntax::Digits};
inline constexpr Key kAfterLink{kCommonSection,      "AfterLink",           "PCM",
                                ValueSyntax::Choice, "Rec|PCM|Mail|Hangup", "Rec"};
inline constexpr Key kLcr{kCommonSection, "LCR", "0", ValueSyntax::Flag};
inline constexpr Key kUserList{kCommonSection, "Benutzerliste", "1", ValueSyntax::Flag};
inline constexpr Key kPopupEnable{kCommonSection, "PopupEnable", "1", ValueSyntax::Flag};
inline constexpr Key kHearEnable{kCommonSection, "HearEnable", "0", ValueSyntax::Flag};
inline constexpr Key kServerGetFocus{kCommonSection, "ServerGetFocus", "1", ValueSyntax::Flag};
inline constexpr Key kUpdateDelay{kCommonSection, "UpdateDelay", "600",
                                  ValueSyntax::Decimal};  // seconds
inline constexpr Key kStartLog{kCommonSection, "StartLog", "", ValueSyntax::FilePath};
inline constexpr Key kAutoBoot{kCommonSection, "AutoBoot", "69000",
                               ValueSyntax::Decimal};  // minutes the server runs; 0: never
inline constexpr Key kAutoDelete{kCommonSection, "AutoDel", "0"};  // '0' first enables
inline constexpr Key kPriority{kCommonSection, "Priority", "TimeCritical", ValueSyntax::Choice,
                               "Normal|AboveNormal|Highest|TimeCritical"};
inline constexpr Key kWatchdog{kCommonSection, "Watchdog", "1"};  // '0' first disables
}  // namespace common

namespace capi {
inline constexpr Key kOwnNumber{kCapiSection, "EigeneMSN", "", ValueSyntax::Digits};
inline constexpr Key kRegistration{kCapiSection, "CAPI", "7,1,1,0,2048,2",
                                   ValueSyntax::CommaNumbers};
inline constexpr Key kCallTransferTechnique{kCapiSection, "CallTransferTechnik", "3PTYONLINE",
                                            ValueSyntax::Choice,
                                            "3PTYONLINE|3PTYDISCONNECT|ECT|ECTI|ICT|SUSPEND"};
inline constexpr Key kCallLimit{kCapiSection, "CallLimit", "0", ValueSyntax::Flag};
}  // namespace capi

// The own number n (1 … 3) and its time profile in section "Common": "MSN%d", "MSN%dProf".
std::string msnKey(int n);
std::string msnProfileKey(int n);

// "CAPI-Services": per controller n the supplementary services bit mask (key "n") and
// the DTMF capability ("DTMF-Cn", "1" / "0").
std::string capiServicesKey(int controller);
std::string dtmfControllerKey(int controller);
inline constexpr std::string_view kCapiServicesDefault = "0";
inline constexpr int kServiceHoldRetrieve = 1 << 0;
inline constexpr int kServiceExplicitCallTransfer = 1 << 2;
inline constexpr int kServiceThreePartyConference = 1 << 3;

// "CallProfile %s": the section of one call profile; "Call-Profiles" lists them with "1".
std::string callProfileSection(std::string_view profileName);
inline constexpr std::string_view kCallProfileListed = "1";

// A key of a call profile's section. The configuration program shows some keys with another
// default than the voice server answers with; `editorDefault` is the configuration program's.
// `writtenAs` is the spelling the configuration program writes the key in.
struct CallProfileKey {
    std::string_view name;
    std::string_view serverDefault;
    std::string_view editorDefault;
    std::string_view writtenAs;
};

namespace callprofile {
// The "Infomenue" value for a profile without an information menu; any value beginning with
// '<' means none.
inline constexpr std::string_view kNoMenu = "<kein Infomenü>";
// "BenutzerListe" defaults to "Common" "Benutzerliste" in both programs; "CallLog" to the
// profile's "Protokoll" value. Their defaults here are empty for that reason.
inline constexpr CallProfileKey kOn{"ON", "0", "1", "ON"};
inline constexpr CallProfileKey kUserList{"BenutzerListe", "", "", "Benutzerliste"};
inline constexpr CallProfileKey kPrepaid{"Prepaid", "0", "0", "Prepaid"};
inline constexpr CallProfileKey kNoDtmf{"NoDTMF", "0", "0", "NoDTMF"};
inline constexpr CallProfileKey kVoiceMail{"VoiceMail", "1", "1", "VoiceMail"};
inline constexpr CallProfileKey kMenu{"Infomenue", kNoMenu, kNoMenu, "INFOMENUE"};
inline constexpr CallProfileKey kMenuOnly{"OnlyMenue", "0", "0", "OnlyMenue"};
// The server's default is the program directory's "start.pcm".
inline constexpr CallProfileKey kPlayFile{"PLAYFILE", "", "", "PLAYFILE"};
// "0" back to the start announcement, "1" record, "2" connect, "3" hang up.
inline constexpr CallProfileKey kAfterAnnouncement{"RECON", "1", "1", "RECON"};
inline constexpr CallProfileKey kConnectNumber{"VerbindungsNummer", "", "", "Verbindungsnummer"};
// "Aus", "Sprache" or "Alles".
inline constexpr CallProfileKey kProtocol{"Protokoll", "Aus", "Alles", "Protokoll"};
inline constexpr CallProfileKey kCallLog{"CallLog", "", "", "CallLog"};  // "An" / "Aus"
inline constexpr CallProfileKey kRingWithMessages{"WAITTIMEMAIL", "5", "5", "WAITTIMEMAIL"};
inline constexpr CallProfileKey kRingWithoutMessages{"WAITTIMENOMAIL", "10", "10",
                                                     "WAITTIMENOMAIL"};
inline constexpr CallProfileKey kRecordLimit{"RECTIME", "60", "60", "RECTIME"};
inline constexpr CallProfileKey kShortestRecording{"MINRECTIME", "2", "2", "MINRECTIME"};
inline constexpr CallProfileKey kCallLimit{"MAXTIME", "600", "600", "MAXTIME"};
}  // namespace callprofile

// "Time-Profiles": name → file base name; the notification profiles are
// "Benachrichtigung" and "Benachrichtigung:%c" with a voice code character.
inline constexpr std::string_view kNotificationTimeProfile = "Benachrichtigung";
std::string notificationTimeProfile(char voiceCode);
// The profile the server falls back to, and the entry written when the section is empty.
inline constexpr std::string_view kStandardTimeProfile = "Standard";
inline constexpr std::string_view kStandardTimeProfileFile = "1";

// A time profile file: one section per day, keys "hh:mm-hh:mm Uhr" = call profile name.
inline constexpr std::string_view kTimeProfileDays[] = {"MO", "DI", "MI", "DO",
                                                        "FR", "SA", "SO", "FE"};
inline constexpr std::string_view kHolidayDaySection = "FE";
inline constexpr std::string_view kSundaySection = "SO";
inline constexpr std::string_view kWorkdayFallbackSection = "MODO";
inline constexpr std::string_view kWholeDayPeriod = "00:00-24:00 Uhr";

// "Controller %d" (n = 1 … 4): own number → time profile name.
std::string controllerSection(int controller);

// "Bretter": per board four flag characters, and "%s_name" its name. The flags by position:
// 2nd 'm' newest message first (else oldest first), 3rd 'd' speak the date, 4th 't' the time.
inline constexpr std::string_view kBoardFlagsDefault = "omdt";
std::string boardNameKey(std::string_view board);
// The key of a board's flags; it refers to `board`, which must outlive it.
Key boardFlagsKey(std::string_view board);

// "WaveIn": caption of a room-monitoring menu entry.
inline constexpr std::string_view kWaveInCaptionDefault = "?";

// ---- LCR.INI: least-cost routing -----------------------------------------------------------

// "LCR-Tabellen": one key per LCR table with the value "1"; "LCRTAB %s" holds a table:
// area code (or its prefix) → provider number.
inline constexpr std::string_view kLcrTablesSection = "LCR-Tabellen";
inline constexpr std::string_view kLcrTableListed = "1";
std::string lcrTableSection(std::string_view tableName);
// The day types: periods "hh:mm-hh:mm Uhr" → LCR table, Monday to Friday and the rest.
inline constexpr std::string_view kLcrWorkdaysSection = "Werktage";
inline constexpr std::string_view kLcrWeekendSection = "Wochenende";
// "Ortsgespraeche": "Provider" the provider number for local calls (empty: the standard
// provider); every other key an area code counted as local → its place name.
inline constexpr std::string_view kLcrLocalCallsSection = "Ortsgespraeche";
inline constexpr std::string_view kLcrLocalProviderKey = "Provider";

// ---- system.ini, section "KorVex": the watchdog driver ------------------------------------

inline constexpr std::string_view kKorvexSection = "KorVex";

namespace systemini {
// The signature/key port, hexadecimal without a prefix; the control port follows it.
inline constexpr Key kIoSim{kKorvexSection, "IO_SIM", "63E"};
// Seconds without a heartbeat before the computer is restarted.
inline constexpr Key kBootDelay{kKorvexSection, "BOOTDELAY", "180", ValueSyntax::Decimal};
// The I/O base (hexadecimal) of a serial port whose DTR line the control port reports.
inline constexpr Key kWatchDtr{kKorvexSection, "WATCHDTR", ""};
}  // namespace systemini

// ---- link.ini ----------------------------------------------------------------------------

inline constexpr std::string_view kLinkShortcutSection = "shortcut";
inline constexpr std::string_view kLinkForbiddenSection = "verboten";
inline constexpr std::string_view kLinkAllowedSection = "erlaubt";
// Leading parts of costly numbers (international, premium) that callers may dial.
inline constexpr std::string_view kLinkClearedSection = "freigeschaltet";

// ---- sms.ini and smsc.ini: the settings of the SMS sending module ------------------------

inline constexpr std::string_view kSmsPhoneSection = "Telefon";

namespace sms {
// The character dialled for an outside line: one of "0-9 ()*#/-".
inline constexpr Key kOutsideLine{kSmsPhoneSection, "Amt", ""};
// The system's own number as the sender, up to 29 digits.
inline constexpr Key kOwnNumber{kSmsPhoneSection, "EigeneNummer", "", ValueSyntax::Digits};
// The header text put before each message, up to 199 characters.
inline constexpr Key kHeader{kSmsPhoneSection, "Message", "Telvanta"};
}  // namespace sms

// smsc.ini: one key per SMS service (the number prefix of its mobile numbers), the value
// "centre,network,protocol".
inline constexpr std::string_view kSmsServicesSection = "Dienste";

// ---- The internal announcements -----------------------------------------------------------

// The voice server's fixed prompts: "tv*.pcm" in this folder of the program directory.
inline constexpr std::string_view kInternalAnnouncementFolder = "intern";
inline constexpr std::string_view kInternalAnnouncementPattern = "tv*.pcm";

// All fixed keys above, for tools and checks that go over the whole vocabulary.
std::span<const Key> allKeys();

// ---- Names library (libtvnames): its own keys in telvanta.ini ---------------------------
// Kept apart from the system's vocabulary above: only the names library reads them, and
// they are not part of allKeys().

inline constexpr std::string_view kNamesLibrarySection = "Names";
inline constexpr std::string_view kNamesJobsSection = "Jobs";
inline constexpr std::string_view kProviderFileName = "provider.ini";

namespace namesLibrary {
// The digits dialled for an outside line; empty when the line needs none.
inline constexpr Key kOutsideLinePrefix{kNamesLibrarySection, "Amtskennziffer", "",
                                        ValueSyntax::Digits};
// Command lines that send SMS, fax and mail jobs; the job's fields follow as arguments.
inline constexpr Key kSmsCommand{kNamesJobsSection, "SMSCommand", ""};
inline constexpr Key kFaxCommand{kNamesJobsSection, "FaxCommand", ""};
inline constexpr Key kMailCommand{kNamesJobsSection, "MailCommand", ""};
// Seconds a sending command may run before it is stopped and the attempt counts as failed.
inline constexpr Key kCommandTimeout{kNamesJobsSection, "CommandTimeout", "120",
                                     ValueSyntax::Decimal};
// The SMTP server that e-mail notifications go out through. The password lies in the file
// "Passwortdatei" names (relative to the program directory), readable only by the server's
// user.
inline constexpr std::string_view kMailSection = "Mail";
inline constexpr Key kMailServer{kMailSection, "Server", ""};
inline constexpr Key kMailPort{kMailSection, "Port", "25", ValueSyntax::Decimal};
inline constexpr Key kMailSender{kMailSection, "Absender", ""};
// "aus" never, "angeboten" STARTTLS when the server offers it, "immer" STARTTLS required,
// "smtps" TLS from the first byte.
inline constexpr Key kMailTls{kMailSection, "TLS", "angeboten", ValueSyntax::Choice,
                              "aus|angeboten|immer|smtps"};
inline constexpr Key kMailUser{kMailSection, "Benutzer", ""};
inline constexpr Key kMailPasswordFile{kMailSection, "Passwortdatei", "mail.pwd",
                                       ValueSyntax::FilePath};
// Minutes until a mail that could not be sent is tried again.
inline constexpr Key kMailRetryMinutes{kMailSection, "Wiederholung", "10", ValueSyntax::Decimal};
// Attempts after which a mail the server refuses for good (a reply 5xx) is given up; a server
// that cannot be reached never ends a mail.
inline constexpr Key kMailAttempts{kMailSection, "Versuche", "3", ValueSyntax::Decimal};
}  // namespace namesLibrary

}  // namespace settings
