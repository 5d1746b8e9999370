// The events of the caller dialogue: what the connection control and the voice streaming
// report for a channel.
#pragma once

#include <string>

#include "server/capi/capi_event_handler.h"

namespace server {

enum class DialogueEventKind {
    Timer,
    Digit,
    Connection,
    PlaybackEnded,
    EnterState,
    FacilityResult,
    // The caller's voice could not be written to the recording file (a full disk).
    RecordingFailed
};

struct DialogueEvent {
    DialogueEventKind kind = DialogueEventKind::Timer;
    int argument = 0;   // Digit: the key; Connection: the new phase; FacilityResult: its code
    unsigned info = 0;  // FacilityResult: the reason; RecordingFailed: the error number
};

// The event as a trace shows it: "Digit 5", "Connection 16", "PlaybackEnded".
std::string dialogueEventText(const DialogueEvent& event);

class DialogueEventSink {
public:
    virtual ~DialogueEventSink() = default;
    virtual void dispatchDialogueEvent(ChannelIndex channel, const DialogueEvent& event) = 0;
};

}  // namespace server
