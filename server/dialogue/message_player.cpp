// The message player: collecting and ordering the messages, announcing each one, the offers
// after it, the pause, replies and deletions.
#include "message_player.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/names_facade.h"
#include "platform/case_fold.h"
#include "platform/file_name_part.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/speech_codes.h"

namespace server {
namespace {

constexpr std::string_view kNoMessagesPrompt = "nomail.pcm";
constexpr std::string_view kReplyOffer = "antw.pcm";
constexpr std::string_view kDeleteOffer = "del99.pcm";
constexpr std::string_view kForumOffer = "forum.pcm";

bool isBoard(MessageSource source) {
    return source == MessageSource::Board || source == MessageSource::BoardInbox;
}

// The step names what is read; any step that names no source (a state entered with its
// step cleared) reads the caller's own mailbox.
MessageSource sourceOf(const DialogueStep& step) {
    const MessageSource* source = std::get_if<MessageSource>(&step);
    return source != nullptr ? *source : MessageSource::OwnMailbox;
}

MessageFolder folderOf(MessageSource source) {
    switch (source) {
        case MessageSource::Board:
            return MessageFolder::Boards;
        case MessageSource::BoardInbox:
            return MessageFolder::BoardInbox;
        default:
            return MessageFolder::Mail;
    }
}

PromptKind promptKindOf(MessageSource source) {
    switch (source) {
        case MessageSource::Board:
            return PromptKind::Board;
        case MessageSource::BoardInbox:
            return PromptKind::BoardInbox;
        default:
            return PromptKind::Mailbox;
    }
}

// The beginning of the names of the messages read; nothing when the user number or board
// name could lead elsewhere: a user number is digits, a board name a plain file name part
// without the wildcards of the directory search.
std::optional<std::string> messagePrefix(const ChannelRecord& r) {
    switch (r.messageSource) {
        case MessageSource::AnsweringMachine:
            return "rec";
        case MessageSource::OwnMailbox:
            if (names_facade::isDigits(r.userNumber)) {
                return r.userNumber;
            }
            return std::nullopt;
        case MessageSource::Board:
        case MessageSource::BoardInbox:
            if (platform::isSafeFileNamePart(r.boardName) &&
                r.boardName.find_first_of("*?") == std::string::npos) {
                return r.boardName;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

enum class Order { OldestFirst, NewestFirst };

// Mailboxes speak date and time and take their order from "VoiceMailOrder"; boards take
// order and speech from their flags in "Bretter".
Order readOrder(ChannelRecord& r, const platform::ProfileFile& settingsFile) {
    if (!isBoard(r.messageSource)) {
        r.sayDate = true;
        r.sayTime = true;
        return settings::readSetting(settingsFile, settings::common::kVoiceMailOrder)
                       .starts_with('m')
                   ? Order::NewestFirst
                   : Order::OldestFirst;
    }
    const std::string flags =
        settings::readSetting(settingsFile, settings::boardFlagsKey(r.boardName));
    const auto flagAt = [&](std::size_t position, char flag) {
        return flags.size() > position && flags[position] == flag;
    };
    r.sayDate = flagAt(2, 'd');
    r.sayTime = flagAt(3, 't');
    return flagAt(1, 'm') ? Order::NewestFirst : Order::OldestFirst;
}

// By date and time to the minute, as they are spoken; messages of the same minute keep the
// order of the directory listing.
void putInOrder(std::vector<ListedMessage>& messages, Order order) {
    const auto minuteOf = [](const ListedMessage& m) {
        const platform::LocalTime& t = m.modified;
        return std::tuple(t.year, t.month, t.day, t.hour, t.minute);
    };
    std::stable_sort(messages.begin(), messages.end(),
                     [&](const ListedMessage& a, const ListedMessage& b) {
                         return order == Order::NewestFirst ? minuteOf(a) > minuteOf(b)
                                                            : minuteOf(a) < minuteOf(b);
                     });
}

std::string nameFileOf(const std::string& sender) {
    return "ID" + sender + ".PCM";
}

bool contains(const std::string& name, std::string_view part) {
    return platform::foldCase(name).find(part) != std::string::npos;
}

}  // namespace

void MessagePlayer::handle(ChannelIndex channel, const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            enter(channel);
            break;
        case DialogueEventKind::PlaybackEnded:
            playbackEnded(channel);
            break;
        case DialogueEventKind::Timer:
            timer(channel);
            break;
        case DialogueEventKind::Digit:
            digit(channel, static_cast<char>(event.argument));
            break;
        default:
            break;
    }
}

void MessagePlayer::enter(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    r.deleteArm = 0;
    r.messageSource = sourceOf(r.step);
    r.step = r.messageSource;
    if (r.messageSource == MessageSource::AnsweringMachine) {
        r.ownerAuthenticated = true;
    } else if (r.messageSource == MessageSource::OwnMailbox &&
               names_facade::isDigits(r.userNumber)) {
        dialogue_.userIdentified(channel);
    }
    const DialogueServices& services = dialogue_.services();
    const Order order = readOrder(r, services.settingsFile);
    r.messageList.clear();
    if (const std::optional<std::string> prefix = messagePrefix(r)) {
        r.messageList = services.mailboxes.listMessages(folderOf(r.messageSource), *prefix);
    }
    putInOrder(r.messageList, order);
    r.messageIndex = 0;
    r.messageSender.clear();
    if (!r.messageList.empty()) {
        nextMessage(channel);
    } else if (isBoard(r.messageSource)) {
        r.nextState = DialogueState::Menu;
        if (!dialogue_.playPrompt(channel, kNoMessagesPrompt, IfMissing::Continue,
                                  PromptKind::System)) {
            dialogue_.raise(channel, DialogueEventKind::Timer);
        }
    } else {
        dialogue_.returnToAnnouncement(channel, kNoMessagesPrompt);
    }
}

const ListedMessage* MessagePlayer::currentMessage(ChannelIndex channel) {
    const ChannelRecord& r = dialogue_.record(channel);
    if (r.messageIndex == 0 || r.messageIndex > r.messageList.size()) {
        return nullptr;
    }
    return &r.messageList[r.messageIndex - 1];
}

void MessagePlayer::presentMessage(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    const ListedMessage& message = r.messageList[r.messageIndex - 1];
    const DialogueServices& services = dialogue_.services();
    r.messageSender = services.mailboxes.messageSender(folderOf(r.messageSource), message.name);
    r.nextState = DialogueState::VoiceMail;
    r.nextPrompt = !r.messageSender.empty() && services.mailboxes.hasNameRecording(r.messageSender)
                       ? nameFileOf(r.messageSender)
                       : message.name;
    dateOutput_.speak(channel, messageTimeCodes(message.modified, services.clock.localTime(),
                                                SpokenParts{r.sayDate, r.sayTime},
                                                timeFormatOf(r.callProfile.promptSetSuffix)));
}

void MessagePlayer::playbackEnded(ChannelIndex channel) {
    const ChannelRecord& r = dialogue_.record(channel);
    const std::string played = names_facade::fileName(r.playPath);
    const ListedMessage* message = currentMessage(channel);
    // The sender's name has been heard: now the message itself. (Compared with the whole
    // name, so that a board whose name begins with "id" cannot pass for a name file.)
    if (message != nullptr && !r.messageSender.empty() &&
        platform::equalsIgnoringCase(played, nameFileOf(r.messageSender))) {
        if (!dialogue_.playPrompt(channel, message->name, IfMissing::Continue,
                                  promptKindOf(r.messageSource))) {
            dialogue_.raise(channel, DialogueEventKind::Timer);
        }
        return;
    }
    offerOrPause(channel, played);
}

void MessagePlayer::offerOrPause(ChannelIndex channel, const std::string& played) {
    const ChannelRecord& r = dialogue_.record(channel);
    const bool afterOffer =
        contains(played, "forum") || contains(played, "antw") || contains(played, "del99");
    const bool replyStep =
        r.messageSource == MessageSource::OwnMailbox || r.messageSource == MessageSource::Board;
    if (!afterOffer && replyStep && !r.messageSender.empty() && replyOffered_) {
        if (dialogue_.playPrompt(channel, kReplyOffer, IfMissing::Continue, PromptKind::System)) {
            return;
        }
        replyOffered_ = false;
        offerOrPause(channel, played);
        return;
    }
    const bool ownBoardMessage = r.messageSource == MessageSource::Board && r.identified &&
                                 !r.messageSender.empty() && r.messageSender == r.userNumber;
    const bool deleteStep = r.messageSource == MessageSource::AnsweringMachine ||
                            r.messageSource == MessageSource::OwnMailbox || ownBoardMessage;
    if (!contains(played, "forum") && !contains(played, "del99") && deleteStep) {
        if (!dialogue_.playPrompt(channel, kDeleteOffer, IfMissing::Continue, PromptKind::System)) {
            // Without the offer the caller would wait in silence: on as after it.
            offerOrPause(channel, std::string(kDeleteOffer));
        }
        return;
    }
    if (contains(played, "forum") || r.messageSource != MessageSource::Board || !forumOffered_) {
        dialogue_.stopPlayback(channel);
        dialogue_.startTimer(
            channel, r.messageSource == MessageSource::Board ? kBoardPauseMs : kMailboxPauseMs);
        return;
    }
    if (!dialogue_.playPrompt(channel, kForumOffer, IfMissing::Continue, PromptKind::System)) {
        forumOffered_ = false;
        offerOrPause(channel, played);
    }
}

void MessagePlayer::timer(ChannelIndex channel) {
    dialogue_.signalTone(channel);
    dialogue_.stopTimer(channel);
    if (dialogue_.record(channel).nextState == DialogueState::Menu) {
        dialogue_.changeState(channel, DialogueState::Menu);
        dialogue_.raise(channel, DialogueEventKind::PlaybackEnded);
    } else {
        nextMessage(channel);
    }
}

void MessagePlayer::digit(ChannelIndex channel, char key) {
    if (dialogue_.handlePlaybackKeys(channel, key)) {
        return;
    }
    ChannelRecord& r = dialogue_.record(channel);
    if (key == '1' && !r.messageSender.empty()) {
        reply(channel);
        return;
    }
    // On a board only the caller's own messages may be deleted, as only they are offered
    // for deletion: anybody may read a board.
    const bool mayDelete =
        currentMessage(channel) != nullptr &&
        (r.messageSource != MessageSource::Board ||
         (r.identified && !r.messageSender.empty() && r.messageSender == r.userNumber));
    if (key == '9' && mayDelete) {
        if (dialogue_.confirmDelete(channel)) {
            deleteMessage(channel);
        }
        return;
    }
    if (r.timerMs != 0) {
        nextMessage(channel);
    }
}

void MessagePlayer::reply(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    r.returnState = r.messageSource == MessageSource::Board ? DialogueState::ReturnToBoard
                                                            : DialogueState::ReturnToMailbox;
    dialogue_.changeState(channel, DialogueState::MessageForUser);
    r.digits = r.messageSender;
    r.step = MessageForUserStep::Name;
    dialogue_.stopTimer(channel);
    dialogue_.raise(channel, DialogueEventKind::PlaybackEnded);
}

void MessagePlayer::deleteMessage(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    const std::string name = currentMessage(channel)->name;
    dialogue_.stopPlayback(channel);
    [[maybe_unused]] const bool deleted =
        dialogue_.services().mailboxes.deleteMessage(folderOf(r.messageSource), name);
    // Entered after every attempt: the caller asked for it.
    dialogue_.addActivity(channel, "-@", names_facade::fileNameBody(name));
    nextMessage(channel);
}

void MessagePlayer::nextMessage(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    // A pause still running would cut the next message short.
    dialogue_.stopTimer(channel);
    ++r.messageIndex;
    if (r.messageIndex <= r.messageList.size()) {
        presentMessage(channel);
    } else if (isBoard(r.messageSource)) {
        dialogue_.changeState(channel, DialogueState::Menu);
        dialogue_.playPrompt(channel, r.menuNode + ".pcm", IfMissing::HangUp,
                             PromptKind::ProgramDirectory);
    } else {
        dialogue_.returnToAnnouncement(channel, std::nullopt);
    }
}

void MessagePlayer::resumeAfterReply(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    const bool board = r.nextState == DialogueState::ReturnToBoard;
    dialogue_.changeState(channel, DialogueState::VoiceMail);
    // Back to what was read: the reply's return names only mailbox or board.
    r.step = r.messageSource;
    r.nextState = DialogueState::VoiceMail;
    if (board) {
        nextMessage(channel);
    } else if (!dialogue_.playPrompt(channel, r.nextPrompt, IfMissing::Continue,
                                     messagePromptKind(r.step, r.nextPrompt))) {
        dialogue_.raise(channel, DialogueEventKind::Timer);
    }
}

}  // namespace server
