// The C exports of libtvnames: argument checks, buffers and the C++ API behind them.
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "names/call_action.h"
#include "names/call_jobs.h"
#include "names/file_helpers.h"
#include "names/file_start.h"
#include "names/help_page.h"
#include "names/mail_notification_jobs.h"
#include "names/message_jobs.h"
#include "names/names_context.h"
#include "names/names_library.h"
#include "names/number_filter.h"
#include "names/phone_book.h"
#include "names/providers.h"
#include "names/sms_services.h"
#include "names/text_stream.h"
#include "names/time_profile_shortcut.h"
#include "names/time_texts.h"
#include "names/voice_mail_users.h"
#include "platform/directories.h"

struct NRLIST {
    explicit NRLIST(std::string path) : book(std::move(path)) {}
    names::PhoneBook book;
};

namespace {

// Runs the body and turns any exception into the failure value: nothing crosses the
// library's border.
template <typename Result, typename Body>
Result guarded(Result failure, Body body) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

std::string_view text(const char* value) {
    return value != nullptr ? value : "";
}

void copyOut(char* target, std::size_t size, std::string_view value) {
    if (target != nullptr && size > 0) {
        const std::string copy(value);
        names::copyBounded(target, copy.c_str(), size);
    }
}

// Like copyOut, but a value that does not fit is a failure rather than a shorter text.
bool copyWhole(char* target, std::size_t size, std::string_view value) {
    if (target == nullptr || value.size() >= size) {
        return false;
    }
    std::memcpy(target, value.data(), value.size());
    target[value.size()] = '\0';
    return true;
}

void fillUser(NamesUser* user, const names::TelbookRecord& record) {
    if (user == nullptr) {
        return;
    }
    *user = NamesUser{};
    copyOut(user->name, sizeof user->name, record.name);
    copyOut(user->userNumber, sizeof user->userNumber, record.userNumber);
    copyOut(user->pin, sizeof user->pin, record.pin);
    copyOut(user->notificationNumber, sizeof user->notificationNumber, record.notificationNumber);
    user->notificationKind = static_cast<int>(record.notificationKind);
    user->notificationsOff = record.notificationsOff ? 1 : 0;
    copyOut(user->telephone, sizeof user->telephone, record.telephone);
    copyOut(user->secondTelephone, sizeof user->secondTelephone, record.secondTelephone);
    copyOut(user->timeProfileShortcut, sizeof user->timeProfileShortcut,
            record.timeProfileShortcut);
}

int flag(bool value) {
    return value ? 1 : 0;
}

std::string directoryOrContext(const char* programDirectory) {
    return programDirectory != nullptr && *programDirectory != '\0'
               ? platform::withTrailingSeparator(programDirectory)
               : names::namesContext().programDirectory;
}

}  // namespace

int Init_NamesDll(const char* programDirectory, const char* workingDirectory,
                  const char* helpDirectory, const char* settingsFile, int /*workstation*/) {
    return guarded(0, [&] {
        names::initializeNames(text(programDirectory), text(workingDirectory), text(helpDirectory),
                               text(settingsFile));
        return 1;
    });
}

int HTMLHelp(const char* helpDirectory, const char* file, const char* topic,
             const char* noBrowserText, const char* noFileText) {
    return guarded(0, [&] {
        switch (names::openHelpPage(std::string(text(helpDirectory)), text(file), text(topic))) {
            case names::HelpOutcome::Opened:
                return 1;
            case names::HelpOutcome::FileMissing:
                std::cerr << text(noFileText) << '\n';
                return 0;
            case names::HelpOutcome::NoBrowser:
                std::cerr << text(noBrowserText) << '\n';
                return 0;
        }
        return 0;
    });
}

NRLIST* NRLISTRead(void) {
    return guarded<NRLIST*>(nullptr,
                            [] { return new NRLIST(names::namesContext().telbookPath()); });
}

NRLIST* NRLISTCheck(NRLIST* list, int* changed) {
    return guarded<NRLIST*>(list, [&] {
        const bool reloaded = list != nullptr && list->book.reloadIfChanged();
        if (changed != nullptr) {
            *changed = flag(reloaded);
        }
        return list;
    });
}

void NRLISTFree(NRLIST* list) {
    delete list;
}

int NRLISTSearch(const NRLIST* list, const char* number, const char* msn, char* name,
                 size_t nameSize, char* action, size_t actionSize, int withAction,
                 int allowDoubtful) {
    copyOut(name, nameSize, "");
    copyOut(action, actionSize, "");
    if (list == nullptr) {
        return 0;
    }
    return guarded(0, [&] {
        const names::SearchResult result = list->book.search(
            text(number),
            allowDoubtful != 0 ? names::DoubtfulMatches::Accepted : names::DoubtfulMatches::Refused,
            names::outsideLinePrefix());
        copyOut(name, nameSize, result.name);
        if (withAction != 0) {
            const std::string commandLine = names::configuredCallAction();
            const std::string callAction =
                commandLine.empty()
                    ? std::string()
                    : names::buildCallAction(commandLine, text(number), result.name, text(msn));
            // A cut action would run something else than configured: all of it or nothing.
            if (!copyWhole(action, actionSize, callAction)) {
                copyOut(action, actionSize, "");
            }
        }
        return static_cast<int>(result.match);
    });
}

int GetUserbyUsernumber(NamesUser* user, const char* userNumber) {
    return guarded(0, [&] {
        const auto record = names::userByNumber(text(userNumber));
        if (record) {
            fillUser(user, *record);
        }
        return flag(record.has_value());
    });
}

int GetUserbyTelefon(NamesUser* user, const char* number) {
    return guarded(0, [&] {
        const auto record = names::userByTelephone(text(number));
        if (record) {
            fillUser(user, *record);
        }
        return flag(record.has_value());
    });
}

int GetLongUserNumber(const char* typed, char* userNumber, size_t size) {
    return guarded(0, [&] {
        const std::string number = names::longUserNumber(text(typed));
        return flag(!number.empty() && copyWhole(userNumber, size, number));
    });
}

int ExistVMUser(void) {
    return guarded(0, [] { return flag(names::existsVoiceMailUser()); });
}

int GetAktVMLength(void) {
    return guarded(static_cast<int>(names::kUserNumberLength),
                   [] { return names::voiceMailNumberLength(); });
}

int ChangeUserFlag(const char* userNumber, int which, int value) {
    constexpr int kDoNotNotifyFlag = 1;
    if (which != kDoNotNotifyFlag) {
        return 0;
    }
    return guarded(0,
                   [&] { return flag(names::setNotificationsOff(text(userNumber), value != 0)); });
}

int ChangeUserBenachrichtigungsnummer(const char* userNumber, const char* number) {
    return guarded(
        0, [&] { return flag(names::setNotificationNumber(text(userNumber), text(number))); });
}

int GetPCMAbsender(char* sender, size_t size, const char* path, int withName) {
    copyOut(sender, size, "");
    return guarded(0, [&] {
        const std::string found = names::pcmSender(std::string(text(path)), withName != 0);
        copyOut(sender, size, found);
        return flag(!found.empty());
    });
}

int GetDay(void) {
    return guarded(1, [] { return names::weekdayNumber(names::namesClock().localTime()); });
}

int GetTime(char* timeText, size_t size) {
    return guarded(0, [&] {
        const platform::LocalTime now = names::namesClock().localTime();
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", now.hour % 100, now.minute % 100);
        copyOut(timeText, size, buffer);
        return names::timeOfDayNumber(now);
    });
}

char* getdatestr(char* dateText, size_t size) {
    return guarded(dateText, [&] {
        copyOut(dateText, size, names::dateString(names::namesClock().localTime()));
        return dateText;
    });
}

int ffblkTime2Struct(unsigned short date, unsigned short time, struct tm* result) {
    if (result == nullptr) {
        return 0;
    }
    const platform::LocalTime local = names::unpackDosFileTime({date, time});
    *result = tm{};
    result->tm_year = local.year - 1900;
    result->tm_mon = local.month - 1;
    result->tm_mday = local.day;
    result->tm_wday = local.dayOfWeek;
    result->tm_hour = local.hour;
    result->tm_min = local.minute;
    result->tm_sec = local.second;
    result->tm_isdst = -1;
    return 1;
}

char* ffblkTime2String(unsigned short date, unsigned short time, const char* separator,
                       char* timeText, size_t size) {
    return guarded(timeText, [&] {
        copyOut(timeText, size, names::dosFileTimeText({date, time}, text(separator)));
        return timeText;
    });
}

int GetTimeprofilebyTelefon(NamesUser* record, const char* number) {
    return guarded(0, [&] {
        const std::optional<std::string> shortcut =
            names::personalShortcutByTelephone(text(number));
        if (shortcut && record != nullptr) {
            *record = NamesUser{};
            copyOut(record->timeProfileShortcut, sizeof record->timeProfileShortcut, *shortcut);
        }
        return flag(shortcut.has_value());
    });
}

int GetTimeprofilebyShortcut(const char* shortcut, char* name, size_t size) {
    copyOut(name, size, "");
    return guarded(0, [&] {
        const std::string profile = names::timeProfileByShortcut(text(shortcut));
        copyOut(name, size, profile);
        return flag(!profile.empty());
    });
}

int Convert2Number(const char* name, int digits, char* code, size_t size) {
    constexpr int kMaximumDigits = 9;
    if (digits < 1 || digits > kMaximumDigits) {
        return 0;
    }
    return guarded(0, [&] {
        const std::string result = names::shortcutCode(text(name), digits);
        copyOut(code, size, result);
        return std::stoi(result);
    });
}

int NewWecker(const char* userNumber, const char* digits, const char* programDirectory, int* hour,
              int* minute) {
    return guarded(0, [&] {
        const auto time =
            names::setWakeUp(text(userNumber), text(digits), directoryOrContext(programDirectory));
        if (!time) {
            return 0;
        }
        if (hour != nullptr) {
            *hour = time->hour;
        }
        if (minute != nullptr) {
            *minute = time->minute;
        }
        return 1;
    });
}

int DeleteWecker(const char* userNumber) {
    return guarded(0, [&] {
        return flag(names::deleteWakeUp(text(userNumber), names::namesContext().programDirectory));
    });
}

int CreateCallJob(const char* number, const char* subject, const char* programDirectory,
                  const char* due) {
    return guarded(0, [&] {
        return flag(names::createCallJob(text(number), text(subject),
                                         directoryOrContext(programDirectory), text(due)));
    });
}

int CreateSMSJob(const char* number, const char* callerText, const char* subject,
                 const char* callData, const char* programDirectory, int /*reserved*/,
                 const char* due) {
    return guarded(0, [&] {
        return flag(names::createSmsJob(text(number), text(callerText), text(subject),
                                        text(callData), directoryOrContext(programDirectory),
                                        text(due)));
    });
}

int CreateFaxJob(const char* number, const char* documents, const char* programDirectory,
                 int /*reserved*/) {
    return guarded(0, [&] {
        return flag(names::createFaxJob(text(number), text(documents),
                                        directoryOrContext(programDirectory)));
    });
}

int DoSMSJob(const char* programDirectory) {
    return guarded(0, [&] {
        return flag(names::doJob(names::JobKind::Sms, directoryOrContext(programDirectory)));
    });
}

int DoFAXJob(const char* programDirectory) {
    return guarded(0, [&] {
        return flag(names::doJob(names::JobKind::Fax, directoryOrContext(programDirectory)));
    });
}

int DoMailJob(const char* programDirectory) {
    return guarded(0, [&] { return flag(names::doMailJob(directoryOrContext(programDirectory))); });
}

int NummernFilter(char* number) {
    if (number == nullptr) {
        return 0;
    }
    // The filtered number is never longer than the original, so it fits in place.
    const std::string filtered = names::filterNumber(number);
    std::memcpy(number, filtered.c_str(), filtered.size() + 1);
    return static_cast<int>(filtered.size());
}

int InsertProvidernummer(char* number, size_t size, const char* programDirectory,
                         const char* /*ownAreaCode*/, int /*reserved*/) {
    if (number == nullptr) {
        return 0;
    }
    return guarded(0, [&] {
        const std::string dialled = names::insertProviderNumber(
            number, directoryOrContext(programDirectory), names::namesClock().localTime());
        return flag(copyWhole(number, size, dialled));
    });
}

int GetAmtsKennziffer(char* prefix, size_t size) {
    copyOut(prefix, size, "");
    return guarded(0, [&] {
        const std::string outside = names::outsideLinePrefix();
        return copyWhole(prefix, size, outside) ? static_cast<int>(outside.size()) : 0;
    });
}

int IsValidNummer(const char* number, int /*reserved*/) {
    return guarded(0, [&] { return flag(names::isValidNumber(text(number))); });
}

int GetSMSService(const char* number, char* network, size_t networkSize, char* centre,
                  size_t centreSize) {
    copyOut(network, networkSize, "");
    copyOut(centre, centreSize, "");
    return guarded(0, [&] {
        const std::optional<names::SmsService> service = names::smsService(text(number));
        if (!service) {
            return 0;
        }
        copyOut(network, networkSize, service->network);
        copyOut(centre, centreSize, service->centreNumber);
        return 1;
    });
}

int FillProviderCombobox(char* list, size_t size, const char* programDirectory, int withStandard) {
    if (list == nullptr || size == 0) {
        return 0;
    }
    list[0] = '\0';
    return guarded(0, [&] {
        int count = 0;
        std::size_t used = 0;
        for (const std::string& name :
             names::providerNames(directoryOrContext(programDirectory), withStandard != 0)) {
            // Room for the name, its NUL and the list's final NUL.
            if (used + name.size() + 2 > size) {
                break;
            }
            std::memcpy(list + used, name.c_str(), name.size() + 1);
            used += name.size() + 1;
            ++count;
        }
        list[used] = '\0';
        return count;
    });
}

int GetProvidernameByProvidernummer(const char* number, const char* programDirectory, char* name,
                                    size_t size) {
    return guarded(0, [&] {
        return flag(copyWhole(
            name, size,
            names::providerNameByNumber(text(number), directoryOrContext(programDirectory))));
    });
}

int GetProvidernummerByProvidername(const char* name, const char* programDirectory, char* number,
                                    size_t size) {
    return guarded(0, [&] {
        return flag(copyWhole(
            number, size,
            names::providerNumberByName(text(name), directoryOrContext(programDirectory))));
    });
}

int ExistFile(const char* path, int /*reserved*/) {
    return guarded(0, [&] { return flag(names::existFile(text(path))); });
}

int FileCopy(const char* target, const char* source, int failIfExists) {
    return guarded(0, [&] {
        return flag(names::copyFile(
            std::string(text(target)), std::string(text(source)),
            failIfExists != 0 ? names::CopyMode::KeepExisting : names::CopyMode::Overwrite));
    });
}

int FindNewName(char* path, size_t size, const char* directory, const char* prefix,
                const char* extension) {
    copyOut(path, size, "");
    return guarded(0, [&] {
        const auto name =
            names::findNewName(std::string(text(directory)), text(prefix), text(extension));
        return flag(name && copyWhole(path, size, *name));
    });
}

// The number length is the one callers type; the name holds the long user number at
// every length.
int FindNewVoiceMailFile(int channel, char* path, size_t size, const char* directory,
                         const char* userNumber, int /*numberLength*/) {
    copyOut(path, size, "");
    return guarded(0, [&] {
        const auto name =
            names::findNewVoiceMailFile(channel, std::string(text(directory)), text(userNumber));
        return flag(name && copyWhole(path, size, *name));
    });
}

int DirectoryTest(const char* path, int create) {
    return guarded(0, [&] {
        return flag(names::directoryTest(text(path), create != 0
                                                         ? names::DirectoryCreation::Create
                                                         : names::DirectoryCreation::TestOnly));
    });
}

int StartFile(const char* actionText, int /*reserved*/) {
    return guarded(0, [&] { return flag(names::startFile(text(actionText))); });
}

const char* sName(const char* path) {
    if (path == nullptr) {
        return nullptr;
    }
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

char* sNameBody(const char* path, char* body, size_t size) {
    return guarded(body, [&] {
        copyOut(body, size, names::fileNameBody(text(path)));
        return body;
    });
}

char* Ansi2Ibm(char* textInPlace) {
    if (textInPlace == nullptr) {
        return nullptr;
    }
    return guarded(textInPlace, [&] {
        // Code page 850 has one byte per character, never more than the text's bytes.
        const std::string converted = names::ansiToIbm(textInPlace);
        std::memcpy(textInPlace, converted.c_str(), converted.size() + 1);
        return textInPlace;
    });
}

FILE* myfopen(const char* path, const char* mode) {
    return guarded<FILE*>(nullptr, [&] { return names::openTextStream(path, mode); });
}

int myfclose(FILE* stream) {
    return names::closeTextStream(stream);
}

char* mystrncpy(char* target, const char* source, size_t size) {
    return names::copyBounded(target, source, size);
}
