// Loss of the CAPI line and the attempts to bring it back.
#include "capi_line_watch.h"

#include <algorithm>

namespace server {

CapiLineWatch::CapiLineWatch(CapiBinding& binding, ServerNotices& notices, platform::Clock& clock,
                             std::function<void()> restarted)
    : binding_(binding), notices_(notices), clock_(clock), restarted_(std::move(restarted)) {}

void CapiLineWatch::onTick() {
    if (!lost_) {
        if (!binding_.lineLost()) {
            return;
        }
        // Stopping ends the calls that can no longer be cleared by the network: their
        // recordings are closed and they reach the call log.
        binding_.stopCapi();
        lost_ = true;
        delay_ = std::chrono::milliseconds(0);
        scheduleRetry();
        notices_.showFault(kLostText);
        return;
    }
    if (clock_.tickCount() < nextAttempt_) {
        return;
    }
    if (!binding_.startCapi(StartFailures::Quiet)) {
        scheduleRetry();
        return;
    }
    lost_ = false;
    notices_.showFault(kRestoredText);
    restarted_();
}

void CapiLineWatch::scheduleRetry() {
    delay_ = delay_.count() == 0 ? kFirstRetryDelay : std::min(delay_ * 2, kLongestRetryDelay);
    nextAttempt_ = clock_.tickCount() + static_cast<std::uint64_t>(delay_.count());
}

}  // namespace server
