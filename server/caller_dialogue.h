// CallerDialogue: the state machine every call runs through, driven by the dialogue timer,
// DTMF digits, connection events, the end of a played file and the entry into a state.
//
//   incoming: CONNECT_IND ─▶ answering decision ─▶ 1 "Klingeln" ─(ring delay)─▶ accept
//   voice up ─▶ 2 "Ansage": greeting / "mail.pcm" / start announcement
//            ─▶ after it: 5 "Aufnahme" (answering machine), connect onward, or repeat
//   keys in the announcement lead into number entry (11), PIN entry (6) and the services
//   call cleared ─▶ recording kept or discarded, call log, notifications
//
// Every event enters through dispatchDialogueEvent on the main thread; a handler may raise
// a further event, which is handled before it returns. The states of the remote query,
// menus, jobs and transfers are entered as the tables say; their own handlers belong to
// those services. A state whose service is not there answers its first event with
// "error.pcm" and the way back to the announcement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/profile_file.h"
#include "server/call_profile_lookup.h"
#include "server/channel_table.h"
#include "server/connection_control.h"
#include "server/dialogue_events.h"
#include "server/listen_in.h"
#include "server/message_store.h"
#include "server/server_logs.h"
#include "server/server_notices.h"

namespace server {

// Dialogue states named in this class; the full list with display texts is in
// dialogue_states.h.
enum DialogueState : int {
    kStateIdle = 0,
    kStateRinging = 1,
    kStateAnnouncement = 2,
    kStateRecording = 5,
    kStatePinEntry = 6,
    kStateVoiceMail = 7,
    kStateAnnouncementChange = 8,
    kStateSayTime = 9,
    kStateMenu = 10,
    kStateNumberEntry = 11,
    kStateMessageForUser = 14,
    kStateNotification = 19,
    kStateNameRecording = 20,
    kStateUserList = 22,
    kStateGreetingRecording = 23,
    kStateTimeProfileChange = 28,
    kStateWakeUp = 30,
    kStateUserOptions = 39,
    kStateChargeAccount = 42,
};

enum class PromptKind {
    ProgramDirectory = 0,
    System = 1,
    Mailbox = 2,
    Greeting = 3,
    Board = 4,
    BoardInbox = 5,
};

enum class IfMissing { Continue, HangUp };
enum class LogIdentification { Silently, ToActivityList };

struct DialogueServices {
    ChannelTable& channels;
    ConnectionControl& control;
    ServerLogs& logs;
    MessageStore& store;
    CallProfileLookup& profiles;
    ListenIn& listenIn;
    ServerNotices& notices;
    CallReport& report;
    platform::Clock& clock;
    platform::ProfileFile settingsFile;
    std::string programDirectory;  // ends in '/'
    std::string workingDirectory;  // ends in '/'
};

class CallerDialogue final : public DialogueEventSink {
public:
    explicit CallerDialogue(DialogueServices services);

    void dispatchDialogueEvent(ChannelIndex channel, const DialogueEvent& event) override;

    // Plays a prompt file; false when it could not be started.
    bool playPrompt(ChannelIndex channel, std::string_view name, IfMissing ifMissing,
                    PromptKind kind);
    void returnToAnnouncement(ChannelIndex channel, std::optional<std::string_view> prompt);
    void returnToCaller(ChannelIndex channel, std::optional<std::string_view> prompt);
    void enterNextState(ChannelIndex channel);
    // '*' restarts, '#' skips (timer stopped) or replays the announcement (timer running).
    bool handlePlaybackKeys(ChannelIndex channel, char digit);
    void beep(ChannelIndex channel, unsigned increment, int blocks);
    // `code`: the entry's two code characters as text ("%_", "§_").
    void addActivity(ChannelIndex channel, std::string_view code, std::string_view text);

    // The answering decision.
    void onIncomingCall(ChannelIndex channel);
    void onRingDelayExpired(ChannelIndex channel);
    bool identifyCaller(ChannelIndex channel, std::string_view callerNumber, LogIdentification log);

    // The message store's recordings.
    void startAnsweringMachineRecording(ChannelIndex channel);

    // The operator at the server window connects the caller onward to `number`: the caller
    // hears "wait.pcm", then the transfer runs in state 32 and comes back to the
    // announcement when it fails. False, with nothing changed, without a number or when
    // the channel has no call, still rings, is connected onward already or is a call-back.
    bool transferByOperator(ChannelIndex channel, std::string_view number);

    static constexpr unsigned kStartToneIncrement = 1000;
    static constexpr std::size_t kDigitDisplayLimit = 50;
    // Step of state 32 while "wait.pcm" plays before the target is dialled.
    static constexpr int kStepDialTarget = 34;
    // Step of state 5 when the message cannot be stored (a full disk): the caller hears
    // "error.pcm", and the call ends once it has been played.
    static constexpr int kStepRecordingNotStored = 90;
    // What a caller hears who reaches a state without a service behind it.
    static constexpr std::string_view kServiceNotOfferedPrompt = "error.pcm";

private:
    ChannelRecord& record(ChannelIndex channel) { return services_.channels[channel]; }
    void raise(ChannelIndex channel, DialogueEventKind kind, int argument = 0);
    void enterState(ChannelIndex channel, int state);
    void startTimer(ChannelIndex channel, std::uint32_t milliseconds);
    void stopTimer(ChannelIndex channel);
    void showDigit(ChannelIndex channel, char digit);
    std::string promptPath(ChannelIndex channel, std::string_view name, PromptKind kind) const;
    void addPlayedFileEntry(ChannelIndex channel, const std::string& path, PromptKind kind);
    void hangUp(ChannelIndex channel) { services_.control.hangUp(channel); }
    // The keys during playback, with the timer as it was when the key came.
    enum class TimerWas { Stopped, Running };
    bool playbackKey(ChannelIndex channel, char digit, TimerWas timer);

    void onConnection(ChannelIndex channel, int phase);
    void onCallConnected(ChannelIndex channel);
    void startDialogue(ChannelIndex channel);
    bool playCallerGreeting(ChannelIndex channel);
    bool hasMessages(std::string_view userNumber) const;
    void playStartAnnouncement(ChannelIndex channel);
    void onCallCleared(ChannelIndex channel);

    void handleState(ChannelIndex channel, const DialogueEvent& event);
    void serviceNotOffered(ChannelIndex channel);
    void announcement(ChannelIndex channel, const DialogueEvent& event);
    void serviceKey(ChannelIndex channel, char key);
    void startNumberEntry(ChannelIndex channel, int nextState, std::string_view prompt,
                          std::string_view nextPrompt);
    void startSystemPinEntry(ChannelIndex channel, int nextState);
    void numberEntry(ChannelIndex channel, char digit);
    // The typed user exists with a PIN: ask for it, then go on to nextState.
    void askForPin(ChannelIndex channel, const std::string& user, const std::string& pin);
    void pinEntry(ChannelIndex channel, char digit);
    void userIdentified(ChannelIndex channel);
    void recording(ChannelIndex channel, const DialogueEvent& event);
    void startMessageForUser(ChannelIndex channel, const DialogueEvent& event);
    void stopRecording(ChannelIndex channel);
    // What was stored is kept or removed as at the end of the call; the caller is told.
    void recordingNotStored(ChannelIndex channel);
    void finishRecordingAtCallEnd(ChannelIndex channel);
    void storeVoiceCode(ChannelIndex channel);
    std::string userPin(std::string_view userNumber) const;

    DialogueServices services_;
};

}  // namespace server
