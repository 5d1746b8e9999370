// The watchdog daemon for tests: the real core and socket service on a private socket
// (TELVANTA_KORVEX_SOCKET points there while it lives), with a fake clock, a recording
// keyboard, a counted restart and a settable DTR line.
//
// Two ways to run it:
//   - in the test's thread: serveUntil / whileServing answer clients of other threads or
//     processes, and elapseSeconds moves the watchdog's time second by second;
//   - on a thread of its own (startServing / stopServing), for code that talks to the
//     ports synchronously again and again; its clock stands still, and its state is read
//     after stopServing.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/korvex_core.h"
#include "driver/korvex_service.h"
#include "platform/clock.h"
#include "tests/support/temporary_directory.h"

namespace testing_support {

class RecordingKeys final : public korvex::KeySink {
public:
    void typeScanCode(std::uint8_t code) override { codes.push_back(code); }
    std::vector<std::uint8_t> codes;
};

inline constexpr settings::KorvexSettings kDefaultKorvexSettings{0x63E, 180, 0};
// Enter down and up, as the watchdog types it.
inline const std::vector<std::uint8_t> kEnterKeys{0x1C, 0x9C};

class KorvexForTests {
public:
    explicit KorvexForTests(const settings::KorvexSettings& settings = kDefaultKorvexSettings)
        : core_(settings, {keys_, [this](std::uint16_t) { return dataTerminalReady_; },
                           [this] { ++restarts_; }}) {
        std::string error;
        service_ = korvex::KorvexService::listen(socketPath(), std::nullopt, core_, clock_, error);
        EXPECT_NE(service_, nullptr) << error;
        setenv("TELVANTA_KORVEX_SOCKET", socketPath().c_str(), 1);
    }
    KorvexForTests(const KorvexForTests&) = delete;
    KorvexForTests& operator=(const KorvexForTests&) = delete;
    ~KorvexForTests() {
        stopServing();
        close(stopEvent_);
        unsetenv("TELVANTA_KORVEX_SOCKET");
    }

    std::string socketPath() const { return directory_.file("run/korvex.sock"); }
    korvex::KorvexCore& core() { return core_; }
    const std::vector<std::uint8_t>& keys() const { return keys_.codes; }
    int restarts() const { return restarts_; }
    void setDataTerminalReady(std::optional<bool> on) { dataTerminalReady_ = on; }

    // Serves until the condition holds or `limit` of real time has passed.
    bool serveUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            service_->serveOnce(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Serves for `time` of real time, taking whatever clients sent meanwhile.
    void serveFor(std::chrono::milliseconds time) {
        serveUntil([] { return false; }, time);
    }

    // Runs `work` on another thread and serves its port accesses until it is done.
    template <typename Work>
    auto whileServing(Work work) {
        auto result = std::async(std::launch::async, work);
        EXPECT_TRUE(serveUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return result.get();
    }

    // Moves the clock at once, then lets the daemon look at it.
    void passTime(std::chrono::milliseconds time) {
        clock_.advance(time);
        service_->serveOnce(std::chrono::milliseconds(0));
    }
    // Lets the watchdog's seconds pass, one time-out after the other.
    void elapseSeconds(int seconds) {
        for (int second = 0; second < seconds; ++second) {
            passTime(std::chrono::seconds(1));
        }
    }

    void startServing() {
        server_ = std::thread([this] { service_->serveUntil(stopEvent_); });
    }
    void stopServing() {
        if (!server_.joinable()) {
            return;
        }
        const std::uint64_t one = 1;
        EXPECT_EQ(write(stopEvent_, &one, sizeof(one)), static_cast<ssize_t>(sizeof(one)));
        server_.join();
        std::uint64_t taken = 0;
        EXPECT_EQ(read(stopEvent_, &taken, sizeof(taken)), static_cast<ssize_t>(sizeof(taken)));
    }

private:
    TemporaryDirectory directory_;
    platform::FakeClock clock_;
    RecordingKeys keys_;
    int restarts_ = 0;
    std::optional<bool> dataTerminalReady_;
    korvex::KorvexCore core_;
    std::unique_ptr<korvex::KorvexService> service_;
    int stopEvent_ = eventfd(0, EFD_CLOEXEC);
    std::thread server_;
};

}  // namespace testing_support
