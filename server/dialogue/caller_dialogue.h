// CallerDialogue: the state machine every call runs through, driven by the dialogue timer,
// DTMF digits, connection events, the end of a played file and the entry into a state.
//
//   from             event                      to
//   Idle             Connection 2 (incoming)    Ringing
//   Ringing          Timer (ring delay over)    Announcement, step none; the call is accepted
//   Announcement     Connection 16              Announcement: Greeting, MessagesWaiting or
//                                               StartAnnouncement (or Menu with menuOnly)
//   Announcement     PlaybackEnded after the    Recording (answering machine), ConnectingOnward,
//                    start announcement         or the 3-second pause before a repetition
//   ConnectingOnward any                        CallTransfer (back, or a fall-back)
//   Announcement     Digit (service key)        NumberEntry, PinEntry or a service's state
//   Menu             any                        the information menu (menu_walker.h)
//   NumberEntry      Digit (number complete)    PinEntry, MessageForUser, or back
//   PinEntry         Digit (PIN right)          nextState (a mailbox login: VoiceMail or
//                                               NameRecording)
//   MessageForUser   PlaybackEnded ("msg.pcm")  Recording
//   Recording        Timer, '#', PlaybackEnded  nextState (back to the announcement, to the
//                                               review of a new announcement, name or
//                                               greeting, or after a reply back to VoiceMail)
//   VoiceMail        any                        the message player (message_player.h)
//   Notification     Timer (ring time over)     hang up; Connection 16: the job is done and
//                                               the dialogue starts as for any call
//   CallBack         (see CallBackCall)         announcement, "wait.pcm", ConnectingOnward
//   a service state  any (service not offered)  Announcement, "error.pcm"
//   any              Connection 1               recording kept or discarded, call log
//
// Every event enters through dispatchDialogueEvent on the main thread; a handler may raise
// a further event, which is handled before it returns. Every state change goes through
// changeState, which traces it. A state whose service is not there answers its first event
// with "error.pcm" and the way back to the announcement.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/profile_file.h"
#include "server/channel/channel_table.h"
#include "server/dialogue/announcement_change.h"
#include "server/dialogue/call_back_call.h"
#include "server/dialogue/call_transfer.h"
#include "server/dialogue/caller_greeting.h"
#include "server/dialogue/date_output.h"
#include "server/dialogue/dialogue_mechanics.h"
#include "server/dialogue/fax_polling.h"
#include "server/dialogue/menu_walker.h"
#include "server/dialogue/message_player.h"
#include "server/dialogue/name_recording.h"
#include "server/dialogue/notification_call.h"
#include "server/dialogue/pin_guard.h"
#include "server/dialogue/profile_source.h"
#include "server/dialogue/time_profile_change.h"
#include "server/dialogue/user_list.h"
#include "server/dialogue/user_options.h"
#include "server/dialogue/user_settings.h"
#include "server/dialogue/voice_mail_users.h"
#include "server/dialogue/wake_up_order.h"
#include "server/front/call_report.h"
#include "server/front/server_notices.h"
#include "server/jobs/job_services.h"
#include "server/line/call_line.h"
#include "server/line/dialogue_events.h"
#include "server/line/listen_in_hooks.h"
#include "server/logs/call_log.h"
#include "server/messages/mailboxes.h"

namespace server {

enum class LogIdentification { Silently, ToActivityList };

// What the dialogue works with; each is an interface, so that tests can drive the dialogue
// against fakes.
struct DialogueServices {
    ChannelTable& channels;
    CallLine& line;
    CallLog& callLog;
    Mailboxes& mailboxes;
    ProfileSource& profiles;
    VoiceMailUsers& users;
    ListenInHooks& listenIn;
    ServerNotices& notices;
    CallReport& report;
    platform::Clock& clock;
    platform::ProfileFile settingsFile;
    std::string programDirectory;  // ends in '/'
    std::string workingDirectory;  // ends in '/'
    UserSettings& userSettings;
    CallJobHooks& callJobs;
    PinGuard& pinGuard;
};

// The operator may connect the caller onward: a call that neither rings (1), nor is being
// connected onward already (32), nor is a call-back (38).
bool operatorMayTransfer(const ChannelRecord& record);

class CallerDialogue final : public DialogueEventSink,
                             public DialogueMechanics,
                             public OutgoingDialogue {
public:
    explicit CallerDialogue(DialogueServices services);

    void dispatchDialogueEvent(ChannelIndex channel, const DialogueEvent& event) override;

    // DialogueMechanics.
    ChannelRecord& record(ChannelIndex channel) override { return services_.channels[channel]; }
    const DialogueServices& services() const override { return services_; }
    void changeState(ChannelIndex channel, DialogueState next) override;
    void enterState(ChannelIndex channel, DialogueState state) override;
    void raise(ChannelIndex channel, DialogueEventKind kind) override;
    bool playPrompt(ChannelIndex channel, std::string_view name, IfMissing ifMissing,
                    PromptKind kind) override;
    void stopPlayback(ChannelIndex channel) override { record(channel).playFile.reset(); }
    void returnToAnnouncement(ChannelIndex channel,
                              std::optional<std::string_view> prompt) override;
    void returnToCaller(ChannelIndex channel, std::optional<std::string_view> prompt) override;
    void enterNextState(ChannelIndex channel) override;
    bool handlePlaybackKeys(ChannelIndex channel, char digit) override;
    bool confirmDelete(ChannelIndex channel) override;
    void startTimer(ChannelIndex channel, std::uint32_t milliseconds) override;
    void stopTimer(ChannelIndex channel) override;
    void signalTone(ChannelIndex channel) override;
    void addActivity(ChannelIndex channel, std::string_view code, std::string_view text) override;
    void connectOnward(ChannelIndex channel, std::string_view number,
                       DialogueState origin) override {
        transfer_.connectOnward(channel, number, origin);
    }
    void userIdentified(ChannelIndex channel) override;

    // OutgoingDialogue: a call the jobs placed.
    void beginOutgoingCall(ChannelIndex channel, DialogueState state,
                           std::uint32_t ringMilliseconds) override {
        notificationCall_.begin(channel, state, ringMilliseconds);
    }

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

    static constexpr unsigned kSignalToneHertz = 1000;
    // Server ticks (seconds) within which the second '9' confirms a deletion.
    static constexpr int kDeleteConfirmTicks = 3;
    static constexpr std::size_t kDigitDisplayLimit = 50;
    // What a caller hears who reaches a state without a service behind it.
    static constexpr std::string_view kServiceNotOfferedPrompt = "error.pcm";

private:
    void handleEvent(ChannelIndex channel, const DialogueEvent& event);
    void showDigit(ChannelIndex channel, char digit);
    std::string promptPath(ChannelIndex channel, std::string_view name, PromptKind kind) const;
    void addPlayedFileEntry(ChannelIndex channel, const std::string& path, PromptKind kind);
    void hangUp(ChannelIndex channel) { services_.line.hangUp(channel); }
    // The keys during playback, with the timer as it was when the key came.
    enum class TimerWas { Stopped, Running };
    bool playbackKey(ChannelIndex channel, char digit, TimerWas timer);

    void onConnection(ChannelIndex channel, ConnectionPhase phase);
    void onCallConnected(ChannelIndex channel);
    void startDialogue(ChannelIndex channel);
    bool playCallerGreeting(ChannelIndex channel);
    void playStartAnnouncement(ChannelIndex channel);
    void onCallCleared(ChannelIndex channel);

    // The dispatcher's one switch over the states, one handler for each.
    void handleState(ChannelIndex channel, const DialogueEvent& event);
    void serviceNotOffered(ChannelIndex channel);
    void ringing(ChannelIndex channel, const DialogueEvent& event);
    void announcement(ChannelIndex channel, const DialogueEvent& event);
    void serviceKey(ChannelIndex channel, char key);
    // The current time is spoken, then the start announcement plays.
    void speakCurrentTime(ChannelIndex channel);
    // A service of the user: an identified caller goes straight in, anyone else types the
    // user number and the PIN first.
    void enterUserService(ChannelIndex channel, DialogueState service);
    void startNumberEntry(ChannelIndex channel, DialogueState nextState, std::string_view prompt,
                          std::string_view nextPrompt);
    void startSystemPinEntry(ChannelIndex channel, DialogueState nextState);
    void numberEntry(ChannelIndex channel, char digit);
    // The typed user exists with a PIN: ask for it, then go on to nextState.
    void askForPin(ChannelIndex channel, const std::string& user, const std::string& pin);
    void pinEntry(ChannelIndex channel, char digit);
    // A whole PIN was typed and is refused: wrong, or the caller is locked out. The caller
    // hears the same either way.
    void pinRefused(ChannelIndex channel, bool lockedOut);
    void recording(ChannelIndex channel, const DialogueEvent& event);
    void messageForUser(ChannelIndex channel, const DialogueEvent& event);
    void stopRecording(ChannelIndex channel);
    // What was stored is kept or removed as at the end of the call; the caller is told.
    void recordingNotStored(ChannelIndex channel);
    void finishRecordingAtCallEnd(ChannelIndex channel);
    void storeVoiceCode(ChannelIndex channel);
    bool hasMessages(std::string_view userNumber) const {
        return services_.mailboxes.hasMessages(userNumber);
    }

    DialogueServices services_;
    DateOutput dateOutput_{*this};
    AnnouncementChange announcementChange_{*this};
    NameRecording nameRecording_{*this};
    CallerGreeting callerGreeting_{*this};
    UserList userList_{*this};
    FaxPolling faxPolling_{*this};
    TimeProfileChange timeProfileChange_{*this};
    WakeUpOrder wakeUpOrder_{*this, dateOutput_};
    UserOptions userOptions_{*this};
    CallTransfer transfer_{*this};
    MessagePlayer messagePlayer_{*this, dateOutput_};
    MenuWalker menuWalker_{*this};
    NotificationCall notificationCall_{*this};
    CallBackCall callBack_{*this, transfer_};
    // The event being handled, for the trace of the state changes it causes; nullptr when
    // a change comes from outside an event (the operator's transfer).
    const DialogueEvent* handledEvent_ = nullptr;
};

}  // namespace server
