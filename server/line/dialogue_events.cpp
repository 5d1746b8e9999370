// The dialogue events as traces show them.
#include "dialogue_events.h"

namespace server {

std::string dialogueEventText(const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::Timer:
            return "Timer";
        case DialogueEventKind::Digit:
            return std::string("Digit ") + static_cast<char>(event.argument);
        case DialogueEventKind::Connection:
            return "Connection " + std::to_string(event.argument);
        case DialogueEventKind::PlaybackEnded:
            return "PlaybackEnded";
        case DialogueEventKind::EnterState:
            return "EnterState";
        case DialogueEventKind::FacilityResult:
            return "FacilityResult " + std::to_string(event.argument);
        case DialogueEventKind::RecordingFailed:
            return "RecordingFailed";
    }
    return "?";
}

}  // namespace server
