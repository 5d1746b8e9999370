// ServerEngine: the voice server's engine put together, for the program and for tests.
//
//   CAPI receive thread ─hand-over─▶ CapiBinding ─▶ ConnectionControl ─▶ CallerDialogue
//   1-second timer ─▶ timerTick: the first tick starts CAPI; later ones watch the CAPI
//   line (a lost line is stopped and started again with a growing delay), run the channel
//   timers, the heartbeats of the serial and the driver watchdog, the call-back jobs while
//   controller 1 is free, and every eleventh tick the slow pass (jobs; with no call:
//   clean-up, software update, phone book, message counter, automatic restart after
//   "AutoBoot" minutes of the server's own running time)
//
// The watchdog link is opened when the engine is built and stopped when it is destroyed.
//
// The windows (or, headless, the log) see the engine only through ServerNotices,
// CallReport and ProgramControl; the job processing through ServerJobs. The LAN hears of
// the start, the update and every call through the LAN notification, on NetBIOS over TCP/IP.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "common/settings/installation_paths.h"
#include "names/names_facade.h"
#include "platform/clock.h"
#include "platform/netbios_over_tcp_ip.h"
#include "platform/serial_port.h"
#include "server/capi/capi_binding.h"
#include "server/capi/capi_line_watch.h"
#include "server/dialogue/call_profile_lookup.h"
#include "server/dialogue/caller_dialogue.h"
#include "server/dialogue/names_user_settings.h"
#include "server/dialogue/names_voice_mail_users.h"
#include "server/dialogue/pin_guard.h"
#include "server/dialogue/pin_guard_file.h"
#include "server/engine/operator_console.h"
#include "server/engine/software_update_check.h"
#include "server/front/disk_full_notice.h"
#include "server/front/main_thread_loop.h"
#include "server/front/program_control.h"
#include "server/jobs/job_processing.h"
#include "server/lan/lan_notification.h"
#include "server/line/connection_control.h"
#include "server/logs/server_logs.h"
#include "server/messages/message_store.h"

namespace server {

class ServerEngine final : public OperatorConsole {
public:
    // The engine with its own job processing.
    ServerEngine(const settings::InstallationPaths& paths, platform::Clock& clock,
                 MainThreadLoop& loop, ServerNotices& notices, CallReport& report,
                 ProgramControl& program);
    // The engine whose tick and call ends drive `jobs` instead (the placed calls still
    // report to the engine's own job processing).
    ServerEngine(const settings::InstallationPaths& paths, platform::Clock& clock,
                 MainThreadLoop& loop, ServerNotices& notices, CallReport& report, ServerJobs& jobs,
                 ProgramControl& program);
    ServerEngine(const ServerEngine&) = delete;
    ServerEngine& operator=(const ServerEngine&) = delete;
    ~ServerEngine();

    // The one-second timer. The first call starts the server (a failed start ends the
    // program with -1); later calls run the tick. A tick that is still running (a message
    // box opened inside it) is not entered again.
    void timerTick();

    // The start of the first tick: message directories, CAPI, phone book, start log; false
    // when CAPI could not start (the reason was shown).
    [[nodiscard]] bool start();
    void stop();
    bool ready() const { return ready_; }
    // The driver watchdog's port, 0 when the driver watchdog is not in use.
    std::uint16_t driverPort() const { return driverPort_; }

    ChannelTable& channels() { return channels_; }
    ConnectionControl& control() { return control_; }
    CapiBinding& capi() { return binding_; }
    const CapiLineWatch& lineWatch() const { return lineWatch_; }
    CallerDialogue& dialogue() { return dialogue_; }
    MessageStore& store() { return store_; }
    JobProcessing& jobs() { return ownJobs_; }

    names_facade::PhoneBook& phoneBook() { return phoneBook_; }
    const settings::InstallationPaths& paths() const { return paths_; }

    // The server window's view of the engine.
    const platform::ProfileFile& settings() const override { return settingsFile_; }
    int channelCount() const override { return channels_.channelCount(); }
    bool isValidChannel(ChannelIndex channel) const override { return channels_.isValid(channel); }
    bool channelHasCall(ChannelIndex channel) const override;
    ChannelRow channelRow(ChannelIndex channel) override;
    RowCommands rowCommands(ChannelIndex channel) const override;
    [[nodiscard]] bool transferByOperator(ChannelIndex channel, std::string_view number) override;
    void hangUpByOperator(ChannelIndex channel) override;
    ListenIn& listenIn() override { return listenIn_; }

    // Ticks from one slow pass to the next.
    static constexpr int kSlowPassEvery = 11;

private:
    ServerEngine(const settings::InstallationPaths& paths, platform::Clock& clock,
                 MainThreadLoop& loop, ServerNotices& notices, CallReport& report, ServerJobs* jobs,
                 ProgramControl& program);
    void tick();
    void idleMaintenance();
    // True when the update began and the program is ending.
    bool startUpdateWhenReady();
    void beginUpdate();
    void restartWhenDue();
    // Starts the update program. The driver watchdog is stopped and given up before, and
    // opened again when the program does not start.
    bool startUpdater(const std::string& updater);
    void writeStartLog();

    settings::InstallationPaths paths_;
    platform::Clock& clock_;
    ServerNotices& notices_;
    ServerJobs& jobs_;
    ProgramControl& program_;
    std::chrono::milliseconds startUptime_;
    bool initPending_ = true;
    bool ready_ = false;
    bool inTick_ = false;
    int tickCounter_ = 0;
    bool restartFailed_ = false;
    SoftwareUpdateCheck updateCheck_;

    platform::ProfileFile settingsFile_;
    std::uint16_t driverPort_;
    std::unique_ptr<platform::SerialLine> serialWatch_;
    DiskFullNotice diskFull_;
    ChannelTable channels_;
    ListenIn listenIn_;
    names_facade::PhoneBook phoneBook_;
    platform::NetbiosOverTcpIp netbios_;
    LanNotification lan_;
    ServerLogs logs_;
    MessageStore store_;
    CallProfileLookup profiles_;
    NamesVoiceMailUsers users_;
    NamesUserSettings userSettings_;
    PinGuardFile pinGuardFile_;
    PinGuard pinGuard_;
    CallerDialogue dialogue_;
    CapiBinding binding_;
    ConnectionControl control_;
    CapiLineWatch lineWatch_;
    JobProcessing ownJobs_;
};

}  // namespace server
