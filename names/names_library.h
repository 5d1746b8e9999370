// The C interface of the names library (libtvnames.so), as the programs link against it.
//
// Every function has C linkage and is exported under its name with a leading underscore
// ("_NRLISTSearch"); C and C++ code call it by the name without one. No exception leaves
// the library: every function returns its failure value instead. Text results go into
// caller buffers of the given size and are always NUL-terminated and cut, never overrun.
// Texts are UTF-8. Functions that return "int" as a flag give 1 for yes/done, 0 for no.
#pragma once

#include <stddef.h>
#include <stdio.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NAMES_EXPORT(name) __asm__("_" #name)

// ---- Start ------------------------------------------------------------------------------

// Directories (with or without a trailing '/') and the full path of telvanta.ini; NULL or
// empty values are taken from the installation. `workstation` is 1 for a program that may
// run on another computer than the voice server. Returns 1.
int Init_NamesDll(const char* programDirectory, const char* workingDirectory,
                  const char* helpDirectory, const char* settingsFile, int workstation)
    NAMES_EXPORT(Init_NamesDll);

// Opens helpDirectory + file (at the topic's anchor) with the desktop's browser. Without
// the file the second text, without a browser the first text is reported on standard
// error. Returns 1 when the browser was started.
int HTMLHelp(const char* helpDirectory, const char* file, const char* topic,
             const char* noBrowserText, const char* noFileText) NAMES_EXPORT(HTMLHelp);

// ---- Phone book -------------------------------------------------------------------------

typedef struct NRLIST NRLIST;

// Loads the phone book (telbook.dat in the working directory); never NULL except when out
// of memory. A missing file gives an empty list.
NRLIST* NRLISTRead(void) NAMES_EXPORT(NRLISTRead);
// Loads the list again when telbook.dat changed; *changed (may be NULL) becomes 1 then.
// Returns the list.
NRLIST* NRLISTCheck(NRLIST* list, int* changed) NAMES_EXPORT(NRLISTCheck);
void NRLISTFree(NRLIST* list) NAMES_EXPORT(NRLISTFree);

// Searches a number: 2 found, 1 doubtful (only with allowDoubtful: the number matches only
// without the outside-line prefix, or only by its last six or more digits), 0 not found.
// name receives the entry's name (empty when not found). With withAction, action receives
// the call action for win.ini "Telvanta"/"AnrufAktion" with "&NR", "&NA" and "&MSN"
// replaced (empty when none is configured); run it with StartFile. name and action may be
// NULL.
int NRLISTSearch(const NRLIST* list, const char* number, const char* msn, char* name,
                 size_t nameSize, char* action, size_t actionSize, int withAction,
                 int allowDoubtful) NAMES_EXPORT(NRLISTSearch);

// ---- Voice-mail users -------------------------------------------------------------------

typedef struct NamesUser {
    char name[31];
    char userNumber[6];  // five digits
    char pin[9];         // up to eight digits; empty: no PIN
    char notificationNumber[25];
    int notificationKind;  // 1 SMS, 2 call, 0 none
    int notificationsOff;  // 1: do not notify
    char telephone[34];
    char secondTelephone[24];
    char timeProfileShortcut[4];  // personal time profile code, or empty
} NamesUser;

// Found: 1, with the record when user is not NULL. Short typed numbers get leading zeros.
int GetUserbyUsernumber(NamesUser* user, const char* userNumber) NAMES_EXPORT(GetUserbyUsernumber);
int GetUserbyTelefon(NamesUser* user, const char* number) NAMES_EXPORT(GetUserbyTelefon);
// The five-character user number for typed digits ("12" → "00012"); 0 for bad input.
int GetLongUserNumber(const char* typed, char* userNumber, size_t size)
    NAMES_EXPORT(GetLongUserNumber);
int ExistVMUser(void) NAMES_EXPORT(ExistVMUser);
// Digits of a typed user number (telvanta.ini "Common"/"VoiceMailNumberLength", 1 … 5).
int GetAktVMLength(void) NAMES_EXPORT(GetAktVMLength);
// Flag 1 is the do-not-notify flag; other flags do not exist. Returns 1 when done.
int ChangeUserFlag(const char* userNumber, int flag, int value) NAMES_EXPORT(ChangeUserFlag);
int ChangeUserBenachrichtigungsnummer(const char* userNumber, const char* number)
    NAMES_EXPORT(ChangeUserBenachrichtigungsnummer);
// The sender of a message file ("name (number)" with withName); 0 when unknown.
int GetPCMAbsender(char* sender, size_t size, const char* path, int withName)
    NAMES_EXPORT(GetPCMAbsender);

// ---- Time -------------------------------------------------------------------------------

int GetDay(void) NAMES_EXPORT(GetDay);  // 1 Monday … 7 Sunday
// hours × 100 + minutes; text (may be NULL) receives "hh:mm".
int GetTime(char* text, size_t size) NAMES_EXPORT(GetTime);
// "dd.mm.yyyy hh:mm:ss"; returns text.
char* getdatestr(char* text, size_t size) NAMES_EXPORT(getdatestr);
// DOS file date and time words (as a directory search reports them) to a struct tm or a
// text "dd.mm.yy" + separator + "hh:mm".
int ffblkTime2Struct(unsigned short date, unsigned short time, struct tm* result)
    NAMES_EXPORT(ffblkTime2Struct);
char* ffblkTime2String(unsigned short date, unsigned short time, const char* separator, char* text,
                       size_t size) NAMES_EXPORT(ffblkTime2String);
// 1 when the phone-book entry with that number has a personal time profile; the record's
// timeProfileShortcut then holds its code.
int GetTimeprofilebyTelefon(NamesUser* record, const char* number)
    NAMES_EXPORT(GetTimeprofilebyTelefon);
// The time profile whose code is `shortcut`; 1 when there is one.
int GetTimeprofilebyShortcut(const char* shortcut, char* name, size_t size)
    NAMES_EXPORT(GetTimeprofilebyShortcut);
// The keypad code of a name with `digits` digits, as a number; code (may be NULL) receives
// the digits as text.
int Convert2Number(const char* name, int digits, char* code, size_t size)
    NAMES_EXPORT(Convert2Number);
// Sets a wake-up call from "hhmm"; 1 with hour and minute (may be NULL) on success.
int NewWecker(const char* userNumber, const char* digits, const char* programDirectory, int* hour,
              int* minute) NAMES_EXPORT(NewWecker);
int DeleteWecker(const char* userNumber) NAMES_EXPORT(DeleteWecker);

// ---- Jobs -------------------------------------------------------------------------------

// subject: a user number or "rec"; due: "hh:mm", "dd.mm.yyyy hh:mm" or "00.00.0000 00:00".
int CreateCallJob(const char* number, const char* subject, const char* programDirectory,
                  const char* due) NAMES_EXPORT(CreateCallJob);
int CreateSMSJob(const char* number, const char* callerText, const char* subject,
                 const char* callData, const char* programDirectory, int reserved, const char* due)
    NAMES_EXPORT(CreateSMSJob);
int CreateFaxJob(const char* number, const char* documents, const char* programDirectory,
                 int reserved) NAMES_EXPORT(CreateFaxJob);
// 1 when a job was taken; its sending command runs in the background, so the caller's
// main loop never waits for it.
int DoSMSJob(const char* programDirectory) NAMES_EXPORT(DoSMSJob);
int DoFAXJob(const char* programDirectory) NAMES_EXPORT(DoFAXJob);
int DoMailJob(const char* programDirectory) NAMES_EXPORT(DoMailJob);

// ---- Numbers ----------------------------------------------------------------------------

// Filters the number in place (blanks and "()/-" removed; digits, '*', '#' and a leading
// '+' kept); returns its new length.
int NummernFilter(char* number) NAMES_EXPORT(NummernFilter);
// Puts the least-cost routing provider prefix in front of the number, in place; the other
// two arguments are accepted for compatibility and not used. 0 when it does not fit.
int InsertProvidernummer(char* number, size_t size, const char* programDirectory,
                         const char* ownAreaCode, int reserved) NAMES_EXPORT(InsertProvidernummer);
// The outside-line prefix; returns its length.
int GetAmtsKennziffer(char* prefix, size_t size) NAMES_EXPORT(GetAmtsKennziffer);
int IsValidNummer(const char* number, int reserved) NAMES_EXPORT(IsValidNummer);
// 1 when the number belongs to an SMS service of smsc.ini; network and centre (may be
// NULL) receive its name and the number of its SMS centre.
int GetSMSService(const char* number, char* network, size_t networkSize, char* centre,
                  size_t centreSize) NAMES_EXPORT(GetSMSService);
// The provider names, each ended by NUL, the list ended by an empty name; returns their
// count. A name that does not fit ends the list.
int FillProviderCombobox(char* names, size_t size, const char* programDirectory, int withStandard)
    NAMES_EXPORT(FillProviderCombobox);
int GetProvidernameByProvidernummer(const char* number, const char* programDirectory, char* name,
                                    size_t size) NAMES_EXPORT(GetProvidernameByProvidernummer);
int GetProvidernummerByProvidername(const char* name, const char* programDirectory, char* number,
                                    size_t size) NAMES_EXPORT(GetProvidernummerByProvidername);

// ---- Files and text ---------------------------------------------------------------------

int ExistFile(const char* path, int reserved) NAMES_EXPORT(ExistFile);  // wildcards allowed
// Non-zero on success; with failIfExists an existing target is kept and 0 returned.
int FileCopy(const char* target, const char* source, int failIfExists) NAMES_EXPORT(FileCopy);
int FindNewName(char* path, size_t size, const char* directory, const char* prefix,
                const char* extension) NAMES_EXPORT(FindNewName);
int FindNewVoiceMailFile(int channel, char* path, size_t size, const char* directory,
                         const char* userNumber, int numberLength)
    NAMES_EXPORT(FindNewVoiceMailFile);
int DirectoryTest(const char* path, int create) NAMES_EXPORT(DirectoryTest);
// Starts a call action or another text of quoted arguments without a shell.
int StartFile(const char* text, int reserved) NAMES_EXPORT(StartFile);
// The file-name part of path (a pointer into path).
const char* sName(const char* path) NAMES_EXPORT(sName);
// The file name without extension; returns body.
char* sNameBody(const char* path, char* body, size_t size) NAMES_EXPORT(sNameBody);
// Converts UTF-8 text in place to code page 850 (never longer); returns text.
char* Ansi2Ibm(char* text) NAMES_EXPORT(Ansi2Ibm);
// fopen with case-insensitive names, CR LF line ends in text mode ("at", "rt", …) and the
// archive attribute on written files; close with myfclose.
FILE* myfopen(const char* path, const char* mode) NAMES_EXPORT(myfopen);
int myfclose(FILE* stream) NAMES_EXPORT(myfclose);
// Copies at most size − 1 bytes and always terminates; UTF-8 characters are not cut.
char* mystrncpy(char* target, const char* source, size_t size) NAMES_EXPORT(mystrncpy);

#undef NAMES_EXPORT

#ifdef __cplusplus
}
#endif
