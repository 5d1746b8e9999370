// ServerEngine: the voice server's engine put together, for the program and for tests.
//
//   CAPI receive thread ─hand-over─▶ CapiBinding ─▶ ConnectionControl ─▶ CallerDialogue
//   1-second tick ─▶ ConnectionControl (timers, call limit) and, every eleventh tick while
//   no call is active, the housekeeping (nightly clean-up)
//
// The windows (or, headless, the log) see the engine only through ServerNotices and
// CallReport.
#pragma once

#include <chrono>

#include "common/installation_paths.h"
#include "names/phone_book.h"
#include "platform/clock.h"
#include "server/call_profile_lookup.h"
#include "server/caller_dialogue.h"
#include "server/capi_binding.h"
#include "server/connection_control.h"
#include "server/main_thread_loop.h"
#include "server/message_store.h"
#include "server/server_logs.h"

namespace server {

class ServerEngine {
public:
    ServerEngine(const settings::InstallationPaths& paths, platform::Clock& clock,
                 MainThreadLoop& loop, ServerNotices& notices, CallReport& report,
                 CallEndJobs& jobs);
    ServerEngine(const ServerEngine&) = delete;
    ServerEngine& operator=(const ServerEngine&) = delete;
    ~ServerEngine();

    // Creates the message directories and starts CAPI; false when CAPI could not start
    // (the reason was shown).
    [[nodiscard]] bool start();
    void stop();
    // The work of one server tick (once a second).
    void tick();

    ChannelTable& channels() { return channels_; }
    ConnectionControl& control() { return control_; }
    CapiBinding& capi() { return binding_; }
    CallerDialogue& dialogue() { return dialogue_; }
    MessageStore& store() { return store_; }

    static constexpr int kHousekeepingEvery = 11;  // ticks

private:
    settings::InstallationPaths paths_;
    platform::Clock& clock_;
    ServerNotices& notices_;
    std::chrono::milliseconds startUptime_;
    int tickCounter_ = 0;

    platform::ProfileFile settingsFile_;
    ChannelTable channels_;
    ListenIn listenIn_;
    names::PhoneBook phoneBook_;
    ServerLogs logs_;
    MessageStore store_;
    CallProfileLookup profiles_;
    CallerDialogue dialogue_;
    CapiBinding binding_;
    ConnectionControl control_;
};

}  // namespace server
