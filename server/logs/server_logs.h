// The server's text logs in the working directory and the report of an incoming call.
//
//   phone.log     one line per incoming call as it arrives, and per call connected onward
//   telvanta.log  one line per call when it ends, with everything the caller did
//   dial.log      one line per call-back attempt
//
// Lines are appended record by record; a log that cannot be opened is skipped silently.
// A record that finds the disk full is kept and written, in its order, as soon as there is
// room again (before the next record, and on every slow pass), so a call is not lost for a
// full disk; the full disk itself is announced once. Fields are separated by commas; dates
// are day.month.year.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "names/names_facade.h"
#include "platform/clock.h"
#include "platform/profile_file.h"
#include "server/capi/party_number.h"
#include "server/channel/channel_table.h"
#include "server/front/call_report.h"
#include "server/front/disk_full_notice.h"
#include "server/jobs/server_jobs.h"
#include "server/lan/lan_notification.h"
#include "server/line/connection_control.h"
#include "server/line/listen_in.h"
#include "server/logs/call_log.h"

namespace server {

struct ServerLogSettings {
    std::string workingDirectory;  // ends in '/'
    std::string ownNumber;         // "CAPI"/"EigeneMSN"
    int controllerCount = 1;
    int voiceMailNumberLength = 5;
};

class ServerLogs final : public DialLogWriter, public CallLog {
public:
    ServerLogs(ServerLogSettings settings, ChannelTable& channels, platform::Clock& clock,
               platform::ProfileFile settingsFile, platform::ProfileFile winIni,
               names_facade::PhoneBook& phoneBook, CallReport& report, LanNotification& lan,
               ServerJobs& jobs, ListenIn& listenIn, DiskFullNotice& diskFull);

    // The number of controllers CAPI reported (known once CAPI has started).
    void setControllerCount(int count) { settings_.controllerCount = count; }

    void logIncomingCall(ChannelIndex channel, CallKind kind) override;
    void logCallEnd(ChannelIndex channel) override;
    void logDialResult(ChannelIndex channel) override;
    // Writes the records kept back by a full disk, as far as there is room now.
    void writeKeptRecords();
    // Brings the server window to the front for a call being reported, unless
    // "ServerGetFocus" is switched off.
    void bringServerWindowForward() override;

    // The texts of a record, for tests and the windows.
    std::string calledNumberText(ChannelIndex channel) const override;
    std::string callerNumberText(ChannelIndex channel) const override;

    static constexpr std::uint64_t kRepeatWindowMs = 5000;
    // Records kept back at most; beyond that the oldest is given up.
    static constexpr std::size_t kKeptRecordLimit = 1000;

private:
    bool passesProtocolFilter(const ChannelRecord& record) const;
    bool passesShowMsnFilter(const std::string& number) const;
    std::string ownNumberField(const ChannelRecord& record, const std::string& number) const;
    std::string partyFields(const ChannelRecord& record) const;
    std::string dialOutcome(const ChannelRecord& record) const;
    // Line 2 of telvanta.log: the caller was connected onward and the server stayed in the
    // call.
    void appendOnwardLine(const ChannelRecord& record);
    void report(ChannelIndex channel, CallKind kind);
    // The popup of a new answering-machine message.
    void announceNewMessage(ChannelIndex channel);
    void append(const char* fileName, const std::string& line);

    struct KeptRecord {
        std::string path;
        std::string line;
    };

    ServerLogSettings settings_;
    ChannelTable& channels_;
    platform::Clock& clock_;
    platform::ProfileFile settingsFile_;
    platform::ProfileFile winIni_;
    names_facade::PhoneBook& phoneBook_;
    CallReport& report_;
    LanNotification& lan_;
    ServerJobs& jobs_;
    ListenIn& listenIn_;
    DiskFullNotice& diskFull_;
    std::deque<KeptRecord> kept_;

    // The last call written to phone.log, for the repeat filter.
    std::string lastCaller_;
    std::uint64_t lastCallTick_ = 0;
    bool anyCallLogged_ = false;
};

// "07.03.1999,18:04:09," and the dial log's "07.03.1999,18:04,".
std::string logDateTime(const platform::LocalTime& time);
std::string dialLogDateTime(const platform::LocalTime& time);
// "75:03," for whole minutes and seconds.
std::string logDuration(std::uint64_t milliseconds);

}  // namespace server
