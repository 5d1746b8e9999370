// CapiLineWatch: notices a lost CAPI line and brings CAPI up again when the line returns.
//
//   up ──receive thread ended by itself──▶ lost: CAPI stopped (the calls in progress end
//    ▲                                      and are logged), "CAPI-Verbindung verloren"
//    │                                        │ every delay: a quiet start of CAPI
//    └──── started: "…wiederhergestellt" ◀────┘ failed: the delay doubles, up to a minute
//
// The line is the card's driver or the remote CAPI server: when it goes away, the receive
// thread ends and no call would be answered any more. Both texts go to the status bar and
// to the system log. Runs on the server tick, with the engine's clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/clock.h"
#include "server/capi/capi_binding.h"
#include "server/front/server_notices.h"

namespace server {

class CapiLineWatch {
public:
    // `restarted` runs after CAPI has come back.
    CapiLineWatch(CapiBinding& binding, ServerNotices& notices, platform::Clock& clock,
                  std::function<void()> restarted);

    // One server tick.
    void onTick();

    bool lineLost() const { return lost_; }
    // While the line is lost: the wait before the next attempt after the one now due.
    std::chrono::milliseconds retryDelay() const { return delay_; }

    static constexpr std::chrono::milliseconds kFirstRetryDelay{1000};
    static constexpr std::chrono::milliseconds kLongestRetryDelay{60000};
    static constexpr std::string_view kLostText = "CAPI-Verbindung verloren, neuer Versuch folgt";
    static constexpr std::string_view kRestoredText = "CAPI-Verbindung wiederhergestellt";

private:
    void scheduleRetry();

    CapiBinding& binding_;
    ServerNotices& notices_;
    platform::Clock& clock_;
    std::function<void()> restarted_;
    bool lost_ = false;
    std::chrono::milliseconds delay_{0};
    std::uint64_t nextAttempt_ = 0;  // tick count
};

}  // namespace server
