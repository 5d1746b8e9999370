#include "time_profile_change.h"

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "server/dialogue/caller_dialogue.h"

namespace server {
namespace {

constexpr int kOwnNumberKeys = 3;  // "MSN1" … "MSN3"

}  // namespace

void TimeProfileChange::handle(ChannelIndex channel, const DialogueEvent& event) {
    switch (event.kind) {
        case DialogueEventKind::EnterState:
            start(channel);
            break;
        case DialogueEventKind::Digit:
            key(channel, static_cast<char>(event.argument));
            break;
        default:
            break;
    }
}

void TimeProfileChange::start(ChannelIndex channel) {
    ChannelRecord& r = dialogue_.record(channel);
    r.ownerAuthenticated = true;
    r.step = {};
    r.digits.clear();
    dialogue_.playPrompt(channel, "prof.pcm", IfMissing::Continue, PromptKind::System);
}

void TimeProfileChange::key(ChannelIndex channel, char digit) {
    ChannelRecord& r = dialogue_.record(channel);
    if (digit == '#') {
        dialogue_.returnToAnnouncement(channel, std::nullopt);
        return;
    }
    dialogue_.stopPlayback(channel);
    r.digits += digit;
    if (r.digits.size() < kShortcutDigits) {
        return;
    }
    // The code only selects among the configured time profiles; what is written is the
    // name found, never the typed text.
    const std::string timeProfile =
        dialogue_.services().userSettings.timeProfileByShortcut(r.digits);
    r.digits.clear();
    if (timeProfile.empty()) {
        dialogue_.returnToAnnouncement(channel, "inval.pcm");
        return;
    }
    if (!assign(channel, timeProfile)) {
        // Nothing switched: the caller must not take it for done.
        dialogue_.returnToAnnouncement(channel, "error.pcm");
        return;
    }
    dialogue_.addActivity(channel, "&_", timeProfile);
    dialogue_.signalTone(channel);
    dialogue_.returnToAnnouncement(channel, std::nullopt);
}

bool TimeProfileChange::assign(ChannelIndex channel, const std::string& timeProfile) {
    const platform::ProfileFile& file = dialogue_.services().settingsFile;
    if (settings::readSetting(file, settings::common::kModus).starts_with('0')) {
        return settings::writeSetting(file, settings::common::kMsnAllProfile, timeProfile);
    }
    const std::string& ownNumber = dialogue_.record(channel).ownNumber;
    bool written = false;
    for (int n = 1; n <= kOwnNumberKeys; ++n) {
        if (!ownNumber.empty() &&
            file.readString(settings::kCommonSection, settings::msnKey(n), "") == ownNumber &&
            file.writeString(settings::kCommonSection, settings::msnProfileKey(n), timeProfile)) {
            written = true;
        }
    }
    return written;
}

}  // namespace server
