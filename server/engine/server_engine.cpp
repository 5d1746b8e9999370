// Construction, start, stop and the tick of the engine.
#include "server_engine.h"

#include <algorithm>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/names_facade.h"
#include "platform/case_fold.h"
#include "platform/case_insensitive_path.h"
#include "platform/computer_restart.h"
#include "platform/heap_release.h"
#include "platform/program_start.h"
#include "platform/text_file.h"
#include "platform/text_format.h"
#include "platform/window_presence.h"
#include "server/engine/driver_watchdog.h"
#include "server/engine/serial_watch.h"

namespace server {
namespace {

ServerLogSettings logSettings(const settings::InstallationPaths& paths) {
    const platform::ProfileFile file = paths.settings();
    return {paths.workingDirectory, settings::readSetting(file, settings::capi::kOwnNumber), 1,
            names_facade::voiceMailNumberLength()};
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return platform::foldCase(text).find(platform::foldCase(part)) != std::string::npos;
}

}  // namespace

ServerEngine::ServerEngine(const settings::InstallationPaths& paths, platform::Clock& clock,
                           MainThreadLoop& loop, ServerNotices& notices, CallReport& report,
                           ProgramControl& program)
    : ServerEngine(paths, clock, loop, notices, report, nullptr, program) {}

ServerEngine::ServerEngine(const settings::InstallationPaths& paths, platform::Clock& clock,
                           MainThreadLoop& loop, ServerNotices& notices, CallReport& report,
                           ServerJobs& jobs, ProgramControl& program)
    : ServerEngine(paths, clock, loop, notices, report, &jobs, program) {}

ServerEngine::ServerEngine(const settings::InstallationPaths& paths, platform::Clock& clock,
                           MainThreadLoop& loop, ServerNotices& notices, CallReport& report,
                           ServerJobs* jobs, ProgramControl& program)
    : paths_(paths),
      clock_(clock),
      notices_(notices),
      jobs_(jobs != nullptr ? *jobs : ownJobs_),
      program_(program),
      startUptime_(clock.uptime()),
      updateCheck_(clock, paths.programDirectory),
      settingsFile_(paths.settings()),
      driverPort_(openDriverWatchdog(settingsFile_, notices, MissingDriver::Ignore)),
      serialWatch_(openSerialWatch(platform::ProfileFile::winIni())),
      diskFull_(notices),
      listenIn_(notices),
      phoneBook_(paths.workingDirectory + "telbook.dat"),
      lan_(platform::ProfileFile::winIni(), netbios_),
      logs_(logSettings(paths), channels_, clock, settingsFile_, platform::ProfileFile::winIni(),
            phoneBook_, report, lan_, jobs_, listenIn_, diskFull_),
      store_(paths.workingDirectory, settingsFile_, notices, diskFull_),
      profiles_(paths.programDirectory, paths.workingDirectory, settingsFile_),
      userSettings_(paths.programDirectory),
      pinGuardFile_(paths.workingDirectory + std::string(kPinGuardFileName)),
      pinGuard_(pinGuardFile_, clock, [this] { return readPinGuardLimits(settingsFile_); }),
      dialogue_(DialogueServices{channels_, control_, logs_, store_, profiles_, users_, listenIn_,
                                 notices, report, clock, settingsFile_, paths.programDirectory,
                                 paths.workingDirectory, userSettings_, ownJobs_, pinGuard_}),
      binding_(settingsFile_, notices, loop, control_),
      control_(channels_, binding_, dialogue_, listenIn_, notices, logs_, clock, settingsFile_,
               paths.programDirectory),
      lineWatch_(binding_, notices, clock,
                 [this] { logs_.setControllerCount(binding_.controllerCount()); }),
      ownJobs_(JobServices{channels_, control_, profiles_, dialogue_, lan_, phoneBook_, notices,
                           clock, settingsFile_, paths.programDirectory, paths.workingDirectory}) {}

ServerEngine::~ServerEngine() {
    stop();
    stopDriverWatchdog(driverPort_);
}

void ServerEngine::timerTick() {
    if (initPending_) {
        if (!start()) {
            program_.endProgram(-1);
            return;
        }
        program_.capiStarted();
    }
    if (!ready_ || inTick_) {
        return;
    }
    inTick_ = true;
    tick();
    inTick_ = false;
}

bool ServerEngine::start() {
    initPending_ = false;
    store_.createDirectories();
    if (settings::readSwitchSetting(settingsFile_, settings::common::kHearEnable)) {
        listenIn_.setListenChannel(kListenInNoChannel);
    }
    if (!binding_.startCapi()) {
        return false;
    }
    logs_.setControllerCount(binding_.controllerCount());
    phoneBook_.reloadIfChanged();
    lan_.start(clock_.uptime());
    updateCheck_.setInterval(static_cast<std::uint64_t>(
        std::max(0, settings::readIntSetting(settingsFile_, settings::common::kUpdateDelay))));
    writeStartLog();
    if (driverPort_ != 0) {
        notices_.showStatusText("Watchdog aktiv");
    }
    ready_ = true;
    return true;
}

void ServerEngine::stop() {
    binding_.stopCapi();
    listenIn_.close();
}

void ServerEngine::writeStartLog() {
    const std::string path = settings::readSetting(settingsFile_, settings::common::kStartLog);
    if (path.empty() || path.starts_with('0')) {
        return;
    }
    // A start log that cannot be written is no reason to keep the server from answering.
    diskFull_.note(platform::appendTextRecord(
        path, names_facade::dateString(clock_.localTime()) + " TV_SERV gestartet\n"));
}

void ServerEngine::tick() {
    lineWatch_.onTick();
    const int busy = control_.onTick();
    serialHeartbeat(serialWatch_.get());
    driverHeartbeat(driverPort_, busy);
    program_.ticked();
    if (channels_.countChannelsOnController(1) == 0 && jobs_.runCallBackJobs()) {
        tickCounter_ = 0;
    }
    if (tickCounter_++ < kSlowPassEvery - 1) {
        return;
    }
    jobs_.runJobs();
    logs_.writeKeptRecords();
    if (busy == 0) {
        idleMaintenance();
        // What the calls needed for a while (a remote query lists every stored message)
        // goes back to the system while no call is active.
        platform::releaseFreeHeap();
    }
    tickCounter_ = 0;
}

void ServerEngine::idleMaintenance() {
    if (store_.dailyCleanUp(clock_.localTime(), clock_.uptime() - startUptime_)) {
        return;  // a clean-up job ran: the rest of this pass waits for the next one
    }
    // A lockout of the PIN services stays in the status bar while it lasts.
    const std::optional<Lockout> lockout = pinGuard_.activeLockout();
    notices_.showStatusText(lockout ? describeLockout(*lockout) : "");
    if (startUpdateWhenReady()) {
        return;
    }
    phoneBook_.reloadIfChanged();
    // Two digits tell the one at the server that the driver watchdog runs.
    notices_.showMessageCounter(platform::formatText(driverPort_ != 0 ? "AB:%02d" : "AB:%d",
                                                     store_.countAnsweringMachineMessages()));
    restartWhenDue();
}

bool ServerEngine::startUpdateWhenReady() {
    const UpdateCheckResult result = updateCheck_.check();
    if (result.state == UpdateState::Copying) {
        notices_.showStatusText("Update: " + std::to_string(result.totalBytes) + " Byte");
        return false;
    }
    if (result.state != UpdateState::Ready) {
        return false;
    }
    // The update folder is called "swupdate" like the update program, and one directory
    // cannot hold both names: the program comes with the update, inside the folder.
    const std::optional<std::string> updater =
        platform::resolveExistingPath(paths_.programDirectory + "swupdate/swupdate");
    if (!updater || !startUpdater(*updater)) {
        notices_.showStatusText("SWUPDATE.EXE konnte nicht gestartet werden");
        return false;
    }
    beginUpdate();
    return true;
}

bool ServerEngine::startUpdater(const std::string& updater) {
    // The update program may start the new server before this one has ended: the new one
    // must find the driver's watchdog free to take it over.
    stopDriverWatchdog(driverPort_);
    driverPort_ = 0;
    if (platform::startExecutable(updater, {paths_.programDirectory + "tv_serv"}) ==
        platform::StartResult::Started) {
        return true;
    }
    driverPort_ = openDriverWatchdog(settingsFile_, notices_, MissingDriver::Ignore);
    return false;
}

void ServerEngine::beginUpdate() {
    platform::sendWindowRequestWhere(
        [](std::string_view title) {
            return containsIgnoringCase(title, "Telvanta") &&
                   !containsIgnoringCase(title, "VoiceServer");
        },
        platform::WindowRequest::Close);
    lan_.announceUpdate();
    program_.removeTrayIcon();
    stop();
    program_.endProgram(0);
}

void ServerEngine::restartWhenDue() {
    // The limit counts the server's own running time. The computer's uptime would restart a
    // host that has run longer than the limit a few seconds after every start of the server.
    // 0 or less switches the restart off: otherwise every start would restart the computer.
    const int minutes = settings::readIntSetting(settingsFile_, settings::common::kAutoBoot);
    if (restartFailed_ || minutes <= 0 ||
        clock_.uptime() - startUptime_ <= std::chrono::minutes(minutes)) {
        return;
    }
    stop();
    program_.removeTrayIcon();
    if (const std::optional<std::string> failedStep = platform::restartComputer()) {
        // The server carries on: CAPI comes back, and the restart is not tried again
        // until the server is started anew.
        notices_.showErrorBox(*failedStep, "Exit Error");
        restartFailed_ = true;
        if (!binding_.startCapi()) {
            program_.endProgram(-1);
        }
        return;
    }
    program_.endProgram(0);
}

bool ServerEngine::channelHasCall(ChannelIndex channel) const {
    return hasCall(channels_[channel]);
}

ChannelRow ServerEngine::channelRow(ChannelIndex channel) {
    return server::channelRow(channels_[channel], phoneBook_, names_facade::outsideLinePrefix(),
                              names_facade::filterNumber);
}

RowCommands ServerEngine::rowCommands(ChannelIndex channel) const {
    return server::rowCommands(channels_[channel], settingsFile_);
}

bool ServerEngine::transferByOperator(ChannelIndex channel, std::string_view number) {
    return dialogue_.transferByOperator(channel, number);
}

void ServerEngine::hangUpByOperator(ChannelIndex channel) {
    if (hasCall(channels_[channel])) {
        control_.hangUp(channel);
    }
}

}  // namespace server
