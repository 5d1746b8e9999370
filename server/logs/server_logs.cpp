// Records of phone.log, telvanta.log and dial.log, and the incoming-call report.
#include "server_logs.h"

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "common/settings/show_msn_filter.h"
#include "names/names_facade.h"
#include "platform/file_name_part.h"
#include "platform/sound/sound_player.h"
#include "platform/text_file.h"
#include "platform/text_format.h"
#include "server/capi/capi_texts.h"
#include "server/channel/transfer_codes.h"
#include "server/line/voice_streaming.h"

namespace server {
namespace {

constexpr int kProtocolNever = 0;
constexpr int kProtocolSpeechOnly = 1;

bool isSpeechCall(unsigned cip) {
    return cip == 1 || cip == 4 || cip == 16;
}

std::string lastCharacters(const std::string& text, std::size_t count) {
    return text.size() > count ? text.substr(text.size() - count) : text;
}

}  // namespace

std::string logDateTime(const platform::LocalTime& time) {
    return platform::formatText("%02i.%02i.%02i,%02i:%02i:%02i,", time.day, time.month, time.year,
                                time.hour, time.minute, time.second);
}

std::string dialLogDateTime(const platform::LocalTime& time) {
    return platform::formatText("%02d.%02d.%04d,%02d:%02d,", time.day, time.month, time.year,
                                time.hour, time.minute);
}

std::string logDuration(std::uint64_t milliseconds) {
    const std::uint64_t seconds = milliseconds / 1000;
    return platform::formatText("%02i:%02i,", static_cast<int>(seconds / 60),
                                static_cast<int>(seconds % 60));
}

ServerLogs::ServerLogs(ServerLogSettings settings, ChannelTable& channels, platform::Clock& clock,
                       platform::ProfileFile settingsFile, platform::ProfileFile winIni,
                       names_facade::PhoneBook& phoneBook, CallReport& report, LanNotification& lan,
                       ServerJobs& jobs, ListenIn& listenIn, DiskFullNotice& diskFull)
    : settings_(std::move(settings)),
      channels_(channels),
      clock_(clock),
      settingsFile_(std::move(settingsFile)),
      winIni_(std::move(winIni)),
      phoneBook_(phoneBook),
      report_(report),
      lan_(lan),
      jobs_(jobs),
      listenIn_(listenIn),
      diskFull_(diskFull) {}

std::string ServerLogs::calledNumberText(ChannelIndex channel) const {
    const ChannelRecord& record = channels_[channel];
    return server::calledNumberText(record.dialledNumber, record.calledNumber,
                                    names_facade::filterNumber);
}

std::string ServerLogs::callerNumberText(ChannelIndex channel) const {
    return server::callerNumberText(channels_[channel].callingNumber, names_facade::filterNumber);
}

void ServerLogs::append(const char* fileName, const std::string& line) {
    // Records kept back go first, so that every log keeps the order of its records.
    if (kept_.size() == kKeptRecordLimit) {
        kept_.pop_front();
    }
    kept_.push_back({settings_.workingDirectory + fileName, line});
    writeKeptRecords();
}

void ServerLogs::writeKeptRecords() {
    while (!kept_.empty()) {
        const platform::WriteResult result =
            platform::appendTextRecord(kept_.front().path, kept_.front().line);
        diskFull_.note(result);
        if (result == platform::WriteResult::DiskFull) {
            return;  // kept for the next attempt
        }
        // Written, or a log that cannot be opened: skipped, the report still runs.
        kept_.pop_front();
    }
}

std::string ServerLogs::ownNumberField(const ChannelRecord& record,
                                       const std::string& number) const {
    if (settings_.controllerCount > 1) {
        return platform::formatText("%d-%s,", static_cast<int>(record.controller), number.c_str());
    }
    return number + ",";
}

bool ServerLogs::passesProtocolFilter(const ChannelRecord& record) const {
    const int protocol = record.callProfile.protocol;
    if (protocol == kProtocolNever) {
        return false;
    }
    return protocol != kProtocolSpeechOnly || isSpeechCall(record.cipValue);
}

bool ServerLogs::passesShowMsnFilter(const std::string& number) const {
    const std::string list =
        settings::readSetting(winIni_, settings::winini::kShowMsn, settings::kShowMsnListLimit + 1);
    return settings::showMsnAccepts(list, number);
}

void ServerLogs::logIncomingCall(ChannelIndex channel, CallKind kind) {
    const ChannelRecord& record = channels_[channel];
    if (!passesProtocolFilter(record)) {
        return;
    }
    const std::string caller = callerNumberText(channel);
    const std::uint64_t now = clock_.tickCount();
    if (anyCallLogged_ && now - lastCallTick_ < kRepeatWindowMs && caller == lastCaller_) {
        return;
    }
    anyCallLogged_ = true;
    lastCaller_ = caller;
    lastCallTick_ = now;

    const std::string when = logDateTime(clock_.localTime());
    if (kind == CallKind::Incoming) {
        append("phone.log", when + ownNumberField(record, calledNumberText(channel)) + caller +
                                "," + std::to_string(record.cipValue) + "\n");
    } else {
        append("phone.log", when + platform::formatText("%s,%s,%d\n", record.targetNumber.c_str(),
                                                        record.remoteNumber.c_str(),
                                                        static_cast<int>(record.cipValue)));
    }
    report(channel, kind);
}

void ServerLogs::report(ChannelIndex channel, CallKind kind) {
    const ChannelRecord& record = channels_[channel];
    phoneBook_.reloadIfChanged();
    const std::string prefix = names_facade::outsideLinePrefix();
    const auto nameOf = [&](const std::string& number) {
        return phoneBook_.search(number, names_facade::DoubtfulMatches::Accepted, prefix).name;
    };
    const std::string called = calledNumberText(channel);
    std::string firstLine;
    std::string secondLine;
    std::string lanText;
    std::string shownNumber;
    std::string callerName;
    std::string callerNumber;
    if (kind == CallKind::Incoming) {
        callerNumber = callerNumberText(channel);
        callerName = callerNumber.empty() ? std::string() : nameOf(callerNumber);
        firstLine = "Anruf für " + nameOf(called) + " (" + called + ")";
        secondLine = callerName + " (" + callerNumber + ")";
        if (callerNumber.empty()) {
            lanText = called + ": Anruf";
        } else if (!callerName.empty()) {
            lanText = called + ": Anruf von " + callerName + " (" + callerNumber + ")";
        } else {
            lanText = called + ": Anruf von " + callerNumber;
        }
        shownNumber = called;
    } else {
        callerNumber = record.remoteNumber;
        callerName = callerNumber.empty() ? std::string() : nameOf(callerNumber);
        firstLine =
            "Weiterverbinden zu " + nameOf(record.targetNumber) + " (" + record.targetNumber + ")";
        secondLine = callerName + " (" + callerNumber + ")";
        lanText = callerNumber.empty() ? record.targetNumber + ": Verbinden"
                                       : record.targetNumber + ": Verbinden von " +
                                             (callerName.empty() ? callerNumber : callerName);
        shownNumber = record.targetNumber;
    }
    // Every workstation hears of the call, whatever this computer's own filter shows.
    lan_.announceCall(lanText);
    if (!passesShowMsnFilter(shownNumber)) {
        return;
    }
    // The call action is the incoming caller's; a call connected onward offers none, so
    // nothing starts by itself on a transfer.
    std::string action = kind != CallKind::Incoming || callerNumber.empty()
                             ? std::string()
                             : names_facade::buildCallAction(
                                   settings::readSetting(winIni_, settings::winini::kCallAction),
                                   callerNumber, callerName, called);
    if (!action.empty() &&
        settings::readFlagSetting(winIni_, settings::winini::kCallActionAutomatic)) {
        names_facade::startFile(action);
        action.clear();
    }
    if (!report_.reportsCallsHere()) {
        return;
    }
    bringServerWindowForward();
    report_.showPopup(firstLine, secondLine, action);
    if (listenIn_.listenChannel() == kListenInOff) {
        // The ring sound is named after the called number, which comes from the network:
        // only a number that cannot leave the working directory becomes part of the path.
        // Without such a file the system's default sound rings.
        const std::string ringSound = platform::isSafeFileNamePart(called)
                                          ? settings_.workingDirectory + called + ".wav"
                                          : "";
        [[maybe_unused]] const platform::PlayResult played =
            platform::playSoundAsync(ringSound, platform::MissingSound::DefaultSound);
    }
}

void ServerLogs::bringServerWindowForward() {
    if (settings::readSwitchSetting(settingsFile_, settings::common::kServerGetFocus)) {
        report_.bringServerWindowToFront();
    }
}

std::string ServerLogs::partyFields(const ChannelRecord& record) const {
    if (record.remoteQuery) {
        if (!record.notifiedUser.empty()) {
            return platform::formatText("R#%s,%s,", record.notifiedUser.c_str(),
                                        record.remoteNumber.c_str());
        }
        return platform::formatText("R%s,%s,", settings_.ownNumber.c_str(),
                                    record.remoteNumber.c_str());
    }
    return ownNumberField(record, record.ownNumber) + record.remoteNumber + ",";
}

void ServerLogs::logCallEnd(ChannelIndex channel) {
    ChannelRecord& record = channels_[channel];
    if (record.connectTick == 0 && !record.activeSide) {
        return;
    }
    if (record.state == DialogueState::CallBack ||
        (record.state == DialogueState::ConnectingOnward &&
         record.returnState == DialogueState::CallBack)) {
        logDialResult(channel);
        return;
    }
    if (record.callProfile.callLog) {
        if (record.connectTick != 0) {
            append("telvanta.log", logDateTime(record.connectTime) +
                                       logDuration(clock_.tickCount() - record.connectTick) +
                                       partyFields(record) + record.activityList + "\n");
            appendOnwardLine(record);
        } else {
            const std::string called = calledNumberText(channel);
            const std::string parties =
                record.notifiedUser.empty()
                    ? platform::formatText("R%s,%s,", callerNumberText(channel).c_str(),
                                           called.c_str())
                    : platform::formatText("R#%s,%s,", record.notifiedUser.c_str(), called.c_str());
            append("telvanta.log",
                   logDateTime(clock_.localTime()) + "00:00," + parties +
                       platform::formatText("%c%c %04X(%s),\n", '!', '!', record.reason,
                                            std::string(capiInfoText(record.reason)).c_str()));
        }
    }
    jobs_.createNotifications(channel);
    if (record.activityList.find("+@rec") != std::string::npos && report_.reportsCallsHere()) {
        announceNewMessage(channel);
    }
}

void ServerLogs::appendOnwardLine(const ChannelRecord& record) {
    if (record.transferByte != transfer::kConferenceStays) {
        return;
    }
    const std::string party =
        record.identified
            ? "V#" + lastCharacters(record.userNumber,
                                    static_cast<std::size_t>(settings_.voiceMailNumberLength))
            : "V" + record.remoteNumber;
    append("telvanta.log", logDateTime(record.onwardConnectTime) +
                               logDuration(clock_.tickCount() - record.onwardConnectTick) + party +
                               "," + record.targetNumber + ",\n");
}

void ServerLogs::announceNewMessage(ChannelIndex channel) {
    const std::string number = channels_[channel].remoteNumber;
    phoneBook_.reloadIfChanged();
    const std::string name = number.empty()
                                 ? std::string()
                                 : phoneBook_
                                       .search(number, names_facade::DoubtfulMatches::Accepted,
                                               names_facade::outsideLinePrefix())
                                       .name;
    // The same call action as for the incoming call, offered again with the message.
    const std::string action =
        number.empty() ? std::string()
                       : names_facade::buildCallAction(
                             settings::readSetting(winIni_, settings::winini::kCallAction), number,
                             name, calledNumberText(channel));
    bringServerWindowForward();
    report_.showPopup("Neue Nachricht auf dem Anrufbeantworter", name + " (" + number + ")",
                      action);
}

std::string ServerLogs::dialOutcome(const ChannelRecord& record) const {
    if (record.state == DialogueState::ConnectingOnward) {
        return record.transferState == transfer::kPhaseDone ? "OK\n" : "abgebrochen\n";
    }
    switch (callBackOutcome(record.step)) {
        case CallBackOutcome::OperatorUnreachable:
            return platform::formatText("Operator nicht erreichbar (%04X:%s)\n", record.reason,
                                        std::string(capiInfoText(record.reason)).c_str());
        case CallBackOutcome::Cancelled:
            return "abgebrochen;Ende\n";
        case CallBackOutcome::TargetUnreachable:
            return platform::formatText("Ziel nicht erreichbar (%04X:%s); Ende\n",
                                        record.resultCode,
                                        std::string(capiInfoText(record.resultCode)).c_str());
        case CallBackOutcome::TargetUnreachableRetry:
            return platform::formatText("Ziel nicht erreichbar (%04X:%s)\n", record.resultCode,
                                        std::string(capiInfoText(record.resultCode)).c_str());
        case CallBackOutcome::Unknown:
            break;
    }
    return "abgebrochen\n";  // a step without an outcome of its own still ends its line
}

void ServerLogs::logDialResult(ChannelIndex channel) {
    ChannelRecord& record = channels_[channel];
    if (record.dialResultLogged) {
        return;
    }
    record.dialResultLogged = true;
    if (record.callProfile.callLog) {
        append("dial.log", dialLogDateTime(clock_.localTime()) +
                               platform::formatText("%s,%s,", record.callBackNumber.c_str(),
                                                    record.targetNumber.c_str()) +
                               record.jobStation + "," + dialOutcome(record));
        if (record.state == DialogueState::ConnectingOnward &&
            record.transferState == transfer::kPhaseDone) {
            appendOnwardLine(record);
        }
    }
    // The job line is settled whether or not the call log is kept: otherwise it keeps the
    // rewrite made before dialling and the call-back is placed again.
    const CallBackOutcome outcome = callBackOutcome(record.step);
    const bool finished = record.state == DialogueState::ConnectingOnward
                              ? record.transferState == transfer::kPhaseDone
                              : outcome == CallBackOutcome::Cancelled ||
                                    outcome == CallBackOutcome::TargetUnreachable;
    jobs_.settleCallBackJob(channel, finished);
}

}  // namespace server
