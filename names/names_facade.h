// The names library as the voice server sees it: the one header of names/ that the server
// includes, and in namespace names_facade exactly the types and functions it uses.
//
// The declarations stay where the library keeps them; this header only names them again,
// so the server depends on this list and not on how the library is cut into files. A
// server file that needs more of the library adds the name here.
#pragma once

#include "names/call_action.h"
#include "names/call_jobs.h"
#include "names/file_helpers.h"
#include "names/file_start.h"
#include "names/help_page.h"
#include "names/job_file.h"
#include "names/mail_notification_jobs.h"
#include "names/message_jobs.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "names/phone_book.h"
#include "names/providers.h"
#include "names/telbook_record.h"
#include "names/time_profile_shortcut.h"
#include "names/time_texts.h"
#include "names/voice_mail_users.h"

namespace names_facade {

// Start and help.
using names::HelpOutcome;
using names::initializeNames;
using names::openHelpPage;

// The phone book and the voice-mail users.
using names::DoubtfulMatches;
using names::existsVoiceMailUser;
using names::longUserNumber;
using names::PhoneBook;
using names::readUsers;
using names::SearchResult;
using names::TelbookRecord;
using names::userByNumber;
using names::userByTelephone;
using names::voiceMailNumberLength;

// What a user changes by telephone.
using names::deleteWakeUp;
using names::setNotificationNumber;
using names::setNotificationsOff;
using names::setWakeUp;
using names::WakeUpTime;

// Time profiles and dates.
using names::dateString;
using names::personalShortcutByTelephone;
using names::timeProfileByShortcut;

// Numbers.
using names::filterNumber;
using names::insertProviderNumber;
using names::isDigits;
using names::outsideLinePrefix;

// Files, the call action and the text of LAN messages.
using names::ansiToIbm;
using names::buildCallAction;
using names::DirectoryCreation;
using names::directoryTest;
using names::fileName;
using names::fileNameBody;
using names::findNewName;
using names::findNewVoiceMailFile;
using names::localPath;
using names::startFile;

// Jobs.
using names::createCallJob;
using names::createFaxJob;
using names::createMailNotificationJob;
using names::createSmsJob;
using names::doJob;
using names::doMailJob;
using names::existFile;
using names::JobFile;
using names::JobKind;
using names::kAtOnce;
using names::NotificationKind;
using names::splitFields;

}  // namespace names_facade
