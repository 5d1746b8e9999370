// The one table of the dialogue states: code name, display text and emphasis.
#include "dialogue_states.h"

namespace server {
namespace {

struct StateRow {
    DialogueState state;
    std::string_view name;
    std::string_view text;
    Emphasis emphasis = Emphasis::None;
};

constexpr StateRow kStates[] = {
    {DialogueState::Idle, "Idle", "frei"},
    {DialogueState::Ringing, "Ringing", "Klingeln"},
    {DialogueState::Announcement, "Announcement", "Ansage"},
    {DialogueState::AnnouncementShown, "AnnouncementShown", "Ansage"},
    {DialogueState::Recording, "Recording", "Aufnahme"},
    {DialogueState::PinEntry, "PinEntry", "PIN-Eingabe"},
    {DialogueState::VoiceMail, "VoiceMail", "Voicemail"},  // the source decides, below
    {DialogueState::AnnouncementChange, "AnnouncementChange", "Ansagewechsel"},
    {DialogueState::DateOutput, "DateOutput", "Datumsausgabe"},
    {DialogueState::Menu, "Menu", ""},  // the current menu node
    {DialogueState::NumberEntry, "NumberEntry", "Nummerneingabe"},
    {DialogueState::VoiceMailShown, "VoiceMailShown", "Voicemail"},
    {DialogueState::AnnouncementReview, "AnnouncementReview", "Ansagewechsel"},
    {DialogueState::MessageForUser, "MessageForUser", "Voicemail"},
    {DialogueState::Board, "Board", "Brett"},
    {DialogueState::BoardMessage, "BoardMessage", "Brett"},
    {DialogueState::BoardShown, "BoardShown", "Brett"},
    {DialogueState::BoardInboxShown, "BoardInboxShown", "Brett"},
    {DialogueState::Notification, "Notification", "Benachrichtigung"},
    {DialogueState::NameRecording, "NameRecording", "Voicemail"},
    {DialogueState::NameReview, "NameReview", "Voicemail"},
    {DialogueState::UserList, "UserList", "User-Liste"},
    {DialogueState::GreetingRecording, "GreetingRecording", "Rec: Hallo"},
    {DialogueState::GreetingPrompt, "GreetingPrompt", "Rec: Hallo"},
    {DialogueState::GreetingReview, "GreetingReview", "Rec: Hallo"},
    {DialogueState::FaxPolling, "FaxPolling", "Fax-Abruf"},
    {DialogueState::FaxPollingShown, "FaxPollingShown", "Fax-Abruf"},
    {DialogueState::TimeProfileChange, "TimeProfileChange", "Zeitprofilwechsel"},
    {DialogueState::TakeOver, "TakeOver", "Übernahmewunsch!", Emphasis::Emphasised},
    {DialogueState::WakeUp, "WakeUp", "Wecker stellen"},
    {DialogueState::External, "External", "Extern (API)", Emphasis::Emphasised},
    {DialogueState::ConnectingOnward, "ConnectingOnward", "Weiterverbinden", Emphasis::Emphasised},
    {DialogueState::ReturnToMailbox, "ReturnToMailbox", "???"},
    {DialogueState::ReturnToBoard, "ReturnToBoard", "???"},
    {DialogueState::CallBack, "CallBack", "Rückruf", Emphasis::Second},
    {DialogueState::UserOptions, "UserOptions", "Benutzeroptionen"},
    {DialogueState::Raffle, "Raffle", "Verlosung"},
    {DialogueState::Microphone, "Microphone", "Mikrofon", Emphasis::Emphasised},
    {DialogueState::ChargeAccount, "ChargeAccount", "Gebührenkonto"},
};

const StateRow* rowOf(DialogueState state) {
    for (const StateRow& row : kStates) {
        if (row.state == state) {
            return &row;
        }
    }
    return nullptr;
}

std::string_view messageSourceText(const DialogueStep& step) {
    const MessageSource* source = std::get_if<MessageSource>(&step);
    if (source == nullptr) {
        return "Voicemail";
    }
    switch (*source) {
        case MessageSource::AnsweringMachine:
            return "Fernabfrage";
        case MessageSource::Board:
            return "Infobrett";
        case MessageSource::BoardInbox:
            return "Sysop im Brett";
        case MessageSource::OwnMailbox:
            break;
    }
    return "Voicemail";
}

}  // namespace

StateDisplay dialogueStateDisplay(DialogueState state, const DialogueStep& step,
                                  std::string_view menuNode) {
    const StateRow* row = rowOf(state);
    if (row == nullptr) {
        return {"???"};
    }
    if (state == DialogueState::VoiceMail) {
        return {std::string(messageSourceText(step))};
    }
    if (state == DialogueState::Menu) {
        return {std::string(menuNode)};
    }
    return {std::string(row->text), row->emphasis};
}

std::string dialogueStateName(DialogueState state) {
    const StateRow* row = rowOf(state);
    return row != nullptr ? std::string(row->name) : "?" + std::to_string(static_cast<int>(state));
}

}  // namespace server
