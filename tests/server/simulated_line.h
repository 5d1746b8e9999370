// The simulated exchange on a loopback port, with libcapi20 pointed at it through a
// private HOME, for the tests of the server's CAPI side.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "sim/exchange_server.h"

namespace testing_support {

class SimulatedLine {
public:
    // Makes `home` the process's HOME, where the CAPI configuration will lie.
    explicit SimulatedLine(const std::string& home) : home_(home) {
        setenv("HOME", home_.c_str(), 1);
    }

    testing::AssertionResult start(const sim::ExchangeConfig& config = {}) {
        std::string error;
        server_ = sim::ExchangeServer::start(config, port_, error);
        if (!server_) {
            return testing::AssertionFailure() << error;
        }
        port_ = server_->port();
        if (!server_->writeCapiConfiguration(home_)) {
            return testing::AssertionFailure() << "cannot write the CAPI configuration";
        }
        return testing::AssertionSuccess();
    }

    bool isRunning() const { return server_ != nullptr; }
    sim::ExchangeServer& exchange() { return *server_; }
    // The exchange goes away, as a card or a remote CAPI server may; start() brings it back
    // on the same port.
    void vanish() { server_.reset(); }

    // Waits until the exchange has taken the listen requests sent so far.
    bool eventuallyListening(bool wanted) {
        return server_->waitUntil(
            [&](const sim::Exchange& exchange) { return exchange.isListening(1) == wanted; },
            std::chrono::milliseconds(3000));
    }

    // A call from the network to the server; its number, or 0 (with a test failure) when
    // the exchange refused it.
    int placeIncomingCall(const std::string& from = "0301234567", const std::string& to = "4711") {
        sim::IncomingCall call;
        call.from = from;
        call.to = to;
        std::string error;
        const int number =
            server_->run([&](sim::Exchange& exchange) { return exchange.placeCall(call, error); });
        EXPECT_GT(number, 0) << error;
        return number;
    }

    void expectNoProtocolViolations() {
        if (server_) {
            EXPECT_TRUE(server_->run([](sim::Exchange& exchange) {
                return exchange.violations().empty();
            })) << "the exchange recorded protocol violations";
        }
    }

private:
    std::string home_;
    std::uint16_t port_ = 0;  // 0 until the first start picks one
    std::unique_ptr<sim::ExchangeServer> server_;
};

}  // namespace testing_support
