// The dispatcher, prompts, returns, the announcement with its service keys, number and PIN
// entry, recordings, and the start and end of a call.
#include "caller_dialogue.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <utility>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/names_facade.h"
#include "pcmconv/pcm_file_header.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/file_name_part.h"
#include "platform/logger.h"
#include "server/channel/activity_list.h"

namespace server {
namespace {

// Pause after the start announcement when afterAnnouncement is neither 1 nor 2; when the Timer
// fires, the announcement plays again, or with afterAnnouncement 3 the call is hung up.
constexpr std::uint32_t kRepeatPauseMs = 3000;
// stopRecording and finishRecordingAtCallEnd multiply the profile's minRecordLength by this, so a
// minimum of 2 needs at least 16000 bytes after the PCM header.
constexpr int kBytesPerSecond = 8000;
// pinRefused compares a call's own failure count with this, so the third wrong PIN in one call
// requests "pwerr.pcm" and then hangs up.
constexpr int kMaximumPinFailures = 3;
// playCallerGreeting names a caller's greeting after at most this many trailing digits: for
// "0301234567" the first name tried is "01234567.pcm".
constexpr std::size_t kGreetingDigits = 8;
// The default greeting takes the last five digits of the own number: own number "12345678" gives
// "def45678.pcm".
constexpr std::size_t kOwnNumberDigits = 5;

// Only these three CIP values are answered; onIncomingCall ignores a call with any other value.
bool isSpeechCip(unsigned cip) {
    return cip == 1 || cip == 4 || cip == 16;
}

// These prompts may be missing: playPrompt then returns false with no hang-up and no activity
// entry, and promptPath picks the prompt set's path for them even when that file does not exist.
bool isOptionalPrompt(std::string_view name) {
    return name == "forum.pcm" || name == "antw.pcm";
}

// The one-character tag that follows '!' (a file that could not be played) or '?' (a played file)
// in an activity code; System and ProgramDirectory both map to '_'.
char tagOf(PromptKind kind) {
    switch (kind) {
        case PromptKind::Mailbox:
            return '@';
        case PromptKind::Greeting:
            return '%';
        case PromptKind::Board:
            return '#';
        case PromptKind::BoardInbox:
            return '*';
        default:
            return '_';
    }
}

// Strips only a dot that lies after the last '/': "a.b/c" stays whole, while "x/y.pcm" gives
// "x/y"; a name without a dot is returned unchanged.
std::string withoutExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::string(name);
    }
    return std::string(name.substr(0, dot));
}

// Returns the text after the last '/', or the whole path when there is none.
std::string fileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Keeps the last `count` characters; a shorter text comes back whole, so ("123", 8) gives "123".
std::string lastCharacters(std::string_view text, std::size_t count) {
    return std::string(text.size() > count ? text.substr(text.size() - count) : text);
}

// The PIN entries that guard the owner's services: the remote query of the answering
// machine, the greeting changes and the time profile change.
bool asksForSystemPin(const ChannelRecord& r) {
    // VoiceMail counts only with the AnsweringMachine step, which key '9' sets before asking; the
    // login to a user's own mailbox uses the user's PIN and leaves ownerAuthenticated unset.
    return r.nextState == DialogueState::AnnouncementChange ||
           r.nextState == DialogueState::GreetingRecording ||
           r.nextState == DialogueState::TimeProfileChange ||
           (r.nextState == DialogueState::VoiceMail &&
            isStep(r.step, MessageSource::AnsweringMachine));
}

// Returns -1 when the status cannot be read. Callers subtract the header size, so a missing
// recording always has a negative length and never reaches a minimum, even a minimum of 0.
long fileSize(const std::string& path) {
    const auto status = platform::fileStatus(path);
    return status ? static_cast<long>(status->size) : -1;
}

}  // namespace

CallerDialogue::CallerDialogue(DialogueServices services) : services_(std::move(services)) {}

// ---- Dispatcher --------------------------------------------------------------------------

void CallerDialogue::dispatchDialogueEvent(ChannelIndex channel, const DialogueEvent& event) {
    // An index outside the channel table is dropped before any record is read.
    if (channel < 0 || channel >= ChannelTable::kSize) {
        return;
    }
    // handledEvent_ names the cause in changeState's trace. It is exchanged and then restored
    // because handlers raise nested events through raise, and without the restore the outer
    // handler's later state changes would be traced with the inner event.
    const DialogueEvent* outer = std::exchange(handledEvent_, &event);
    handleEvent(channel, event);
    handledEvent_ = outer;
}

void CallerDialogue::handleEvent(ChannelIndex channel, const DialogueEvent& event) {
    // The phase is stored in the record before it is acted on, so onConnection and everything it
    // calls already see the new phase.
    if (event.kind == DialogueEventKind::Connection) {
        const auto phase = static_cast<ConnectionPhase>(event.argument);
        record(channel).connectionPhase = phase;
        onConnection(channel, phase);
    } else if (event.kind == DialogueEventKind::Digit) {
        // With noDtmf in the profile a digit is neither shown nor passed to the state handler.
        if (record(channel).callProfile.noDtmf) {
            return;
        }
        // The digit is shown in the state it arrived in, so the digit that completes a PIN entry
        // still appears as '*' even when the handler then leaves PinEntry.
        showDigit(channel, static_cast<char>(event.argument));
        handleState(channel, event);
    } else {
        handleState(channel, event);
    }
    // The row is refreshed at the end of every dispatch, nested ones included, so a raised event
    // refreshes it once more.
    services_.notices.refreshChannelRow(channel);
}

// The raised event, with zero argument and info, goes synchronously through the whole dispatcher;
// the caller resumes only after the state handler has finished with it.
void CallerDialogue::raise(ChannelIndex channel, DialogueEventKind kind) {
    dispatchDialogueEvent(channel, DialogueEvent{kind, 0, 0});
}

void CallerDialogue::changeState(ChannelIndex channel, DialogueState next) {
    ChannelRecord& r = record(channel);
    // Changing to the current state does nothing and is not traced; changeState never raises an
    // event itself, and enterState is the variant that adds EnterState.
    if (r.state == next) {
        return;
    }
    // The trace text is built only when Trace logging is on.
    if (platform::isLogged(platform::LogLevel::Trace)) {
        const std::string cause =
            handledEvent_ != nullptr ? dialogueEventText(*handledEvent_) : "without event";
        platform::log(platform::LogLevel::Trace, "dialogue",
                      "channel " + std::to_string(channel) + ": " + dialogueStateName(r.state) +
                          " -> " + dialogueStateName(next) + " (" + cause + ")");
    }
    r.state = next;
}

// EnterState is raised even when the state was already `state`, so the state's entry handling runs
// again.
void CallerDialogue::enterState(ChannelIndex channel, DialogueState state) {
    changeState(channel, state);
    raise(channel, DialogueEventKind::EnterState);
}

// A timer is a start tick and a duration; a timerMs of 0 is what this file reads as a stopped
// timer (handlePlaybackKeys, the announcement's keys, onCallCleared).
void CallerDialogue::startTimer(ChannelIndex channel, std::uint32_t milliseconds) {
    record(channel).timerStart = services_.clock.tickCount();
    record(channel).timerMs = milliseconds;
}

void CallerDialogue::stopTimer(ChannelIndex channel) {
    record(channel).timerMs = 0;
}

void CallerDialogue::showDigit(ChannelIndex channel, char digit) {
    ChannelRecord& r = record(channel);
    // Digits typed into a PIN entry are secrets: the view shows one '*' for each.
    r.dtmfDisplay += r.state == DialogueState::PinEntry ? '*' : digit;
    // Only the last kDigitDisplayLimit characters are kept, and the oldest are dropped first.
    if (r.dtmfDisplay.size() > kDigitDisplayLimit) {
        r.dtmfDisplay.erase(0, r.dtmfDisplay.size() - kDigitDisplayLimit);
    }
}

void CallerDialogue::onConnection(ChannelIndex channel, ConnectionPhase phase) {
    switch (phase) {
        case ConnectionPhase::CallIndicated:
            // Calls that this server placed (activeSide) are not answered here.
            if (!record(channel).activeSide) {
                onIncomingCall(channel);
            }
            break;
        case ConnectionPhase::VoiceActive:
            onCallConnected(channel);
            break;
        case ConnectionPhase::Cleared:
            onCallCleared(channel);
            break;
        default:
            break;
    }
}

// Each service object handles its own states; Idle takes no event at all.
void CallerDialogue::handleState(ChannelIndex channel, const DialogueEvent& event) {
    switch (record(channel).state) {
        case DialogueState::Idle:
            break;
        case DialogueState::Ringing:
            ringing(channel, event);
            break;
        case DialogueState::Announcement:
            announcement(channel, event);
            break;
        case DialogueState::Recording:
            recording(channel, event);
            break;
        case DialogueState::DateOutput:
            dateOutput_.handle(channel, event);
            break;
        case DialogueState::VoiceMail:
            messagePlayer_.handle(channel, event);
            break;
        case DialogueState::PinEntry:
            // PinEntry and NumberEntry react only to digits, so the end of their prompt leaves the
            // channel waiting for keys.
            if (event.kind == DialogueEventKind::Digit) {
                pinEntry(channel, static_cast<char>(event.argument));
            }
            break;
        case DialogueState::NumberEntry:
            if (event.kind == DialogueEventKind::Digit) {
                numberEntry(channel, static_cast<char>(event.argument));
            }
            break;
        case DialogueState::MessageForUser:
            messageForUser(channel, event);
            break;
        case DialogueState::AnnouncementChange:
            announcementChange_.request(channel, event);
            break;
        case DialogueState::AnnouncementReview:
            announcementChange_.review(channel, event);
            break;
        case DialogueState::NameRecording:
            nameRecording_.prompted(channel, event);
            break;
        case DialogueState::NameReview:
            nameRecording_.review(channel, event);
            break;
        case DialogueState::GreetingRecording:
            callerGreeting_.chooseNumber(channel, event);
            break;
        case DialogueState::GreetingPrompt:
            callerGreeting_.prompted(channel, event);
            break;
        case DialogueState::GreetingReview:
            callerGreeting_.review(channel, event);
            break;
        case DialogueState::Notification:
            notificationCall_.handle(channel, event);
            break;
        case DialogueState::CallBack:
            callBack_.handle(channel, event);
            break;
        case DialogueState::ChargeAccount:
            // In ChargeAccount every event, even a digit or a playback end, hangs up.
            hangUp(channel);
            break;
        case DialogueState::ConnectingOnward:
            transfer_.handle(channel, event);
            break;
        case DialogueState::UserList:
            userList_.handle(channel, event);
            break;
        case DialogueState::FaxPolling:
            faxPolling_.handle(channel, event);
            break;
        case DialogueState::TimeProfileChange:
            timeProfileChange_.handle(channel, event);
            break;
        case DialogueState::WakeUp:
            wakeUpOrder_.handle(channel, event);
            break;
        case DialogueState::UserOptions:
            userOptions_.handle(channel, event);
            break;
        case DialogueState::Menu:
            menuWalker_.handle(channel, event);
            break;
        // The board messages recorded from the menus: a service this server does not
        // offer yet.
        case DialogueState::BoardMessage:
        // States only shown, or only named as return targets: no transition enters them, so
        // a channel found in one is sent back the same way.
        case DialogueState::AnnouncementShown:
        case DialogueState::VoiceMailShown:
        case DialogueState::Board:
        case DialogueState::BoardShown:
        case DialogueState::BoardInboxShown:
        case DialogueState::FaxPollingShown:
        case DialogueState::TakeOver:
        case DialogueState::External:
        case DialogueState::ReturnToMailbox:
        case DialogueState::ReturnToBoard:
        case DialogueState::Raffle:
        case DialogueState::Microphone:
            serviceNotOffered(channel);
            break;
    }
}

// In Ringing only the Timer counts: the end of the ring delay answers the call.
void CallerDialogue::ringing(ChannelIndex channel, const DialogueEvent& event) {
    if (event.kind == DialogueEventKind::Timer) {
        onRingDelayExpired(channel);
    }
}

void CallerDialogue::serviceNotOffered(ChannelIndex channel) {
    // A state whose service this server does not offer (yet): the caller would sit in
    // silence until the connection time limit, holding the channel that every other caller
    // needs. Say so and go back to the announcement.
    returnToAnnouncement(channel, kServiceNotOfferedPrompt);
}

// ---- Prompts and returns -----------------------------------------------------------------

std::string CallerDialogue::promptPath(ChannelIndex channel, std::string_view name,
                                       PromptKind kind) const {
    // A name that starts with '/' is taken as a full path, whatever its kind.
    if (name.starts_with('/')) {
        return std::string(name);
    }
    const std::string& program = services_.programDirectory;
    const std::string& work = services_.workingDirectory;
    switch (kind) {
        // A system prompt is program + "intern/TV" + name. With a prompt set suffix, for example
        // "E" and "mail.pcm", "internE/TVmail.pcm" is used when it exists; otherwise the plain
        // path is used. Optional prompts always take the set's path, so a missing one is skipped
        // instead of falling back to the default set.
        case PromptKind::System: {
            const std::string& suffix = services_.channels[channel].callProfile.promptSetSuffix;
            const std::string plain = program + "intern/TV" + std::string(name);
            if (suffix.empty()) {
                return plain;
            }
            const std::string ofSet = program + "intern" + suffix + "/TV" + std::string(name);
            if (platform::resolveExistingPath(ofSet) || isOptionalPrompt(name)) {
                return ofSet;
            }
            return plain;
        }
        case PromptKind::ProgramDirectory:
            return program + std::string(name);
        case PromptKind::Mailbox:
            return work + "mail/" + std::string(name);
        case PromptKind::Greeting:
            return work + "Hallo/" + std::string(name);
        case PromptKind::Board:
            return work + "bretter/" + std::string(name);
        case PromptKind::BoardInbox:
            return work + "brett_in/" + std::string(name);
    }
    // Reached only for a kind outside the switch; the name is then used as given.
    return std::string(name);
}

bool CallerDialogue::playPrompt(ChannelIndex channel, std::string_view name, IfMissing ifMissing,
                                PromptKind kind) {
    // Any earlier playback is closed and a pending delete disarmed before the new file is checked,
    // so even a prompt that fails to play stops the old one.
    ChannelRecord& r = record(channel);
    r.deleteArm = 0;
    r.playFile.reset();
    const std::string wanted = promptPath(channel, name, kind);
    const std::optional<std::string> path = platform::resolveExistingPath(wanted);
    // Activity entries use the bare file name without directory or extension.
    const std::string entryName = withoutExtension(fileNameOf(name));
    if (!path) {
        if (isOptionalPrompt(name)) {
            return false;
        }
        // HangUp does not return here: the missing file is still entered in the activity list
        // (unless one of the exclusions below applies) and false is returned.
        if (ifMissing == IfMissing::HangUp) {
            hangUp(channel);
        }
        // No missing-file entry is made in MessageForUser or GreetingRecording, nor for any
        // "usrnr" prompt; startNumberEntry tries "usrnr.pcm" when its own prompt is missing.
        if (r.state != DialogueState::MessageForUser &&
            r.state != DialogueState::GreetingRecording &&
            name.find("usrnr") == std::string_view::npos) {
            addActivity(channel, std::string{'!', tagOf(kind)}, entryName);
        }
        return false;
    }
    // An empty file is deleted and then treated like a missing one, including the hang-up for
    // IfMissing::HangUp.
    if (fileSize(*path) == 0) {
        unlink(path->c_str());
        if (ifMissing == IfMissing::HangUp) {
            hangUp(channel);
        }
        addActivity(channel, std::string{'!', tagOf(kind)}, entryName);
        return false;
    }
    // The file is positioned just past the PCM header; playbackKey's '*' seeks back to this same
    // offset to play it again from the start.
    OpenFile file(std::fopen(path->c_str(), "rb"));
    if (!file || std::fseek(file.get(), pcmconv::kPcmHeaderBytes, SEEK_SET) != 0) {
        addActivity(channel, std::string{'!', tagOf(kind)}, entryName);
        return false;
    }
    r.playPath = *path;
    // A played mailbox file has its archive attribute cleared; the result is ignored and playback
    // goes on.
    if (kind == PromptKind::Mailbox) {
        [[maybe_unused]] const bool heard = platform::clearArchiveAttribute(*path);
    }
    // The open file is stored in the record before startPlayback; playbackKey and the skip with
    // '#' work on r.playFile.
    r.playFile = std::move(file);
    services_.line.startPlayback(channel);
    addPlayedFileEntry(channel, *path, kind);
    return true;
}

void CallerDialogue::addPlayedFileEntry(ChannelIndex channel, const std::string& path,
                                        PromptKind kind) {
    // System prompts never go into the activity list.
    if (kind == PromptKind::System) {
        return;
    }
    std::string name = fileNameOf(path);
    // A program-directory file keeps its path relative to the program directory, so a start
    // announcement in a subfolder is entered with that subfolder.
    if (kind == PromptKind::ProgramDirectory && path.starts_with(services_.programDirectory)) {
        name = path.substr(services_.programDirectory.size());
    }
    if (kind == PromptKind::Mailbox && (name.starts_with("id") || name.starts_with("ID"))) {
        return;  // the users' name files are not entered
    }
    const std::string code{'?', tagOf(kind)};
    // A file that is already the last entry is not added again, so replaying it (for example after
    // '*') adds nothing.
    if (record(channel).activityList.ends_with(code + withoutExtension(name) + ",")) {
        return;
    }
    addActivity(channel, code, withoutExtension(name));
}

void CallerDialogue::addActivity(ChannelIndex channel, std::string_view code,
                                 std::string_view text) {
    // For a '+' code whose text is an absolute path, the file's two-second field is set to 0
    // before the entry is made; the result is ignored.
    if (code.starts_with('+') && text.starts_with('/')) {
        [[maybe_unused]] const bool cleared = platform::setTwoSecondField(std::string(text), 0);
    }
    server::addActivity(record(channel).activityList, code, text);
}

void CallerDialogue::returnToAnnouncement(ChannelIndex channel,
                                          std::optional<std::string_view> prompt) {
    // The step is set to Greeting, so the end of the prompt (or the PlaybackEnded raised at once
    // without one) goes through announcement(): "mail.pcm" when an identified caller has messages,
    // otherwise the start announcement.
    changeState(channel, DialogueState::Announcement);
    record(channel).step = AnnouncementStep::Greeting;
    if (prompt) {
        playPrompt(channel, *prompt, IfMissing::HangUp, PromptKind::System);
    } else {
        raise(channel, DialogueEventKind::PlaybackEnded);
    }
}

void CallerDialogue::returnToCaller(ChannelIndex channel, std::optional<std::string_view> prompt) {
    ChannelRecord& r = record(channel);
    // The return to the announcement goes through returnToAnnouncement so that the step is reset
    // to Greeting.
    if (r.returnState == DialogueState::Announcement) {
        returnToAnnouncement(channel, prompt);
        return;
    }
    // Every other return state restarts with EnterState; Menu takes a Timer instead, which plays
    // the restored node.
    DialogueEventKind followUp = DialogueEventKind::EnterState;
    if (r.returnState == DialogueState::Menu) {
        // Back to the node the caller came from; the Timer plays it.
        followUp = DialogueEventKind::Timer;
        if (!r.previousMenuNode.empty()) {
            r.menuNode = r.previousMenuNode;
        }
    }
    changeState(channel, r.returnState);
    // With a prompt, no follow-up event is raised here: the return state gets the prompt's end as
    // PlaybackEnded.
    if (prompt) {
        playPrompt(channel, *prompt, IfMissing::Continue, PromptKind::System);
    } else {
        raise(channel, followUp);
    }
}

void CallerDialogue::enterNextState(ChannelIndex channel) {
    if (record(channel).nextState == DialogueState::Announcement) {
        returnToAnnouncement(channel, std::nullopt);
    } else {
        enterState(channel, record(channel).nextState);
    }
}

bool CallerDialogue::handlePlaybackKeys(ChannelIndex channel, char digit) {
    return playbackKey(channel, digit,
                       record(channel).timerMs != 0 ? TimerWas::Running : TimerWas::Stopped);
}

// '*' rewinds to the first sample. '#' with no timer running drops the rest and raises
// PlaybackEnded with the current step. '#' while a timer runs starts the start announcement over.
// Any other key, or no open file, returns false so that the caller can treat the digit as a
// service key.
bool CallerDialogue::playbackKey(ChannelIndex channel, char digit, TimerWas timer) {
    ChannelRecord& r = record(channel);
    if (!r.playFile) {
        return false;
    }
    if (digit == '*') {
        std::fseek(r.playFile.get(), pcmconv::kPcmHeaderBytes, SEEK_SET);
        return true;
    }
    if (digit == '#' && timer == TimerWas::Stopped) {
        r.playFile.reset();  // the rest of the file is skipped
        raise(channel, DialogueEventKind::PlaybackEnded);
        return true;
    }
    if (digit == '#') {
        r.step = AnnouncementStep::StartAnnouncement;
        playStartAnnouncement(channel);
        return true;
    }
    return false;
}

void CallerDialogue::signalTone(ChannelIndex channel) {
    services_.line.sendTone(channel, kSignalToneHertz, 1);
}

// A two-step delete: the first call arms deleteArm and returns false, and a call while it is still
// non-zero returns true. playPrompt sets deleteArm to 0, so starting any prompt disarms it.
bool CallerDialogue::confirmDelete(ChannelIndex channel) {
    ChannelRecord& r = record(channel);
    if (r.deleteArm != 0) {
        return true;
    }
    r.deleteArm = kDeleteConfirmTicks;
    return false;
}

// ---- Answering decision ------------------------------------------------------------------

void CallerDialogue::onIncomingCall(ChannelIndex channel) {
    ChannelRecord& r = record(channel);
    // connectTick is cleared only when no transfer is under way (transferState 0), so a transfer's
    // call keeps it.
    if (r.transferState == 0) {
        r.connectTick = 0;
    }
    if (r.activeSide) {
        return;
    }
    // With the call-limit setting starting with '1', a call outside a transfer is refused unless
    // its channel is the only one on its controller: with two channels on the controller the count
    // is 2 and the call is vetoed.
    const bool callLimitVeto =
        settings::readSetting(services_.settingsFile, settings::capi::kCallLimit)
            .starts_with('1') &&
        r.transferState == 0 && services_.channels.countChannelsOnController(r.controller) != 1;
    const std::string ownNumber = services_.callLog.calledNumberText(channel);
    const std::string callerNumber = services_.callLog.callerNumberText(channel);
    const platform::LocalTime now = services_.clock.localTime();
    const LoadedCallProfile profile = services_.profiles.loadCallProfile(
        services_.profiles.timeProfileForIncomingCall(ownNumber, callerNumber), ownNumber, now,
        r.callProfile);
    r.profileName = profile.name;
    r.callProfile = profile.settings;
    // When the menu offers call pickup and another channel with the same own number has an active
    // voice connection, answer is cleared and the call is ignored below.
    if (r.callProfile.answer && !r.callProfile.menuFile.empty() &&
        services_.profiles.menuHasCallPickup(r.callProfile.menuFile)) {
        for (ChannelIndex other = 0; other < services_.channels.channelCount(); ++other) {
            const ChannelRecord& o = services_.channels[other];
            if (other != channel && o.inUse && o.connectionPhase == ConnectionPhase::VoiceActive &&
                o.ownNumber == ownNumber) {
                r.callProfile.answer = false;
            }
        }
    }
    // The numbers are stored and the call logged before the answer decision, so ignored calls are
    // logged too.
    r.remoteNumber = callerNumber;
    r.ownNumber = ownNumber;
    services_.callLog.logIncomingCall(channel, CallKind::Incoming);

    if (!isSpeechCip(r.cipValue) || !r.callProfile.answer || callLimitVeto) {
        services_.line.ignoreCall(channel);
        return;
    }
    // An unheard answering-machine message always selects the delay with messages. An identified
    // caller gets the delay that matches the state of their mailbox. Anyone else gets the
    // no-messages delay only when the profile records after the announcement (afterAnnouncement
    // 1).
    int ringDelay = 0;
    if (services_.mailboxes.hasUnheardAnsweringMachineMessage()) {
        ringDelay = r.callProfile.ringDelayWithMessages;
    } else if (identifyCaller(channel, callerNumber, LogIdentification::Silently)) {
        ringDelay = services_.mailboxes.hasUnheardMessage(r.userNumber)
                        ? r.callProfile.ringDelayWithMessages
                        : r.callProfile.ringDelayNoMessages;
    } else {
        ringDelay = r.callProfile.afterAnnouncement == 1 ? r.callProfile.ringDelayNoMessages
                                                         : r.callProfile.ringDelayWithMessages;
    }
    changeState(channel, DialogueState::Ringing);
    // A negative delay counts as 0, and seconds become milliseconds: a delay of 5 starts a 5000 ms
    // timer.
    startTimer(channel, static_cast<std::uint32_t>(std::max(0, ringDelay)) * 1000);
    // A delay of 0 or less answers at once, without alerting the caller.
    if (ringDelay <= 0) {
        onRingDelayExpired(channel);
    } else {
        services_.line.alertCall(channel);
    }
}

void CallerDialogue::onRingDelayExpired(ChannelIndex channel) {
    ChannelRecord& r = record(channel);
    // On answering, the activity list is emptied, the step reset and the ring timer stopped.
    r.activityList.clear();
    changeState(channel, DialogueState::Announcement);
    r.step = {};
    services_.line.acceptCall(channel);
    stopTimer(channel);
}

bool CallerDialogue::identifyCaller(ChannelIndex channel, std::string_view callerNumber,
                                    LogIdentification log) {
    // Identification needs the setting to start with 'A', and only numbers of one or two
    // characters are looked up.
    if (!settings::readSetting(services_.settingsFile, settings::common::kIdentification)
             .starts_with('A')) {
        return false;
    }
    if (callerNumber.empty() || callerNumber.size() > 2) {
        return false;  // only internal extensions are identified
    }
    const std::optional<std::string> user = services_.users.userAtTelephone(callerNumber);
    if (!user) {
        return false;
    }
    ChannelRecord& r = record(channel);
    r.userNumber = *user;
    // The "%_" entry is made once for each new user, and only when asked to log to the activity
    // list.
    if (log == LogIdentification::ToActivityList && r.userNumber != r.lastLoggedUser) {
        addActivity(channel, "%_", r.userNumber);
        r.lastLoggedUser = r.userNumber;
    }
    r.identified = true;
    storeVoiceCode(channel);
    return true;
}

void CallerDialogue::storeVoiceCode(ChannelIndex channel) {
    const ChannelRecord& r = record(channel);
    const std::string& suffix = r.callProfile.promptSetSuffix;
    // The voice code is the suffix's first letter, uppercased and masked with 0x1F: 'E' (0x45)
    // gives 5; with no suffix the code is 0.
    const int code =
        suffix.empty() ? 0 : std::toupper(static_cast<unsigned char>(suffix.front())) & 0x1F;
    services_.mailboxes.storeVoiceCode(r.userNumber, code);
}

// ---- Call connected and the start of the dialogue ----------------------------------------

void CallerDialogue::onCallConnected(ChannelIndex channel) {
    // Connections belonging to a transfer are handled entirely by transfer_, skipping the dialogue
    // start below.
    if (transfer_.onConnected(channel)) {
        return;  // the consultation call of a transfer, or the caller taken back
    }
    ChannelRecord& r = record(channel);
    services_.listenIn.hearConnectedCall(channel);
    // For a call this server placed, the remote number is the dialled one and the own number is
    // the calling number's content without its first two bytes; content of two bytes or fewer
    // gives an empty own number.
    if (r.activeSide) {
        r.remoteNumber = r.dialledNumber;
        const auto calling = r.callingNumber.content();
        r.ownNumber =
            calling.size() > 2 ? std::string(calling.begin() + 2, calling.end()) : std::string();
        // A call-back keeps its step and is not reported to the call jobs as answered.
        if (r.state != DialogueState::CallBack) {
            r.step = {};
            services_.callJobs.callJobAnswered(channel);
        }
        r.activityList.clear();
        identifyCaller(channel, r.remoteNumber, LogIdentification::ToActivityList);
        // The notification time profile is chosen for the identified user, otherwise for the user
        // that was notified.
        const std::string user = r.identified ? r.userNumber : r.notifiedUser;
        const LoadedCallProfile profile =
            services_.profiles.loadCallProfile(services_.profiles.timeProfileForNotification(user),
                                               "", services_.clock.localTime(), r.callProfile);
        r.profileName = profile.name;
        r.callProfile = profile.settings;
        // A start prompt set for this call replaces the one the profile loaded.
        if (!r.startPromptOverride.empty()) {
            r.callProfile.startPrompt = r.startPromptOverride;
        }
    } else {
        identifyCaller(channel, r.remoteNumber, LogIdentification::ToActivityList);
    }
    if (services_.report.reportsCallsHere()) {
        services_.callLog.bringServerWindowForward();
    }
    // connectTick is kept at 1 or more, so 0 can mean never connected, which onCallCleared tests.
    r.connectTick = std::max<std::uint64_t>(services_.clock.tickCount(), 1);
    r.connectTime = services_.clock.localTime();
    stopTimer(channel);
    services_.line.startControllerDtmf(channel);
    // A call-back continues in its own state instead of starting the announcement.
    if (r.activeSide && r.state == DialogueState::CallBack) {
        callBack_.connected(channel);  // a call-back goes on in its own state
        return;
    }
    startDialogue(channel);
}

void CallerDialogue::startDialogue(ChannelIndex channel) {
    ChannelRecord& r = record(channel);
    r.step = {};
    // A menu-only profile goes straight into the menu, with the step that numberEntry later reads
    // as InMenu.
    if (r.callProfile.menuOnly) {
        r.step = MenuStep::InMenu;
        enterState(channel, DialogueState::Menu);
        return;
    }
    changeState(channel, DialogueState::Announcement);
    // After a greeting, the PlaybackEnded in announcement() checks for messages. In that check
    // only an identified caller's messages count, while here a notified user's messages count too.
    if (playCallerGreeting(channel)) {
        r.step = AnnouncementStep::Greeting;
    } else if ((r.identified && hasMessages(r.userNumber)) ||
               (!r.notifiedUser.empty() && hasMessages(r.notifiedUser))) {
        r.step = AnnouncementStep::MessagesWaiting;
        playPrompt(channel, "mail.pcm", IfMissing::Continue, PromptKind::System);
    } else {
        r.step = AnnouncementStep::StartAnnouncement;
        playStartAnnouncement(channel);
    }
}

void CallerDialogue::playStartAnnouncement(ChannelIndex channel) {
    playPrompt(channel, record(channel).callProfile.startPrompt, IfMissing::HangUp,
               PromptKind::ProgramDirectory);
}

bool CallerDialogue::playCallerGreeting(ChannelIndex channel) {
    const ChannelRecord& r = record(channel);
    // The caller's number is tried from its longest trailing part down: "0301234567" tries
    // "01234567.pcm", then "30123456.pcm", "03012345.pcm", "0301234.pcm" and so on, one digit
    // shorter each round, down to "0.pcm".
    std::string number = names_facade::filterNumber(r.remoteNumber);
    while (!number.empty()) {
        const std::string name = lastCharacters(number, kGreetingDigits) + ".pcm";
        // The name is checked with isSafeFileNamePart before it is joined to a path.
        if (platform::isSafeFileNamePart(name) &&
            platform::resolveExistingPath(services_.workingDirectory + "Hallo/" + name)) {
            return playPrompt(channel, name, IfMissing::Continue, PromptKind::Greeting);
        }
        number.pop_back();
    }
    const std::string own = names_facade::filterNumber(r.ownNumber);
    const std::string defaultGreeting = "def" + lastCharacters(own, kOwnNumberDigits) + ".pcm";
    // The default greeting is tried only when the own number has digits; the name is built either
    // way.
    if (!own.empty() &&
        platform::resolveExistingPath(services_.workingDirectory + "Hallo/" + defaultGreeting)) {
        return playPrompt(channel, defaultGreeting, IfMissing::Continue, PromptKind::Greeting);
    }
    return false;
}

// ---- Announcement and its service keys ---------------------------------------------------

void CallerDialogue::announcement(ChannelIndex channel, const DialogueEvent& event) {
    ChannelRecord& r = record(channel);
    switch (event.kind) {
        case DialogueEventKind::PlaybackEnded:
            // Greeting goes to "mail.pcm" when the identified caller has messages; Greeting or
            // MessagesWaiting goes to the start announcement; the end of the start announcement
            // then takes the profile's afterAnnouncement action.
            if (isStep(r.step, AnnouncementStep::Greeting) && r.identified &&
                hasMessages(r.userNumber)) {
                r.step = AnnouncementStep::MessagesWaiting;
                playPrompt(channel, "mail.pcm", IfMissing::Continue, PromptKind::System);
            } else if (isStep(r.step, AnnouncementStep::Greeting) ||
                       isStep(r.step, AnnouncementStep::MessagesWaiting)) {
                r.step = AnnouncementStep::StartAnnouncement;
                playStartAnnouncement(channel);
            } else if (isStep(r.step, AnnouncementStep::StartAnnouncement)) {
                // 1 records a message for the answering machine, 2 connects onward to
                // connectNumber, and any other value waits kRepeatPauseMs before the Timer below.
                switch (r.callProfile.afterAnnouncement) {
                    case 1:
                        startAnsweringMachineRecording(channel);
                        break;
                    case 2:
                        connectOnward(channel, r.callProfile.connectNumber,
                                      DialogueState::Announcement);
                        break;
                    default:
                        startTimer(channel, kRepeatPauseMs);
                        break;
                }
            }
            break;
        case DialogueEventKind::Timer:
            stopTimer(channel);
            // With afterAnnouncement 3 the pause ends the call; otherwise the announcement
            // repeats.
            if (r.callProfile.afterAnnouncement == 3) {
                hangUp(channel);
            } else {
                r.step = AnnouncementStep::StartAnnouncement;
                playStartAnnouncement(channel);
            }
            break;
        case DialogueEventKind::Digit: {
            // Any key stops the timer (the pause before a repetition or a hang-up); it is
            // stopped before the key acts, so a timer the key starts (the recording's limit,
            // the pause after a skipped announcement) keeps running.
            const char digit = static_cast<char>(event.argument);
            // The timer state is read before stopTimer clears it, because '#' acts differently
            // while a timer ran.
            const TimerWas timer = r.timerMs != 0 ? TimerWas::Running : TimerWas::Stopped;
            stopTimer(channel);
            // '#' with no timer running skips the rest of whatever plays and sets the
            // StartAnnouncement step, so the raised PlaybackEnded takes the afterAnnouncement
            // action at once, even during the greeting or "mail.pcm".
            if (digit == '#' && timer == TimerWas::Stopped) {
                r.playFile.reset();
                r.step = AnnouncementStep::StartAnnouncement;
                raise(channel, DialogueEventKind::PlaybackEnded);
            } else if (!playbackKey(channel, digit, timer)) {
                serviceKey(channel, digit);
            }
            break;
        }
        default:
            break;
    }
}

void CallerDialogue::speakCurrentTime(ChannelIndex channel) {
    const platform::LocalTime now = services_.clock.localTime();
    dateOutput_.speakTimeBeforeAnnouncement(channel, now.hour, now.minute);
}

// The return state is always Announcement; when the given prompt cannot be played, "usrnr.pcm" is
// tried instead.
void CallerDialogue::startNumberEntry(ChannelIndex channel, DialogueState nextState,
                                      std::string_view prompt, std::string_view nextPrompt) {
    ChannelRecord& r = record(channel);
    r.digits.clear();
    changeState(channel, DialogueState::NumberEntry);
    r.nextState = nextState;
    r.nextPrompt = std::string(nextPrompt);
    r.returnState = DialogueState::Announcement;
    if (!playPrompt(channel, prompt, IfMissing::Continue, PromptKind::System)) {
        playPrompt(channel, "usrnr.pcm", IfMissing::Continue, PromptKind::System);
    }
}

void CallerDialogue::startSystemPinEntry(ChannelIndex channel, DialogueState nextState) {
    ChannelRecord& r = record(channel);
    // "pin.pcm" is requested before the state changes to PinEntry.
    playPrompt(channel, "pin.pcm", IfMissing::Continue, PromptKind::System);
    changeState(channel, DialogueState::PinEntry);
    r.nextState = nextState;
    r.returnState = DialogueState::Announcement;
    r.digits.clear();
    // The whole stored PIN: the entry waits for as many digits as it has, so a four-digit
    // PIN is typed as ever and a longer one is never opened by its first digits.
    r.confirmEntry = settings::readSetting(services_.settingsFile, settings::common::kPin);
}

// An identified caller enters the service at once; anyone else types a user number and then that
// user's PIN ("PIN.PCM").
void CallerDialogue::enterUserService(ChannelIndex channel, DialogueState service) {
    if (record(channel).identified) {
        enterState(channel, service);
    } else {
        startNumberEntry(channel, service, "usrnr2.pcm", "PIN.PCM");
    }
}

void CallerDialogue::serviceKey(ChannelIndex channel, char key) {
    ChannelRecord& r = record(channel);
    // The availability flags are read again at every key, so a settings change applies to the next
    // key.
    const bool usersExist = services_.users.anyUser();
    const bool mailbox = r.callProfile.voiceMail && usersExist;
    const bool systemPin =
        !settings::readSetting(services_.settingsFile, settings::common::kPin).empty();
    switch (key) {
        case '0':
            // '0' does nothing without a menu file.
            if (!r.callProfile.menuFile.empty()) {
                enterState(channel, DialogueState::Menu);
            }
            break;
        case '1':
            if (mailbox) {
                startNumberEntry(channel, DialogueState::MessageForUser, "usrnr1.pcm", "TNX.PCM");
            }
            break;
        case '2':
            if (!mailbox) {
                break;
            }
            // '2': an identified caller with a name recording goes straight to the own mailbox;
            // without one, the name is recorded first and the return state points to VoiceMail.
            // Anyone else types a user number and a PIN.
            if (r.identified) {
                if (services_.mailboxes.hasNameRecording(r.userNumber)) {
                    r.step = MessageSource::OwnMailbox;
                    enterState(channel, DialogueState::VoiceMail);
                } else {
                    r.returnState = DialogueState::VoiceMail;
                    changeState(channel, DialogueState::NameRecording);
                    playPrompt(channel, "name.pcm", IfMissing::Continue, PromptKind::System);
                }
            } else {
                // nextState PinEntry tells numberEntry to ask for the PIN and then choose Menu or
                // the own mailbox.
                startNumberEntry(channel, DialogueState::PinEntry, "usrnr2.pcm", "PIN.PCM");
            }
            break;
        case '3':
            if (mailbox) {
                startNumberEntry(channel, DialogueState::PinEntry, "usrnr2.pcm", "PIN.PCM");
            }
            break;
        case '4':
            if (usersExist) {
                enterState(channel, DialogueState::UserList);
            }
            break;
        case '5':
            // '5' changes the time profile for the authenticated owner; for anyone else it speaks
            // the current time.
            if (r.ownerAuthenticated) {
                enterState(channel, DialogueState::TimeProfileChange);
            } else {
                speakCurrentTime(channel);
            }
            break;
        case '6':
            if (settings::readSwitchSetting(services_.settingsFile, settings::common::kWakeUp) &&
                usersExist) {
                enterUserService(channel, DialogueState::WakeUp);
            }
            break;
        case '7':
            // '7': the authenticated owner records greetings. Without INTERN/TVUSRVW.PCM in the
            // program directory, the system PIN is asked first. With it, users reach their
            // options.
            if (r.ownerAuthenticated) {
                enterState(channel, DialogueState::GreetingRecording);
            } else if (!platform::resolveExistingPath(services_.programDirectory +
                                                      "INTERN/TVUSRVW.PCM")) {
                // Without a system PIN there is nothing to type: every key would count as
                // a failed PIN.
                if (systemPin) {
                    r.step = CallerGreetingStep::Number;
                    startSystemPinEntry(channel, DialogueState::GreetingRecording);
                }
            } else if (usersExist) {
                enterUserService(channel, DialogueState::UserOptions);
            }
            break;
        case '8':
            // '8' and '9' do nothing without a system PIN.
            if (systemPin) {
                if (r.ownerAuthenticated) {
                    enterState(channel, DialogueState::AnnouncementChange);
                } else {
                    startSystemPinEntry(channel, DialogueState::AnnouncementChange);
                }
            }
            break;
        case '9':
            if (systemPin) {
                if (r.ownerAuthenticated) {
                    r.step = MessageSource::AnsweringMachine;
                    enterState(channel, DialogueState::VoiceMail);
                } else {
                    r.step = MessageSource::AnsweringMachine;
                    startSystemPinEntry(channel, DialogueState::VoiceMail);
                }
            }
            break;
        default:
            break;
    }
}

// ---- Number and PIN entry ----------------------------------------------------------------

void CallerDialogue::askForPin(ChannelIndex channel, const std::string& user,
                               const std::string& pin) {
    // The user's PIN becomes the text to confirm; pinEntry waits for as many digits as it has, and
    // the prompt is the one numberEntry stored ("PIN.PCM").
    ChannelRecord& r = record(channel);
    r.userNumber = user;
    changeState(channel, DialogueState::PinEntry);
    r.confirmEntry = pin;
    r.digits.clear();
    playPrompt(channel, r.nextPrompt, IfMissing::Continue, PromptKind::System);
}

void CallerDialogue::numberEntry(ChannelIndex channel, char digit) {
    ChannelRecord& r = record(channel);
    // '#' or '*' leaves before the key is added to the digits.
    if (digit == '#' || digit == '*') {
        returnToCaller(channel, std::nullopt);
        return;
    }
    // Any digit stops the prompt that is playing.
    r.playFile.reset();
    r.digits += digit;
    // The lookup waits for the full user number: with a length of 3 the third digit triggers it.
    // There is no way to correct a digit.
    if (static_cast<int>(r.digits.size()) < services_.users.userNumberLength()) {
        return;
    }
    const std::string user = services_.users.userNumberOfTyped(r.digits);
    const std::string pin = user.empty() ? std::string() : services_.users.pinOf(user);
    if (pin.empty()) {  // no such user, or a user without PIN
        // The wake-up service and connecting onward go back to the announcement; every other
        // service goes back to its return state.
        if (r.nextState == DialogueState::WakeUp ||
            r.nextState == DialogueState::ConnectingOnward) {
            returnToAnnouncement(channel, "nouser.pcm");
        } else {
            returnToCaller(channel, "nouser.pcm");
        }
        return;
    }
    switch (r.nextState) {
        case DialogueState::PinEntry:
            // A number typed from the menu leads to the menu after the PIN; otherwise the PIN
            // opens the user's own mailbox.
            if (r.returnState == DialogueState::Menu ||
                (r.returnState == DialogueState::Announcement &&
                 isStep(r.step, MenuStep::InMenu))) {
                r.nextState = DialogueState::Menu;
            } else {
                r.nextState = DialogueState::VoiceMail;
                r.step = MessageSource::OwnMailbox;
            }
            askForPin(channel, user, pin);
            break;
        case DialogueState::MessageForUser:
            changeState(channel, DialogueState::MessageForUser);
            // digits now hold the user's number, which newUserMessagePath reads when the recording
            // starts.
            r.digits = user;
            r.step = MessageForUserStep::Name;
            // The user's name file "id<user>.pcm" is not entered in the activity list; when it is
            // missing, PlaybackEnded is raised at once and "msg.pcm" follows.
            if (!playPrompt(channel, "id" + user + ".pcm", IfMissing::Continue,
                            PromptKind::Mailbox)) {
                raise(channel, DialogueEventKind::PlaybackEnded);
            }
            break;
        default:  // wake-up call, connecting onward, user options: log the user in first
            askForPin(channel, user, pin);
            break;
    }
}

void CallerDialogue::pinEntry(ChannelIndex channel, char digit) {
    ChannelRecord& r = record(channel);
    // '*' and '#' cancel only in the listed cases; otherwise they are taken as PIN digits.
    if (digit == '*' || digit == '#') {
        const bool cancels = r.nextState == DialogueState::VoiceMail ||
                             r.nextState == DialogueState::TimeProfileChange ||
                             r.nextState == DialogueState::GreetingRecording ||
                             r.returnState == DialogueState::Menu ||
                             r.returnState == DialogueState::Announcement;
        if (cancels) {
            returnToCaller(channel, std::nullopt);
            return;
        }
    }
    r.playFile.reset();
    r.digits += digit;
    // The digits are compared once there are as many as the stored PIN has: for "1234" the fourth
    // digit triggers the check.
    if (r.digits.size() < r.confirmEntry.size()) {
        return;
    }
    // While the caller is locked out even the right PIN is refused, and nothing tells that
    // it was the right one.
    const bool lockedOut = services_.pinGuard.isLockedOut(r.remoteNumber);
    if (lockedOut || r.digits != r.confirmEntry) {
        pinRefused(channel, lockedOut);
        return;
    }
    services_.pinGuard.recordSuccess(r.remoteNumber);
    r.pinFailures = 0;
    r.digits.clear();
    if (asksForSystemPin(r)) {
        // The owner has given the system PIN: the owner's services no longer ask for it
        // in this call, whether or not the service entered now exists.
        r.ownerAuthenticated = true;
    }
    // A PIN given after a user number logs that user in, with the "%_" entry and the voice code.
    if (!r.userNumber.empty()) {
        userIdentified(channel);
    }
    // The own mailbox needs a name recording first; without one the name is recorded and the
    // mailbox is not entered yet.
    if (isStep(r.step, MessageSource::OwnMailbox)) {  // the login to the caller's mailbox
        if (services_.mailboxes.hasNameRecording(r.userNumber)) {
            enterNextState(channel);
        } else {
            changeState(channel, DialogueState::NameRecording);
            playPrompt(channel, "name.pcm", IfMissing::Continue, PromptKind::System);
        }
        return;
    }
    changeState(channel, r.nextState);
    if (r.nextState == DialogueState::Menu) {
        raise(channel, DialogueEventKind::Timer);
    } else if (r.nextState == DialogueState::BoardMessage) {
        playPrompt(channel, "record.pcm", IfMissing::Continue, PromptKind::System);
    } else if (r.nextState == DialogueState::ConnectingOnward && !r.targetNumber.empty() &&
               r.targetNumber.find('*') == std::string::npos) {
        r.step = TransferStep::DialTarget;
        playPrompt(channel, "wait.pcm", IfMissing::Continue, PromptKind::System);
    } else {
        raise(channel, DialogueEventKind::EnterState);
    }
}

void CallerDialogue::pinRefused(ChannelIndex channel, bool lockedOut) {
    ChannelRecord& r = record(channel);
    // pinFailures counts within this call, and the digits are cleared so that the next try starts
    // empty.
    ++r.pinFailures;
    r.digits.clear();
    const std::string what = lockedOut ? "PIN abgewiesen (Sperre)" : "PIN falsch";
    addActivity(channel, "@!", r.userNumber.empty() ? what : what + " für " + r.userNumber);
    platform::log(platform::LogLevel::Warning, "pin",
                  what + ": Anrufer " + pinCallerKey(r.remoteNumber) +
                      (r.userNumber.empty() ? "" : ", Benutzer " + r.userNumber));
    // A call counts once, however often its caller tries.
    if (!r.pinFailureCounted) {
        r.pinFailureCounted = true;
        // Each lockout that recordFailure returns is entered, logged and shown in the status text.
        for (const Lockout& lockout : services_.pinGuard.recordFailure(r.remoteNumber)) {
            const std::string text = describeLockout(lockout);
            addActivity(channel, "@!", text);
            platform::log(platform::LogLevel::Warning, "pin", text);
            services_.notices.showStatusText(text);
        }
    }
    // "pwerr.pcm" is requested before the hang-up on the last allowed failure.
    playPrompt(channel, "pwerr.pcm", IfMissing::Continue, PromptKind::System);
    if (r.pinFailures >= kMaximumPinFailures) {
        hangUp(channel);
    }
}

void CallerDialogue::userIdentified(ChannelIndex channel) {
    ChannelRecord& r = record(channel);
    r.identified = true;
    if (r.userNumber != r.lastLoggedUser) {
        addActivity(channel, "%_", r.userNumber);
        r.lastLoggedUser = r.userNumber;
    }
    storeVoiceCode(channel);
}

// ---- Recordings --------------------------------------------------------------------------

void CallerDialogue::startAnsweringMachineRecording(ChannelIndex channel) {
    // The answering machine's recording returns to the announcement with the profile's start
    // prompt. The file is created with the identified user's number, or with an empty one, and is
    // limited by the profile's recordLimit in seconds.
    ChannelRecord& r = record(channel);
    changeState(channel, DialogueState::Recording);
    r.step = RecordingStep::AnsweringMachine;
    r.nextState = DialogueState::Announcement;
    r.nextPrompt = r.callProfile.startPrompt;
    signalTone(channel);
    const std::optional<std::string> path =
        services_.mailboxes.newAnsweringMachineMessagePath(channel, r.ownNumber);
    r.recordPath = path.value_or("");
    r.recordFile =
        path ? services_.mailboxes.createRecording(*path, r.identified ? r.userNumber : "")
             : OpenFile();
    r.recordStart = kRecordDropNext;
    startTimer(channel, static_cast<std::uint32_t>(std::max(0, r.callProfile.recordLimit)) * 1000);
    r.playFile.reset();
    // Without a file the caller hears "error.pcm" and the call ends.
    if (!r.recordFile) {
        recordingNotStored(channel);
    }
}

void CallerDialogue::messageForUser(ChannelIndex channel, const DialogueEvent& event) {
    if (event.kind != DialogueEventKind::PlaybackEnded) {
        return;
    }
    ChannelRecord& r = record(channel);
    // A message for a user has two prompts: the user's name, then "msg.pcm"; the end of the second
    // starts the recording.
    if (isStep(r.step, MessageForUserStep::Name)) {
        r.step = MessageForUserStep::Prompt;
        if (!playPrompt(channel, "msg.pcm", IfMissing::Continue, PromptKind::System)) {
            raise(channel, DialogueEventKind::PlaybackEnded);
        }
        return;
    }
    signalTone(channel);
    changeState(channel, DialogueState::Recording);
    r.step = RecordingStep::MessageForUser;
    // The recording returns to the state the number entry set as return state.
    r.nextState = r.returnState;
    const std::optional<std::string> path =
        services_.mailboxes.newUserMessagePath(channel, r.digits);
    r.recordPath = path.value_or("");
    r.recordFile =
        path ? services_.mailboxes.createRecording(*path, r.identified ? r.userNumber : "")
             : OpenFile();
    r.recordStart = kRecordWaitForVoice;
    stopTimer(channel);
    // "msg.pcm" has ended but is still open: left open, its end would be reported again
    // once the tone is sent and take the caller out of the recording at once.
    stopPlayback(channel);
    if (!r.recordFile) {
        recordingNotStored(channel);
    }
}

void CallerDialogue::recording(ChannelIndex channel, const DialogueEvent& event) {
    ChannelRecord& r = record(channel);
    // In NotStored only the end of "error.pcm" counts, and it hangs up.
    if (isStep(r.step, RecordingStep::NotStored)) {
        if (event.kind == DialogueEventKind::PlaybackEnded) {
            hangUp(channel);
        }
        return;
    }
    switch (event.kind) {
        case DialogueEventKind::Timer:
            // Recordings made by the authenticated owner ignore the time limit.
            if (r.ownerAuthenticated) {
                break;
            }
            // At the limit, an answering-machine recording ends the call, while other recordings
            // stop and are checked for length.
            if (isStep(r.step, RecordingStep::AnsweringMachine)) {
                hangUp(channel);  // the recording is kept or discarded when the call is cleared
            } else {
                stopRecording(channel);
            }
            break;
        case DialogueEventKind::Digit:
            // '#' ends any recording except the answering machine's, which ends only at the limit
            // or when the call is cleared.
            if (event.argument == '#' && !isStep(r.step, RecordingStep::AnsweringMachine)) {
                stopRecording(channel);
            }
            break;
        case DialogueEventKind::RecordingFailed:
            services_.mailboxes.recordingWriteFailed(static_cast<int>(event.info));
            recordingNotStored(channel);
            break;
        // After "tnx.pcm" the caller goes back to a mailbox or board through messagePlayer_,
        // otherwise to nextState.
        case DialogueEventKind::PlaybackEnded:
            if (r.nextState == DialogueState::ReturnToMailbox ||
                r.nextState == DialogueState::ReturnToBoard) {
                messagePlayer_.resumeAfterReply(channel);
            } else {
                changeState(channel, r.nextState);
            }
            break;
        default:
            break;
    }
}

void CallerDialogue::stopRecording(ChannelIndex channel) {
    ChannelRecord& r = record(channel);
    // The file is closed before its size is read, so the length is final.
    r.recordFile.reset();
    stopTimer(channel);
    // The length excludes the PCM header; a missing file gives a negative length.
    const long length = fileSize(r.recordPath) - static_cast<long>(pcmconv::kPcmHeaderBytes);
    const bool longEnough =
        length >= static_cast<long>(r.callProfile.minRecordLength) * kBytesPerSecond;
    // A name recording is the user's only name: it stays whatever its length.
    const bool kept = isStep(r.step, RecordingStep::Name);
    // A recording that is too short is deleted, and the caller goes back to the announcement,
    // whatever nextState was.
    if (!longEnough && !kept) {
        unlink(r.recordPath.c_str());
        returnToAnnouncement(channel, std::nullopt);
        return;
    }
    // Messages are entered in the activity list; a recording that is reviewed next (the
    // start announcement, a board message, a name, a greeting) is not.
    const bool reviewed = isStep(r.step, RecordingStep::StartAnnouncement) ||
                          isStep(r.step, RecordingStep::BoardMessage) ||
                          isStep(r.step, RecordingStep::Name) ||
                          isStep(r.step, RecordingStep::Greeting);
    if (!reviewed) {
        addActivity(channel, "+@", withoutExtension(fileNameOf(r.recordPath)));
    }
    if (r.nextState == DialogueState::ReturnToMailbox ||
        r.nextState == DialogueState::ReturnToBoard) {
        // "tnx.pcm" plays in the recording state, whose end of playback takes the caller on.
        playPrompt(channel, "tnx.pcm", IfMissing::Continue, PromptKind::System);
        return;
    }
    changeState(channel, r.nextState);
    // Reviewed recordings and the menu play nextPrompt as a system prompt; the announcement resets
    // the step to Greeting and hangs up if the prompt is missing; anything else plays nextPrompt
    // from the program directory.
    if (reviewed || r.nextState == DialogueState::Menu) {
        playPrompt(channel, r.nextPrompt, IfMissing::Continue, PromptKind::System);
    } else if (r.nextState == DialogueState::Announcement) {
        r.step = AnnouncementStep::Greeting;
        playPrompt(channel, r.nextPrompt, IfMissing::HangUp, PromptKind::System);
    } else {
        playPrompt(channel, r.nextPrompt, IfMissing::Continue, PromptKind::ProgramDirectory);
    }
}

void CallerDialogue::recordingNotStored(ChannelIndex channel) {
    ChannelRecord& r = record(channel);
    // Any open file is closed first and kept or deleted by the same rule as at the end of a call.
    finishRecordingAtCallEnd(channel);
    stopTimer(channel);
    changeState(channel, DialogueState::Recording);
    r.step = RecordingStep::NotStored;
    // If "error.pcm" cannot be played, the call ends at once.
    if (!playPrompt(channel, "error.pcm", IfMissing::Continue, PromptKind::System)) {
        hangUp(channel);
    }
}

void CallerDialogue::finishRecordingAtCallEnd(ChannelIndex channel) {
    ChannelRecord& r = record(channel);
    // With no open file (for example after stopRecording) nothing happens, so the call clear does
    // not touch a finished recording.
    if (!r.recordFile) {
        return;
    }
    r.recordFile.reset();
    const long length = fileSize(r.recordPath) - static_cast<long>(pcmconv::kPcmHeaderBytes);
    // Only answering-machine messages and messages for a user that reach the minimum length are
    // kept and entered with "+@"; anything else is deleted.
    const bool keep =
        length >= static_cast<long>(r.callProfile.minRecordLength) * kBytesPerSecond &&
        (isStep(r.step, RecordingStep::AnsweringMachine) ||
         isStep(r.step, RecordingStep::MessageForUser));
    if (keep) {
        addActivity(channel, "+@", withoutExtension(fileNameOf(r.recordPath)));
    } else {
        unlink(r.recordPath.c_str());
    }
}

// ---- Operator's transfer -----------------------------------------------------------------

bool CallerDialogue::transferByOperator(ChannelIndex channel, std::string_view number) {
    // An empty number, an invalid channel or a state that does not allow it returns false without
    // acting.
    if (number.empty() || !services_.channels.isValid(channel) ||
        !operatorMayTransfer(record(channel))) {
        return false;
    }
    // An operator's transfer is connected onward with Announcement as its origin.
    connectOnward(channel, number, DialogueState::Announcement);
    services_.notices.refreshChannelRow(channel);
    return true;
}

// ---- Call cleared ------------------------------------------------------------------------

void CallerDialogue::onCallCleared(ChannelIndex channel) {
    ChannelRecord& r = record(channel);
    r.playFile.reset();
    services_.listenIn.callEnded(channel);
    r.heldNcci = 0;
    finishRecordingAtCallEnd(channel);
    // An outgoing notification call that never connected and has no timer running has its
    // disconnect reason cleared before the call end is logged.
    if (r.activeSide && r.state == DialogueState::Notification && r.connectTick == 0 &&
        r.timerMs == 0) {
        r.reason = 0;  // abandoned by the server itself: no disconnect reason
    }
    services_.callLog.logCallEnd(channel);
    // Calls placed by the call jobs carry a job reference and are reported back when they end.
    if (r.jobReference != 0) {
        services_.callJobs.outgoingCallEnded(channel);  // a call the jobs placed
    }
}

// A transfer is allowed for a channel in use that is not ringing, not already connecting onward
// and not in a call-back.
bool operatorMayTransfer(const ChannelRecord& record) {
    return record.inUse && record.state != DialogueState::Ringing &&
           record.state != DialogueState::ConnectingOnward &&
           record.state != DialogueState::CallBack;
}

}  // namespace server
