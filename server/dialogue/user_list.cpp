#include "user_list.h"

#include <algorithm>

#include "names/names_facade.h"
#include "platform/case_fold.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/date_output.h"

namespace server {
namespace {

constexpr std::string_view kNamePrefix = "id";
constexpr std::size_t kUserNumberCharacters = 5;

}  // namespace

std::string UserList::userNumberCodes(std::string_view nameFile, int userNumberLength) {
    std::string_view codes = nameFile.substr(std::min(kNamePrefix.size(), nameFile.size()));
    codes = codes.substr(0, std::min(codes.find('.'), kUserNumberCharacters));
    const std::size_t length = static_cast<std::size_t>(std::max(userNumberLength, 0));
    if (codes.size() > length) {
        codes.remove_prefix(codes.size() - length);
    }
    return std::string(codes);
}

void UserList::handle(ChannelIndex channel, const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            start(channel);
            break;
        case DialogueEventKind::PlaybackEnded:
            speakNextCode(channel);
            break;
        case DialogueEventKind::Digit:
            key(channel, static_cast<char>(event.argument));
            break;
        default:
            break;
    }
}

void UserList::start(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    r.step = {};
    r.speechCodes.clear();
    r.messageList.clear();
    r.messageIndex = 0;
    const std::string ownName = std::string(kNamePrefix) + r.userNumber + ".pcm";
    for (std::string& name : dialogue_.services().mailboxes.nameRecordings()) {
        if (r.callProfile.userList ||
            (r.identified && platform::equalsIgnoringCase(name, ownName))) {
            r.messageList.push_back(ListedMessage{std::move(name), {}});
        }
    }
    playName(channel);
}

void UserList::playName(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    // A name file that cannot be played is passed over: the list goes on with the next.
    for (; r.messageIndex < r.messageList.size(); ++r.messageIndex) {
        const std::string& name = r.messageList[r.messageIndex].name;
        if (dialogue_.playPrompt(channel, name, IfMissing::Continue, PromptKind::Mailbox)) {
            r.speechCodes = userNumberCodes(name, dialogue_.services().users.userNumberLength());
            return;
        }
    }
    dialogue_.returnToAnnouncement(channel, std::nullopt);
}

void UserList::speakNextCode(ChannelIndex channel) {
    if (playNextSpeechCode(dialogue_, channel)) {
        return;
    }
    ChannelRecord& r = dialogue_.record(channel);
    ++r.messageIndex;
    playName(channel);
}

void UserList::key(ChannelIndex channel, char digit) {
    switch (digit) {
        case '#':
        case '*':
        case '0':
            dialogue_.returnToAnnouncement(channel, std::nullopt);
            break;
        case '9':
            if (dialogue_.record(channel).identified && dialogue_.confirmDelete(channel)) {
                deleteOwnName(channel);
            }
            break;
        default:
            break;
    }
}

void UserList::deleteOwnName(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    const std::optional<std::string> path =
        dialogue_.services().mailboxes.deleteNameRecording(r.userNumber);
    if (!path) {
        return;
    }
    // The deleted name is not announced later in the list.
    const std::string deleted = names_facade::fileName(*path);
    const auto later = r.messageList.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                   r.messageIndex + 1, r.messageList.size()));
    r.messageList.erase(std::remove_if(later, r.messageList.end(),
                                       [&](const ListedMessage& entry) {
                                           return platform::equalsIgnoringCase(entry.name, deleted);
                                       }),
                        r.messageList.end());
    dialogue_.signalTone(channel);
    dialogue_.addActivity(channel, "-@", names_facade::fileNameBody(*path));
}

}  // namespace server
