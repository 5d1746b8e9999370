// Walking an information menu: nodes, their locks and the branches of their keys.
#include "menu_walker.h"

#include <algorithm>

#include "names/names_facade.h"
#include "platform/case_fold.h"
#include "platform/file_name_part.h"
#include "platform/logger.h"
#include "server/dialogue/call_transfer.h"
#include "server/dialogue/caller_dialogue.h"

namespace server {
namespace {

// The system's prompts are named "TV" + prompt; a node's file is named after the node.
bool isSystemPrompt(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return platform::startsWithIgnoringCase(
        slash == std::string::npos ? path : path.substr(slash + 1), "TV");
}

bool listed(const std::string& list, const std::string& document) {
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (list.compare(start, comma - start, document) == 0) {
            return true;
        }
        start = comma + 1;
    }
    return false;
}

}  // namespace

menus::MenuFile MenuWalker::menu(ChannelIndex channel) {
    return menus::MenuFile(dialogue_.record(channel).callProfile.menuFile);
}

void MenuWalker::handle(ChannelIndex channel, const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            enterMenu(channel);
            break;
        case DialogueEventKind::Digit:
            key(channel, static_cast<char>(event.argument));
            break;
        case DialogueEventKind::PlaybackEnded:
            playbackEnded(channel);
            break;
        case DialogueEventKind::Timer:
            dialogue_.stopTimer(channel);
            playNode(channel);
            break;
        default:
            break;
    }
}

void MenuWalker::enterMenu(ChannelIndex channel) {
    dialogue_.stopTimer(channel);
    const menus::MenuFile file = menu(channel);
    logProblems(file);
    const std::string start = file.startNode();
    if (start.empty()) {
        dialogue_.returnToAnnouncement(channel, std::nullopt);
        return;
    }
    ChannelRecord& r = dialogue_.record(channel);
    r.returnState = DialogueState::Announcement;
    r.step = MenuStep::InMenu;
    r.menuNode.clear();
    r.previousMenuNode.clear();
    enterNode(channel, start);
}

void MenuWalker::logProblems(const menus::MenuFile& file) const {
    if (!platform::isLogged(platform::LogLevel::Warning)) {
        return;
    }
    for (const menus::MenuProblem& problem : file.problems()) {
        platform::log(platform::LogLevel::Warning, "menu", file.path() + ": " + problem.describe());
    }
}

void MenuWalker::key(ChannelIndex channel, char digit) {
    if (digit == '0') {
        enterMenu(channel);
        return;
    }
    dialogue_.stopTimer(channel);
    if (digit == '#') {
        dialogue_.returnToAnnouncement(channel, std::nullopt);
    } else if (!dialogue_.handlePlaybackKeys(channel, digit)) {
        takeBranch(channel, digit);
    }
}

void MenuWalker::playbackEnded(ChannelIndex channel) {
    if (isSystemPrompt(dialogue_.record(channel).playPath)) {
        dialogue_.startTimer(channel, kPromptPauseMs);
    } else {
        takeBranch(channel, '0');  // a node with a follow-up goes on by itself
    }
}

void MenuWalker::playNode(ChannelIndex channel) {
    const std::string& node = dialogue_.record(channel).menuNode;
    // A node name from the file must not lead out of the program directory; such a node
    // cannot be played, as a missing one cannot.
    if (!platform::isSafeFileNamePart(node)) {
        dialogue_.services().line.hangUp(channel);
        return;
    }
    dialogue_.playPrompt(channel, node + ".pcm", IfMissing::HangUp, PromptKind::ProgramDirectory);
}

void MenuWalker::enterNode(ChannelIndex channel, const std::string& node) {
    ChannelRecord& r = dialogue_.record(channel);
    r.previousMenuNode = r.menuNode;
    r.menuNode = node;
    const std::string lock = menu(channel).accessLock(node);
    if (lock == menus::kVoiceMailLock && !r.identified) {
        r.digits.clear();
        dialogue_.changeState(channel, DialogueState::NumberEntry);
        r.nextState = DialogueState::PinEntry;
        r.step = MenuStep::InMenu;
        r.nextPrompt = "PIN.PCM";
        dialogue_.playPrompt(channel, "usrnr.pcm", IfMissing::Continue, PromptKind::System);
    } else if (!lock.empty() && lock != menus::kVoiceMailLock) {
        dialogue_.playPrompt(channel, "pin.pcm", IfMissing::Continue, PromptKind::System);
        dialogue_.changeState(channel, DialogueState::PinEntry);
        r.nextState = DialogueState::Menu;
        r.step = MenuStep::InMenu;
        r.digits.clear();
        r.confirmEntry = lock;
    } else {
        playNode(channel);
    }
}

void MenuWalker::takeBranch(ChannelIndex channel, char key) {
    ChannelRecord& r = dialogue_.record(channel);
    const std::optional<menus::EntryList> list = menu(channel).entries(r.menuNode);
    if (!list) {
        return;
    }
    const menus::Branch* branch = list->branchFor(key);
    if (branch == nullptr) {
        if (key == '0') {
            noBranch(channel, *list);
        }
        return;
    }
    switch (branch->kind) {
        case menus::BranchKind::Connect:
            connect(channel, branch->argument);
            break;
        case menus::BranchKind::FaxDocument:
            faxDocument(channel, branch->argument);
            break;
        case menus::BranchKind::MessageForUser:
            messageForUser(channel, branch->argument);
            break;
        case menus::BranchKind::Board:
            board(channel, branch->argument);
            break;
        case menus::BranchKind::CallPickup:
        case menus::BranchKind::External:
        case menus::BranchKind::RoomMonitoring:
        case menus::BranchKind::PrizeDraw:
            notOffered(channel);
            break;
        case menus::BranchKind::Node:
            r.returnState = DialogueState::Menu;
            enterNode(channel, branch->argument);
            break;
    }
}

void MenuWalker::noBranch(ChannelIndex channel, const menus::EntryList& list) {
    ChannelRecord& r = dialogue_.record(channel);
    if (!list.branches.empty()) {
        dialogue_.startTimer(channel, kRepeatPauseMs);  // the node waits for a key
        return;
    }
    if (!r.previousMenuNode.empty()) {
        r.menuNode = r.previousMenuNode;
    }
    dialogue_.startTimer(channel, kReturnPauseMs);
}

void MenuWalker::connect(ChannelIndex channel, const std::string& number) {
    ChannelRecord& r = dialogue_.record(channel);
    r.previousMenuNode = r.menuNode;
    const bool callerCompletes = number.find('*') != std::string::npos;
    if (r.identified || !callerCompletes) {
        dialogue_.connectOnward(channel, number, DialogueState::Menu);
        return;
    }
    // Whoever may dial numbers of his own choosing at the owner's cost must be a user.
    r.targetNumber = number.substr(0, CallTransfer::kMaxTargetLength);
    r.returnState = DialogueState::Menu;
    r.digits.clear();
    dialogue_.changeState(channel, DialogueState::NumberEntry);
    r.nextState = DialogueState::ConnectingOnward;
    r.nextPrompt = "PIN.PCM";
    dialogue_.playPrompt(channel, "usrnr.pcm", IfMissing::Continue, PromptKind::System);
}

void MenuWalker::faxDocument(ChannelIndex channel, const std::string& document) {
    ChannelRecord& r = dialogue_.record(channel);
    if (r.faxDocuments.size() > kFaxDocumentsLimit) {
        dialogue_.services().line.hangUp(channel);
        return;
    }
    if (r.faxDocuments.empty()) {
        r.faxDocuments = document;
        dialogue_.enterState(channel, DialogueState::FaxPolling);
        return;
    }
    if (!listed(r.faxDocuments, document)) {
        r.faxDocuments += "," + document;
        dialogue_.addActivity(channel, "*_", document);
    }
    dialogue_.playPrompt(channel, "faxok.pcm", IfMissing::Continue, PromptKind::System);
}

void MenuWalker::messageForUser(ChannelIndex channel, const std::string& user) {
    // The user number becomes part of the message's file name.
    if (!names_facade::isDigits(user)) {
        notOffered(channel);
        return;
    }
    ChannelRecord& r = dialogue_.record(channel);
    r.returnState = DialogueState::Menu;
    dialogue_.changeState(channel, DialogueState::MessageForUser);
    r.digits = user;
    r.nextPrompt = "tnx.pcm";
    const std::string followUp = menu(channel).mailFollowUp(user);
    if (!followUp.empty()) {
        r.menuNode = followUp;  // where the caller lands after the message
    }
    r.step = MessageForUserStep::Name;
    if (!dialogue_.playPrompt(channel, "id" + user + ".pcm", IfMissing::Continue,
                              PromptKind::Mailbox)) {
        dialogue_.raise(channel, DialogueEventKind::PlaybackEnded);
    }
}

void MenuWalker::board(ChannelIndex channel, const std::string& board) {
    ChannelRecord& r = dialogue_.record(channel);
    r.boardName = board;
    r.returnState = DialogueState::Menu;
    r.step = MessageSource::Board;
    dialogue_.enterState(channel, DialogueState::VoiceMail);
}

void MenuWalker::notOffered(ChannelIndex channel) {
    if (!dialogue_.playPrompt(channel, CallerDialogue::kServiceNotOfferedPrompt,
                              IfMissing::Continue, PromptKind::System)) {
        dialogue_.startTimer(channel, kPromptPauseMs);
    }
}

}  // namespace server
