// ChannelRecord: everything the server knows about the call on one B channel.
//
// The connection control owns the CAPI identifiers and the connection phase; the fields of
// the caller dialogue, the call profile, transfers and notifications belong to the parts
// of the server that use them, and the connection control only resets them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "server/capi/party_number.h"
#include "server/channel/dialogue_states.h"
#include "server/channel/send_ring.h"
#include "server/dsp/dtmf_detector.h"

namespace server {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// The connection phases; a Connection event carries the new one.
enum class ConnectionPhase : int {
    Cleared = 1,                 // cleared, or freshly allocated
    CallIndicated = 2,           // CONNECT_IND, or CONNECT_CONF of a placed call
    CallActive = 4,              // call active, or voice connection cleared
    VoiceSetUp = 8,              // CONNECT_B3_IND or CONNECT_B3_CONF
    VoiceActive = 16,            // CONNECT_B3_ACTIVE_IND
    VoiceClearedOnRequest = 32,  // DISCONNECT_B3_CONF
    CallClearedOnRequest = 64,   // DISCONNECT_CONF
};

inline constexpr std::uint32_t kNoIdentifier = 0xFFFFFFFF;

// A message the remote query reads: its file name in its folder and when it was recorded
// (the file's modification time).
struct ListedMessage {
    std::string name;
    platform::LocalTime modified;
};

// Recording gate: drop the next block, wait for voice, recording.
enum RecordGate : int { kRecordDropNext = -1, kRecordWaitForVoice = 0, kRecordRecording = 1 };

// The settings of the call profile in force for the call.
struct CallProfileSettings {
    bool answer = true;
    int afterAnnouncement = 1;  // 0 repeat, 1 record, 2 connect onward, 3 hang up
    std::string startPrompt;
    int ringDelayWithMessages = 0;  // seconds
    int ringDelayNoMessages = 0;    // seconds
    int recordLimit = 0;            // seconds
    int callLimit = 600;            // seconds ("MAXTIME")
    int minRecordLength = 0;        // seconds
    std::string menuFile;
    int protocol = 2;  // phone log: 0 never, 1 speech calls only, 2 always
    bool callLog = true;
    std::string connectNumber;
    std::string promptSetSuffix;
    bool menuOnly = false;
    bool userList = true;
    bool noDtmf = false;
    bool voiceMail = false;
};

// Everything that belongs to one call. A channel starts every call from a fresh value of
// this part, so no field of the previous call (a counter, a timer, an open file, a number
// or the identification) can reach the next one, and a field added here later is reset
// without anyone having to remember it.
struct ChannelCall {
    std::string profileName;
    OpenFile playFile;  // positioned after the 9-byte header
    OpenFile recordFile;

    // Caller dialogue.
    std::string recordPath;
    std::string playPath;
    std::string nextPrompt;
    // During a call changed only by the dialogue's one transition function, which traces
    // it; the release of the channel resets it to Idle.
    DialogueState state = DialogueState::Idle;
    DialogueStep step;
    DialogueState returnState = DialogueState::Idle;
    DialogueState nextState = DialogueState::Idle;
    int recordStart = kRecordWaitForVoice;
    std::string digits;
    std::string confirmEntry;
    DtmfDetector inbandDtmf;  // the caller's keys in the received audio
    int deleteArm = 0;
    bool ownerAuthenticated = false;
    int pinFailures = 0;
    bool pinFailureCounted = false;  // this call counts as a failed one for the PIN guard
    bool identified = false;
    std::string userNumber;
    std::string lastLoggedUser;
    std::string notifiedUser;      // notification call: the user being notified
    std::string dialledNumber;     // number the server dialled; empty for incoming calls
    std::string menuNode;          // the information menu's current node
    std::string previousMenuNode;  // the node the caller came from
    std::string boardName;
    std::string activityList;  // UTF-8
    std::string faxDocuments;
    std::string faxNumber;
    std::string externalJob;
    std::uint64_t timerStart = 0;            // tick count in ms
    std::uint32_t timerMs = 0;               // 0 = stopped
    std::vector<ListedMessage> messageList;  // in the order they are heard
    std::size_t messageIndex = 0;            // position of the current one, from 1; 0 = none yet
    MessageSource messageSource = MessageSource::AnsweringMachine;  // what the player reads
    std::string messageSender;  // user number of the current message's sender; empty: unknown
    bool sayDate = true;        // whether the player speaks each message's date
    bool sayTime = true;        // and its time
    std::string speechCodes;    // still to be spoken, one prompt per character

    // Connection.
    std::uint32_t heldNcci = 0;  // first call of a transfer; low 16 bits are its PLCI
    unsigned reason = 0;         // of the last DISCONNECT_IND
    std::uint32_t plci = kNoIdentifier;
    std::uint32_t ncci = kNoIdentifier;
    std::uint32_t controller = kNoIdentifier;
    bool activeSide = false;  // the server placed the call or started clearing it
    PartyNumber calledNumber;
    PartyNumber callingNumber;
    unsigned cipValue = 0;
    ConnectionPhase connectionPhase = ConnectionPhase::Cleared;

    std::string startPromptOverride;

    // Transfer.
    std::uint8_t transferByte = 0;
    std::uint32_t transferTechnique = 0;
    std::uint32_t transferState = 0;      // 0 = none
    unsigned transferError = 0;           // cause of the last failure, shown and logged
    std::uint64_t onwardConnectTick = 0;  // when the call was connected onward
    platform::LocalTime onwardConnectTime;

    std::string remoteNumber;
    std::string ownNumber;
    std::uint64_t connectTick = 0;  // 0 = never connected in this call
    platform::LocalTime connectTime;
    bool remoteQuery = false;
    std::string targetNumber;

    // Notification calls.
    platform::LocalTime notificationTime;
    std::uint64_t notificationTick = 0;
    std::string notificationText;
    int jobReference = 0;
    std::string jobStation;  // LAN name of the workstation that made the job
    // The person a call-back job calls; dialledNumber names the target once the call-back
    // is connected onward.
    std::string callBackNumber;
    unsigned resultCode = 0;
    // The call-back's outcome is written and its job line settled; a call-back whose held
    // call ended first is not settled again when the call itself ends.
    bool dialResultLogged = false;

    std::string dtmfDisplay;
};

// One B channel: the call on it, whether the record is allocated, the send buffers, which
// are allocated once when CAPI starts and serve every call, and the call profile.
struct ChannelRecord : ChannelCall {
    bool inUse = false;
    SendRing sendRing;
    // The call profile in force. Each call's lookup writes it anew; what the lookup leaves
    // alone (the action after the announcement for an unknown "RECON") stays from the
    // channel's previous call.
    CallProfileSettings callProfile;

    // The reset of an allocation: a fresh call, with no identifiers yet (PLCI, NCCI and
    // controller none, phase 1) and an empty send ring. Only the send buffers themselves
    // and the call profile outlive the previous call. (The second call of a transfer is no
    // allocation: it renews the PLCI, the NCCI and the phase and keeps the rest, the held call
    // above all.)
    void resetForAllocation();
    // The release: files closed, numbers freed, dialogue state 0, nothing outstanding.
    // Confirmations of blocks sent before the release find no channel any more, so the
    // send ring is emptied here rather than by them.
    void resetForRelease();
};

}  // namespace server
