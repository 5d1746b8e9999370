// The ports and the time-out of the watchdog.
#include "korvex_core.h"

#include <string>

#include "platform/logger.h"
#include "platform/watchdog_registers.h"

namespace korvex {
namespace {

constexpr std::string_view kComponent = "korvex";
using platform::watchdog_register::kDtrOffBit;
using platform::watchdog_register::kRunningBit;
using platform::watchdog_register::kShortLimitBit;
using platform::watchdog_register::kSignature;
using platform::watchdog_register::kStartMask;
constexpr std::uint16_t kLowestSerialBase = 0x100;
constexpr std::uint8_t kEnterKey = 0x1C;
constexpr std::uint8_t kKeyUp = 0x80;

}  // namespace

KorvexCore::KorvexCore(const settings::KorvexSettings& settings, KorvexActions actions)
    : settings_(settings), actions_(std::move(actions)) {}

std::uint8_t KorvexCore::readPort(std::uint16_t port) const {
    if (port == settings_.port) {
        return kSignature;
    }
    if (port == controlPort()) {
        return controlPortValue();
    }
    return kEmptyPort;
}

std::uint8_t KorvexCore::controlPortValue() const {
    std::uint8_t value = controlByte_ & kStartMask;
    if (settings_.dtrPort >= kLowestSerialBase &&
        actions_.dataTerminalReady(settings_.dtrPort) == false) {
        value |= kDtrOffBit;
    }
    return value;
}

void KorvexCore::writePort(std::uint16_t port, std::uint8_t value) {
    if (port == settings_.port) {
        actions_.keys.typeScanCode(value);
    } else if (port == controlPort()) {
        writeControl(value);
    }
}

void KorvexCore::writeControl(std::uint8_t value) {
    controlByte_ = value;
    heartbeatCount_ = 0;
    if ((value & kStartMask) == kRunningBit && !timeoutPending_) {
        timeoutPending_ = true;
        platform::log(platform::LogLevel::Info, kComponent, "Watchdog gestartet");
    }
}

std::uint32_t KorvexCore::restartLimit() const {
    return (controlByte_ & kShortLimitBit) != 0 ? kShortLimitSeconds : settings_.bootDelay;
}

void KorvexCore::timeoutElapsed() {
    timeoutPending_ = false;
    if ((controlByte_ & kRunningBit) == 0) {
        platform::log(platform::LogLevel::Info, kComponent, "Watchdog angehalten");
        return;
    }
    ++heartbeatCount_;
    if (heartbeatCount_ == kEnterAfterSeconds) {
        platform::log(platform::LogLevel::Warning, kComponent,
                      "Seit 10 Sekunden kein Lebenszeichen: Enter wird gedrückt");
        actions_.keys.typeScanCode(kEnterKey);
        actions_.keys.typeScanCode(kEnterKey | kKeyUp);
    }
    if (heartbeatCount_ > kEnterAfterSeconds && heartbeatCount_ > restartLimit()) {
        restart();
        return;
    }
    timeoutPending_ = true;
}

void KorvexCore::restart() {
    platform::log(platform::LogLevel::Error, kComponent,
                  "Seit " + std::to_string(heartbeatCount_) +
                      " Sekunden kein Lebenszeichen: der Rechner wird neu gestartet");
    // A restart that comes back (a replaced command, or a refused reboot) leaves the
    // watchdog stopped, as after a fresh start, instead of restarting every second.
    controlByte_ = 0;
    heartbeatCount_ = 0;
    actions_.restartComputer();
}

}  // namespace korvex
