// Construction, start, stop and the tick of the engine.
#include "server_engine.h"

#include "common/settings_store.h"
#include "common/settings_vocabulary.h"
#include "names/voice_mail_users.h"

namespace server {
namespace {

ServerLogSettings logSettings(const settings::InstallationPaths& paths) {
    const platform::ProfileFile file = paths.settings();
    return {paths.workingDirectory, settings::readSetting(file, settings::capi::kOwnNumber), 1,
            names::voiceMailNumberLength()};
}

}  // namespace

ServerEngine::ServerEngine(const settings::InstallationPaths& paths, platform::Clock& clock,
                           MainThreadLoop& loop, ServerNotices& notices, CallReport& report,
                           CallEndJobs& jobs)
    : paths_(paths),
      clock_(clock),
      notices_(notices),
      startUptime_(clock.uptime()),
      settingsFile_(paths.settings()),
      listenIn_(notices),
      phoneBook_(paths.workingDirectory + "telbook.dat"),
      logs_(logSettings(paths), channels_, clock, settingsFile_, platform::ProfileFile::winIni(),
            phoneBook_, report, jobs, listenIn_),
      store_(paths.workingDirectory, settingsFile_, notices),
      profiles_(paths.programDirectory, paths.workingDirectory, settingsFile_),
      dialogue_(DialogueServices{channels_, control_, logs_, store_, profiles_, listenIn_, notices,
                                 report, clock, settingsFile_, paths.programDirectory,
                                 paths.workingDirectory}),
      binding_(settingsFile_, notices, loop, control_),
      control_(channels_, binding_, dialogue_, listenIn_, notices, logs_, clock, settingsFile_,
               paths.programDirectory) {}

ServerEngine::~ServerEngine() {
    stop();
}

bool ServerEngine::start() {
    store_.createDirectories();
    if (settings::readFlagSetting(settingsFile_, settings::common::kHearEnable)) {
        listenIn_.setListenChannel(kListenInNoChannel);
    }
    if (!binding_.startCapi()) {
        return false;
    }
    logs_.setControllerCount(binding_.controllerCount());
    return true;
}

void ServerEngine::stop() {
    binding_.stopCapi();
    listenIn_.close();
}

void ServerEngine::tick() {
    const int busy = control_.onTick();
    if (++tickCounter_ % kHousekeepingEvery != 0 || busy != 0) {
        return;
    }
    if (store_.dailyCleanUp(clock_.localTime(), clock_.uptime() - startUptime_)) {
        return;  // a clean-up job ran: the rest of this pass waits for the next one
    }
    notices_.showMessageCounter("AB:" + std::to_string(store_.countAnsweringMachineMessages()));
}

}  // namespace server
