// startCapi and stopCapi: the CAPI library, the application's registration, the receive
// thread and the listen requests on every controller.
//
//   unloaded ─load─▶ loaded ─register─▶ registered (thread running, listening)
//      ▲                                     │ stopCapi: hang up, stop flag, listen 0,
//      └──────── release, unload ◀───────────┘ wait for the thread
//
// A failed start leaves the library unloaded. The controllers' capabilities are written to
// the settings file ("CAPI-Services") for the other programs.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/profile_file.h"
#include "server/capi/capi_dispatcher.h"
#include "server/capi/capi_entry_points.h"
#include "server/capi/capi_event_handler.h"
#include "server/capi/capi_message_sender.h"
#include "server/capi/capi_settings.h"
#include "server/capi/my_capi_thread.h"
#include "server/front/main_thread_loop.h"
#include "server/front/server_notices.h"

namespace server {

enum class StartFailures { Shown, Quiet };

// Reasons (in capiInfoText's terms) of the calls that end without a DISCONNECT_IND: the
// server's own stop ("Normaler Verbindungsabbau"), and a line that has gone away
// ("Protokollfehler Schicht 1  (Leitungsfehler etc)").
inline constexpr unsigned kReasonNormalClearing = 0x3400;
inline constexpr unsigned kReasonLineError = 0x3301;

class CapiBinding final : private CapiMessagePort, private CapiMessageSource {
public:
    CapiBinding(platform::ProfileFile settingsFile, ServerNotices& notices, MainThreadLoop& loop,
                CapiEventHandler& handler);
    CapiBinding(const CapiBinding&) = delete;
    CapiBinding& operator=(const CapiBinding&) = delete;
    ~CapiBinding() override;

    // True when CAPI runs. On failure the reason was shown in a box (the server then
    // ends), or, for the quiet attempts that bring a lost line back, nowhere.
    [[nodiscard]] bool startCapi(StartFailures failures = StartFailures::Shown);
    // Idempotent; safe after a failed start. Calls still in progress are ended and logged
    // as cleared (reason 0x3400, or 0x3301 when the line was lost).
    void stopCapi();

    bool isStarted() const { return capi_ != nullptr; }
    // CAPI was started, and the receive thread has ended without being told to: the line
    // (the card's driver or the remote CAPI server) has gone away. Nothing more arrives
    // until CAPI is stopped and started again.
    bool lineLost() const { return capi_ != nullptr && !running_ && !stopFlag_; }
    CapiMessageSender& sender() { return sender_; }
    // The registration parameters in force (after a fall-back registration, 6 × 1024).
    const CapiSettings& settings() const { return settings_; }
    const std::string& ownNumber() const { return ownNumber_; }
    unsigned applicationId() const { return applicationId_; }
    int controllerCount() const { return controllerCount_; }
    int channelCount() const { return channelCount_; }
    // The card's DTMF recognition is used: asked for by "DTMFUseController" and offered
    // by every controller.
    bool controllerDtmf() const { return controllerDtmf_; }

    // The channel table holds one channel.
    static constexpr int kChannelTableSize = 1;

private:
    unsigned put(std::uint8_t* message) override;
    unsigned get(std::uint8_t*& message) override;

    bool loadLibrary();
    bool checkVersion();
    void readProfiles();
    bool registerApplication();
    void listenOnEveryController(std::uint32_t cipMask);
    void onSupplementaryServicesAnswer(const _cmsg& confirmation);
    void unload();
    void showFailure(const char* title, const std::string& text);

    platform::ProfileFile settingsFile_;
    ServerNotices& notices_;
    MainThreadLoop& loop_;
    CapiEventHandler& handler_;

    std::unique_ptr<CapiEntryPoints> capi_;
    CapiSettings settings_;
    std::string ownNumber_;
    unsigned applicationId_ = 0;
    int controllerCount_ = 0;
    int channelCount_ = 0;
    bool controllerDtmf_ = false;
    bool firstListen_ = true;
    bool stopping_ = false;
    StartFailures failures_ = StartFailures::Shown;
    std::vector<CapiProfile> profiles_;  // index 0: controller 1

    std::atomic<bool> stopFlag_{false};
    std::atomic<bool> running_{false};
    CapiMessageSender sender_;
    CapiDispatcher dispatcher_;
    std::unique_ptr<MyCapiThread> thread_;
};

}  // namespace server
